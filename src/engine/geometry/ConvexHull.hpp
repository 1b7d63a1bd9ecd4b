// 2-D convex hulls of scaled points (monotone chain) and a fast inside test for
// convex polygons split once into their lower and upper chains.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "geometry/Point.hpp"
#include "geometry/Polygon.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace Zintra {

// Counter-clockwise hull without collinear points, starting at the lowest x
// (lowest y among equals); empty for fewer than three distinct points.
Polygon convex_hull(Points points);
Polygon convex_hull(const Polygons &polygons);
// Contours only: holes lie inside their contour anyway.
Polygon convex_hull(const std::vector<ExPolygon> &expolygons);
// Hull of the XY projection; the entries are input points, z kept. Points
// whose XY cannot be expressed in scaled units are left out.
std::vector<Vec3d> convex_hull(std::vector<Vec3d> points);

// Millimetres to a scaled point, truncated toward zero; none when a
// coordinate is not finite or does not fit the 64-bit range.
std::optional<Point> checked_scaled_point(double x_mm, double y_mm);

// Bottom and top chain of a convex polygon, both ordered by increasing x.
using ConvexChains = std::pair<std::vector<Vec2d>, std::vector<Vec2d>>;
ConvexChains split_convex_chains(const std::vector<Vec2d> &polygon);
// Border points count as inside; empty chains hold nothing.
bool inside_convex_polygon(const ConvexChains &chains, const Vec2d &p);

} // namespace Zintra
