// Prisms over convex outlines, made in the tests.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"

#include <cmath>
#include <numbers>
#include <vector>

namespace Zintra::test {

// A closed prism of the given height over a convex outline given
// counter-clockwise; both caps are fans from the outline's first point.
inline indexed_triangle_set extrude_convex(const std::vector<Vec2d> &outline, double height)
{
    indexed_triangle_set its;
    const int n = int(outline.size());
    for (double z : {0., height})
        for (const Vec2d &p : outline)
            its.vertices.emplace_back(float(p.x()), float(p.y()), float(z));
    for (int i = 1; i + 1 < n; ++i) {
        its.indices.emplace_back(0, i + 1, i);
        its.indices.emplace_back(n, n + i, n + i + 1);
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        its.indices.emplace_back(i, j, n + j);
        its.indices.emplace_back(i, n + j, n + i);
    }
    return its;
}

inline std::vector<Vec2d> arc_points(double radius, double from, double to, int segments)
{
    std::vector<Vec2d> points;
    for (int k = 0; k <= segments; ++k) {
        const double a = from + (to - from) * k / segments;
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

inline std::vector<Vec2d> regular_polygon(double radius, int sides)
{
    std::vector<Vec2d> points = arc_points(radius, 0., 2. * std::numbers::pi, sides);
    points.pop_back();
    return points;
}

} // namespace Zintra::test
