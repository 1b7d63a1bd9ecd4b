// Engine path types over Zintra::Point and the path measures the geometry code
// shares with the clipping engine: signed area and point containment.
#pragma once

#include "clipping/PathGeometry.hpp"

namespace Zintra::ClipperLib {

using ClipPoint = Zintra::Point;
using ClipPath  = Zintra::Points;
using ClipPaths = std::vector<ClipPath>;

// Signed area, positive for a counter-clockwise path (y up); 0 below three points.
using clipping::area;
// 1 inside, 0 outside, -1 on the outline; 0 for a path of fewer than three points.
using clipping::point_in_polygon;

} // namespace Zintra::ClipperLib
