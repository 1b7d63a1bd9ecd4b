// Sections of the application settings that the presets address directly.
#pragma once

#include <string>

namespace Zintra {

// Installed filament presets: each key a preset name with the value "true".
inline const std::string section_filaments = "filaments";
// Installed resin material presets.
inline const std::string section_sla_materials = "sla_materials";
// Installed printer models: entries with "vendor", "model" and "nozzle_diameter".
inline const std::string section_models = "models";

} // namespace Zintra
