#include "config/PrintOptionDefs.hpp"

namespace Zintra {

PrintOptionDefTable::PrintOptionDefTable()
{
    // Each group is marked with its technology right after it is added: the
    // shared options, the filament-printer options with the extruder key
    // lists, then the resin options.
    add_common_options();
    assign_printer_technology(ptAny);
    add_shell_and_bridge_options();
    add_wall_and_filament_options();
    add_infill_and_motion_options();
    add_machine_options();
    add_support_options();
    add_temperature_options();
    fill_extruder_option_keys();
    assign_printer_technology(ptFFF);
    add_resin_options();
    assign_printer_technology(ptSLA);
}

void PrintOptionDefTable::fill_extruder_option_keys()
{
    extruder_option_keys = {
        "nozzle_diameter", "min_layer_height", "max_layer_height", "extruder_offset", "retraction_length", "z_hop",
        "z_hop_types", "travel_slope", "retract_lift_above", "retract_lift_below", "retract_lift_enforce",
        "retraction_speed", "deretraction_speed", "retract_before_wipe", "retract_restart_extra",
        "retraction_minimum_travel", "wipe", "wipe_distance", "retract_when_changing_layer", "retract_length_toolchange",
        "retract_restart_extra_toolchange", "extruder_colour", "default_filament_profile",
        "retraction_distances_when_cut", "long_retractions_when_cut"};
    // Kept in ascending byte order: readers search it by bisection.
    extruder_retract_keys = {
        "deretraction_speed", "long_retractions_when_cut", "retract_before_wipe", "retract_lift_above",
        "retract_lift_below", "retract_lift_enforce", "retract_restart_extra", "retract_when_changing_layer",
        "retraction_distances_when_cut", "retraction_length", "retraction_minimum_travel", "retraction_speed",
        "travel_slope", "wipe", "wipe_distance", "z_hop", "z_hop_types"};
}

void PrintOptionDefTable::assign_printer_technology(PrinterTechnology technology)
{
    for (auto &entry : options)
        if (entry.second.printer_technology == ptUnknown)
            entry.second.printer_technology = technology;
}

} // namespace Zintra
