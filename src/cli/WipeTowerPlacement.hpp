// Where a wipe tower reserved before arranging stands on its plate.
#pragma once

#include "geometry/Point.hpp"

namespace Zintra {

// The tower's front left corner (mm) moved inside the plate with a 15 mm
// margin and the brim around it: back and right edges first, then at least
// the margin from the front and left.
Vec2d wipe_tower_position_on_plate(Vec2d position, const Vec2d &size, double brim, int plate_width, int plate_depth);

} // namespace Zintra
