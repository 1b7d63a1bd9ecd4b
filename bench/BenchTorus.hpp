// The closed torus that benchmarks use as a large mesh.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"

#include <cmath>
#include <numbers>

namespace Zintra::bench {

// A closed torus of 2 * rings * sides facets.
inline indexed_triangle_set torus(int rings, int sides)
{
    indexed_triangle_set its;
    const double pi = std::numbers::pi;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            const double u = 2. * pi * i / rings, v = 2. * pi * j / sides;
            const double r = 50. + 15. * std::cos(v);
            its.vertices.emplace_back(float(r * std::cos(u)), float(r * std::sin(u)), float(15. * std::sin(v)));
        }
    auto id = [&](int i, int j) { return (i % rings) * sides + (j % sides); };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < sides; ++j) {
            its.indices.emplace_back(id(i, j), id(i + 1, j), id(i + 1, j + 1));
            its.indices.emplace_back(id(i, j), id(i + 1, j + 1), id(i, j + 1));
        }
    return its;
}

} // namespace Zintra::bench
