// Measures of closed integer paths that the clipping engine and the geometry
// code share: signed area and the point-in-polygon test.
#pragma once

#include "geometry/Point.hpp"

namespace Zintra::ClipperLib {

using ClipPoint = Zintra::Point;
using ClipPath  = Zintra::Points;
using ClipPaths = std::vector<ClipPath>;

// Signed area, positive for a counter-clockwise path (y up); 0 below three points.
double area(const ClipPath &path);
// 1 inside, 0 outside, -1 on the outline; 0 for a path of fewer than three points.
int point_in_polygon(const ClipPoint &pt, const ClipPath &path);

} // namespace Zintra::ClipperLib
