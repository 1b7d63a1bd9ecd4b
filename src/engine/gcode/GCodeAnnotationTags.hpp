// Comment tags that the G-code writer and generator put into the layer text
// for the per-layer post-processors (pressure equaliser, cooling buffer,
// adaptive pressure advance). Line tags stand at the start of a line of their
// own; markers are appended to a command line and found anywhere in it.
#pragma once

#include <string>

namespace Zintra {

// Marker on the feed-rate line of a path whose feed rate may be lowered.
inline const std::string tag_extrude_set_speed = ";_EXTRUDE_SET_SPEED";
// Marker after the set-speed marker when the path is an outer wall.
inline const std::string tag_external_perimeter = ";_EXTERNAL_PERIMETER";
// Marker on the feed-rate line of a wipe: never slowed down.
inline const std::string tag_wipe = ";_WIPE";
// Line tag after the last move of a path carrying the set-speed marker.
inline const std::string tag_extrude_end = ";_EXTRUDE_END";
// Line tags around runs of overhang segments.
inline const std::string tag_overhang_fan_start = ";_OVERHANG_FAN_START";
inline const std::string tag_overhang_fan_end   = ";_OVERHANG_FAN_END";
// Line tags around support-interface paths.
inline const std::string tag_support_interface_fan_start = ";_SUPP_INTERFACE_FAN_START";
inline const std::string tag_support_interface_fan_end   = ";_SUPP_INTERFACE_FAN_END";
// Line tag after G-code that may have changed the fans (tool changes).
inline const std::string tag_force_resume_fan_speed = ";_FORCE_RESUME_FAN_SPEED";
// Line tag after the layer-change G-code; read by no stage, kept in the file.
inline const std::string tag_set_fan_speed_changing_layer = ";_SET_FAN_SPEED_CHANGING_LAYER";
// Line tag followed by the number of the extrusion role that begins.
inline const std::string tag_extrusion_role = ";_EXTRUSION_ROLE:";
// Line tag carrying the data of the adaptive pressure advance of a path.
inline const std::string tag_pressure_advance_change = "; PA_CHANGE:";
// Comment lines opening and closing user G-code whose fan commands stay in place.
inline const std::string tag_custom_gcode_start = "; custom gcode";
inline const std::string tag_custom_gcode_end   = "; custom gcode end";
// Text at the end of a wipe-tower move whose X and Y are always written.
inline const std::string tag_wipe_tower_never_skip = "_GCODE_WIPE_TOWER_NEVER_SKIP_TAG";

} // namespace Zintra
