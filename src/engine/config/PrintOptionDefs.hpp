// The one process-wide table of print option definitions: every process,
// filament, printer and resin option with its type, default, limits, labels,
// command-line form and the printer technology it belongs to.
#pragma once

#include "config/ConfigOptionDef.hpp"

#include <string>
#include <vector>

namespace Zintra {

class PrintOptionDefTable : public ConfigOptionDefTable
{
public:
    // Adds every option in its fixed order and assigns the technologies.
    PrintOptionDefTable();

    // Per-extruder keys of the printer settings and their retraction subset;
    // the filament lists are filled by the preset code that needs them.
    std::vector<std::string> extruder_option_keys;
    std::vector<std::string> extruder_retract_keys;
    std::vector<std::string> filament_option_keys;
    std::vector<std::string> filament_retract_keys;

private:
    // Options that filament and resin printers share.
    void add_common_options();
    // Filament-printer options, in their order of addition: bed plates,
    // shells, overhangs, bridges and brims; G-code blocks, surface patterns,
    // walls, extruder geometry and filament properties; infill, accelerations
    // and jerks, fuzzy skin, interlocking and ironing.
    void add_shell_and_bridge_options();
    void add_wall_and_filament_options();
    void add_infill_and_motion_options();
    // Filament-printer options: machine limits, cooling bounds, printer
    // identity, raft and retraction.
    void add_machine_options();
    // Filament-printer options: seams, wipe, skirt, spiral vase,
    // multi-material switches and supports.
    void add_support_options();
    // Filament-printer options: temperatures, prime tower, hole compensation,
    // wall generator, then the filament retraction overrides.
    void add_temperature_options();
    // Nullable filament copies of the printer retraction options.
    void add_filament_retraction_overrides();
    // The per-extruder option keys and their retraction subset.
    void fill_extruder_option_keys();
    // Resin printer, material and print options.
    void add_resin_options();
    // Gives every record still of unknown technology the given one.
    void assign_printer_technology(PrinterTechnology technology);
};

// The table, built on first use together with the other start-up option
// tables, and read-only afterwards.
const PrintOptionDefTable &print_option_defs();

} // namespace Zintra
