// Helpers of the clipping tests: one-call Boolean runs, total areas, random
// simple polygons and ring comparison up to rotation and ring order.
#pragma once

#include "clipping/ClipperLib.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace Zintra::ClipperLib::testing {

inline ClipPaths run(ClipOperation op, const ClipPaths &subject, const ClipPaths &clip,
                     WindingRule rule = winding_non_zero, int options = 0)
{
    Clipper c(options);
    c.add_paths(subject, role_subject, true);
    c.add_paths(clip, role_clip, true);
    ClipPaths out;
    EXPECT_TRUE(c.execute(op, out, rule, rule));
    return out;
}

inline double total_area(const ClipPaths &paths)
{
    double a = 0;
    for (const ClipPath &p : paths)
        a += area(p);
    return a;
}

inline ClipPath rect(coord_t x0, coord_t y0, coord_t x1, coord_t y1)
{
    return { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
}

// A star-shaped (so simple) polygon of n vertices around a centre, counter-clockwise.
inline ClipPath random_star(std::mt19937 &rng, coord_t cx, coord_t cy, double r_min, double r_max, int n)
{
    std::uniform_real_distribution<double> radius(r_min, r_max);
    ClipPath                               p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        const double r = radius(rng);
        p.emplace_back(cx + coord_t(std::lround(r * std::cos(a))), cy + coord_t(std::lround(r * std::sin(a))));
    }
    return p;
}

inline ClipPath circle(coord_t cx, coord_t cy, double r, int n)
{
    ClipPath p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        p.emplace_back(cx + coord_t(std::lround(r * std::cos(a))), cy + coord_t(std::lround(r * std::sin(a))));
    }
    return p;
}

// Rings rotated to start at their smallest point, then sorted: equal results
// compare equal whatever vertex each ring starts at and whatever their order.
inline ClipPaths canonical(ClipPaths paths)
{
    for (ClipPath &p : paths)
        std::rotate(p.begin(), std::min_element(p.begin(), p.end()), p.end());
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace Zintra::ClipperLib::testing
