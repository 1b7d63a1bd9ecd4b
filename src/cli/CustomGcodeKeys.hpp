// The option keys of the custom G-code templates. Refreshing a project's
// settings from the system presets can reset changes of these keys to the
// preset's value instead of keeping them.
#pragma once

#include <set>
#include <string>

namespace Zintra {

extern const std::set<std::string> custom_gcode_keys;

} // namespace Zintra
