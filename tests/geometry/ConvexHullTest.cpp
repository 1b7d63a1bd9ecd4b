#include "geometry/ConvexHull.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zintra;

namespace {

struct HullCase
{
    const char *name;
    Points      input;
    Points      expected;
};

} // namespace

TEST(ConvexHull, PointsGiveCounterClockwiseHullFromLowestX)
{
    // Near 2^32 the plain 64-bit products of the turn test would overflow.
    const coord_t lo = 4'000'000'000, hi = 4'294'967'295, mid = 4'100'000'000;
    // Far beyond any bed: only the double evaluation can take these.
    const coord_t huge = coord_t(1) << 62;
    const HullCase cases[] = {
        {"collinear", {{5, 5}, {0, 0}, {10, 10}, {2, 2}}, {{0, 0}, {10, 10}}},
        {"square and centre", {{10, 10}, {0, 10}, {5, 5}, {10, 0}, {0, 0}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"duplicates", {{0, 0}, {10, 0}, {0, 0}, {10, 10}, {10, 0}, {0, 10}, {10, 10}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"point on edge dropped", {{0, 0}, {5, 0}, {10, 0}, {0, 10}}, {{0, 0}, {10, 0}, {0, 10}}},
        {"two distinct", {{1, 1}, {2, 2}, {1, 1}}, {}},
        {"single", {{1, 1}}, {}},
        {"empty", {}, {}},
        {"negative", {{-10, -10}, {-5, 0}, {-10, 0}, {0, -10}}, {{-10, -10}, {0, -10}, {-5, 0}, {-10, 0}}},
        {"near 2^32", {{lo, lo}, {hi, lo}, {mid, mid}, {hi, hi}, {lo, hi}}, {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}}},
        {"64-bit extremes", {{INT64_MIN, INT64_MIN}, {INT64_MAX, INT64_MIN}, {0, 0}, {INT64_MAX, INT64_MAX}},
         {{INT64_MIN, INT64_MIN}, {INT64_MAX, INT64_MIN}, {INT64_MAX, INT64_MAX}}},
        {"beyond 2^62", {{-huge, -huge}, {huge, -huge}, {0, 0}, {huge, huge}, {-huge, huge}},
         {{-huge, -huge}, {huge, -huge}, {huge, huge}, {-huge, huge}}},
    };
    for (const HullCase &c : cases)
        EXPECT_EQ(convex_hull(c.input).points, c.expected) << c.name;
}

TEST(ConvexHull, PolygonListsUseAllPointsAndExPolygonsOnlyContours)
{
    const Polygon a{{0, 0}, {10, 0}, {10, 10}}, b{{-5, 5}, {0, 20}, {0, 10}};
    EXPECT_EQ(convex_hull(Polygons{a, b}).points, (Points{{-5, 5}, {0, 0}, {10, 0}, {10, 10}, {0, 20}}));

    // A hole lying outside its contour would widen the hull if it were read.
    const ExPolygon island(Polygon{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, Polygons{Polygon{{50, 50}, {60, 50}, {60, 60}}});
    EXPECT_EQ(convex_hull(std::vector<ExPolygon>{island}).points, (Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(ConvexHull, Vec3dHullKeepsInputPointsAndDropsUnscalablePoints)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::vector<Vec3d> points{{1., 1., 7.}, {0., 0., 1.}, {nan, 0., 0.}, {1., 0., 2.}, {0.5, 0.5, 9.},
                                    {0., 1., 3.}, {inf, 5., 0.}, {0., 1e30, 0.}};
    const std::vector<Vec3d> expected{{0., 0., 1.}, {1., 0., 2.}, {1., 1., 7.}, {0., 1., 3.}};
    EXPECT_EQ(convex_hull(points), expected);
    EXPECT_TRUE(convex_hull(std::vector<Vec3d>{{0., 0., 0.}, {1., 1., 1.}}).empty());
    // Collinear once truncated to scaled units: only the ends stay.
    EXPECT_EQ(convex_hull(std::vector<Vec3d>{{0., 0., 0.}, {1., 1e-7, 4.}, {2., 0., 5.}}),
              (std::vector<Vec3d>{{0., 0., 0.}, {2., 0., 5.}}));
}

TEST(ConvexHull, CheckedScaledPointTruncatesAndRefusesNonFinite)
{
    EXPECT_EQ(checked_scaled_point(1.0000019, -2.0000019), Point(1'000'001, -2'000'001));
    EXPECT_FALSE(checked_scaled_point(std::nan(""), 0.));
    EXPECT_FALSE(checked_scaled_point(0., -std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(checked_scaled_point(1e13, 0.));
}

TEST(ConvexChains, SplitOrdersBothChainsByX)
{
    // Counter-clockwise square with vertical left and right edges, starting mid-top.
    const std::vector<Vec2d> square{{1., 2.}, {0., 2.}, {0., 0.}, {1., 0.}, {2., 0.}, {2., 2.}};
    const auto [bottom, top] = split_convex_chains(square);
    EXPECT_EQ(bottom, (std::vector<Vec2d>{{0., 0.}, {1., 0.}, {2., 0.}}));
    EXPECT_EQ(top, (std::vector<Vec2d>{{0., 2.}, {1., 2.}, {2., 2.}}));

    EXPECT_TRUE(split_convex_chains({}).first.empty());
    const auto point = split_convex_chains({{1., 1.}, {1., 1.}});
    EXPECT_TRUE(point.first.empty() && point.second.empty());
    // A vertical segment collapses to one point per chain: nothing to test against.
    const auto vertical = split_convex_chains({{0., 0.}, {0., 1.}});
    EXPECT_TRUE(vertical.first.empty() && vertical.second.empty());
}

TEST(ConvexChains, InsideCountsBorderAndRejectsOutside)
{
    const ConvexChains diamond = split_convex_chains({{0., 0.}, {2., -2.}, {4., 0.}, {2., 2.}});
    const ConvexChains square  = split_convex_chains({{0., 0.}, {2., 0.}, {2., 2.}, {0., 2.}});
    struct Case { const ConvexChains *chains; Vec2d p; bool inside; };
    const Case cases[] = {
        {&diamond, {2., 0.}, true},    {&diamond, {1., 1.}, true},    {&diamond, {3., -1.}, true},
        {&diamond, {0., 0.}, true},    {&diamond, {4., 0.}, true},    {&diamond, {1., 1.01}, false},
        {&diamond, {3., -1.01}, false}, {&diamond, {-0.1, 0.}, false}, {&diamond, {4.1, 0.}, false},
        {&square, {0., 1.}, true},     {&square, {0., 2.1}, false},   {&square, {2., 2.}, true},
        {&square, {1., -0.1}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inside_convex_polygon(*c.chains, c.p), c.inside) << c.p.transpose();
    EXPECT_FALSE(inside_convex_polygon(ConvexChains{}, Vec2d(0., 0.)));
}
