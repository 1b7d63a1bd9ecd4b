// The option that, when not 0, sets the wall, sparse-infill and solid-infill
// extruders of a region at once; it is not copied as a setting of its own.
#pragma once

#include <string>

namespace Zintra {

inline const std::string key_extruder = "extruder";

} // namespace Zintra
