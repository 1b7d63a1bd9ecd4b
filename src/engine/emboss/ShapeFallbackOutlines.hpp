// Outlines the text-shape healing falls back on when it cannot repair a shape.
#pragma once

#include "geometry/Point.hpp"

namespace Zintra {

// (0, 0), (1, 0), (1, 1), (0, 1).
extern const Points unit_square_points;
// (-1, -1), (1, -1), (1, 1), (-1, 1).
extern const Points centred_square_points;

} // namespace Zintra
