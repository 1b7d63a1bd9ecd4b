// The keys that name a preset's own settings; comparing two presets for
// changes leaves them out.
#pragma once

#include <set>
#include <string>

namespace Zintra {

inline const std::set<std::string> settings_id_keys = {"filament_settings_id", "print_settings_id", "printer_settings_id"};

} // namespace Zintra
