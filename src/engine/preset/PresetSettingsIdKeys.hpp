// The keys that name a preset's own settings; comparing two presets for
// changes leaves them out.
#pragma once

#include "config/DynamicPrintConfig.hpp"
#include "preset/Preset.hpp"

#include <set>
#include <string>

namespace Zintra {

inline const std::set<std::string> settings_id_keys = {"filament_settings_id", "print_settings_id", "printer_settings_id"};

// Stores the name under the settings-id key of the kind (created when
// missing): "print_settings_id", the first "filament_settings_id" value or
// "printer_settings_id". Other kinds carry none.
void set_own_name_option(DynamicPrintConfig &config, Preset::Type type, const std::string &name);

} // namespace Zintra
