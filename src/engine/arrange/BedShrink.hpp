// Pulling a bed outline in by the arrangement's shrink on each axis.
#pragma once

#include "arrange/ArrangeParams.hpp"
#include "geometry/Point.hpp"

namespace Zintra {
class ConfigBase;
}

namespace Zintra::arrangement {

enum class Axis { X, Y };

// Moves every point by amount toward the centre of the points' box on one
// axis; a point on the centre line moves in the positive direction.
void shrink_axis(Points &points, coord_t amount, Axis axis);

// The configuration's bed outline pulled in by bed_shrink_x and bed_shrink_y.
Points shrunk_bed_points(const ConfigBase &config, const ArrangeParams &params);

} // namespace Zintra::arrangement
