// Comment markers that the G-code writer and generator put into the text for
// the post-processors (pressure equaliser, cooling buffer), matched at line starts.
#pragma once

#include <string>

namespace Zintra {

// After the set-speed tag when the path is an outer wall.
inline const std::string tag_external_perimeter = ";_EXTERNAL_PERIMETER";
// A line of its own after the last move of a path carrying the set-speed tag.
inline const std::string tag_extrude_end = ";_EXTRUDE_END";
// On the first move of a path whose feed rate the post-processors may change.
inline const std::string tag_extrude_set_speed = ";_EXTRUDE_SET_SPEED";
// A line of its own, followed by the number of the extrusion role that begins.
inline const std::string tag_extrusion_role = ";_EXTRUSION_ROLE:";

} // namespace Zintra
