#include "cli/CustomGcodeKeys.hpp"

namespace Zintra {

const std::set<std::string> custom_gcode_keys = {
    "filament_end_gcode",      "filament_start_gcode",     "change_filament_gcode",     "layer_change_gcode",
    "machine_end_gcode",       "machine_pause_gcode",      "machine_start_gcode",       "template_custom_gcode",
    "printing_by_object_gcode", "before_layer_change_gcode", "time_lapse_gcode",
};

} // namespace Zintra
