// The option keys that each kind of preset holds, in the order every reader
// walks them. The lists carry no values: those come from the option
// definitions and the stored presets.
#pragma once

#include "config/Config.hpp"

namespace Zintra {

// Process settings of a fused-filament print.
extern const t_config_option_keys preset_print_options;
// Filament settings.
extern const t_config_option_keys preset_filament_options;
// Machine limits, a part of the printer settings.
extern const t_config_option_keys preset_machine_limits_options;
// Fused-filament printer settings without the machine limits and the
// per-extruder keys; composed_printer_options() adds those.
extern const t_config_option_keys preset_printer_options;
// Resin print, material and printer settings.
extern const t_config_option_keys preset_sla_print_options;
extern const t_config_option_keys preset_sla_material_options;
extern const t_config_option_keys preset_sla_printer_options;
// Settings of a physical printer: its print-host keys after "preset_name",
// "preset_names" and "printer_technology".
extern const t_config_option_keys physical_printer_options;

// The printer keys, then the machine limits, then the per-extruder keys of
// the option table, in that order; keys that occur in two of the parts occur
// twice. Built once, on the first call from any thread.
const t_config_option_keys &composed_printer_options();

} // namespace Zintra
