// The smallest circle enclosing a set of points, built incrementally in the
// given point order, with a tolerance added to every radius it sets.
#pragma once

#include "geometry/Point.hpp"

#include <utility>

namespace Zintra {

// Centre and squared radius. The points are taken in order (no shuffling), so
// equal inputs give equal circles. No points give centre (0, 0) with squared
// radius 0; one point gives that point with squared radius tolerance².
std::pair<Vec2d, double> min_enclosing_circle(const Points &points, double tolerance);

} // namespace Zintra
