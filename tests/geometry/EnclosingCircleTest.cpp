#include "geometry/EnclosingCircle.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Zintra;

TEST(EnclosingCircle, FewPoints)
{
    const auto [c0, r0] = min_enclosing_circle({}, 5.);
    EXPECT_EQ(c0, Vec2d::Zero());
    EXPECT_EQ(r0, 0.);
    const auto [c1, r1] = min_enclosing_circle({ Point(7, -3) }, 5.);
    EXPECT_EQ(c1, Vec2d(7, -3));
    EXPECT_EQ(r1, 25.);
    const auto [c2, r2] = min_enclosing_circle({ Point(0, 0), Point(10, 0) }, 1.);
    EXPECT_EQ(c2, Vec2d(5, 0));
    EXPECT_DOUBLE_EQ(r2, 36.);
}

TEST(EnclosingCircle, KnownCircles)
{
    struct Case
    {
        Points points;
        Vec2d  center;
        double radius;
    } cases[] = {
        // The corners of a square: the circle through all four.
        { { Point(0, 0), Point(100, 0), Point(100, 100), Point(0, 100) }, Vec2d(50, 50), 50. * std::sqrt(2.) },
        // An obtuse triangle: the longest side is the diameter.
        { { Point(0, 0), Point(100, 0), Point(50, 10) }, Vec2d(50, 0), 50. },
        // An acute triangle: its circumcircle; the inner point does not matter.
        { { Point(0, 0), Point(50, 10), Point(100, 0), Point(50, 80) }, Vec2d(50, 24.375), 55.625 },
        // Collinear points: the farthest pair.
        { { Point(0, 0), Point(30, 0), Point(100, 0), Point(60, 0) }, Vec2d(50, 0), 50. },
        // Duplicates.
        { { Point(3, 3), Point(3, 3), Point(3, 3) }, Vec2d(3, 3), 0. },
    };
    for (const Case &c : cases) {
        const auto [center, radius2] = min_enclosing_circle(c.points, 1e-9);
        EXPECT_NEAR(center.x(), c.center.x(), 1e-6);
        EXPECT_NEAR(center.y(), c.center.y(), 1e-6);
        EXPECT_NEAR(std::sqrt(radius2), c.radius, 1e-6);
    }
}

TEST(EnclosingCircle, EnclosesRandomPointsWithinTheTolerance)
{
    std::mt19937                           rng(7);
    std::uniform_int_distribution<coord_t> coord(-1000000, 1000000);
    for (int round = 0; round < 20; ++round) {
        Points points(200);
        for (Point &p : points)
            p = Point(coord(rng), coord(rng));
        const auto [center, radius2] = min_enclosing_circle(points, 100.);
        const double radius          = std::sqrt(radius2);
        double       farthest        = 0.;
        for (const Point &p : points) {
            farthest = std::max(farthest, (p.to_vec2d() - center).norm());
            EXPECT_LE((p.to_vec2d() - center).norm(), radius);
        }
        // Tight: some point lies within the tolerance of the circle.
        EXPECT_NEAR(farthest + 100., radius, 1e-3);
    }
}
