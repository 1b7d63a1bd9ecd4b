#include "geometry/Line.hpp"
#include "geometry/Point.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

TEST(Point, ScaledEpsilonFollowsTheGlobalScale)
{
    EXPECT_DOUBLE_EQ(scaled_epsilon(), 100.00000000000001);
    EXPECT_EQ(scaled(1.5), 1500000);
    EXPECT_EQ(scaled(-0.0000019), -1); // truncated toward zero
    const double saved = mm_per_unit;
    mm_per_unit        = 0.00001;
    EXPECT_EQ(scaled(1.5), 150000);
    EXPECT_NEAR(scaled_epsilon(), 10., 1e-9);
    mm_per_unit = saved;
}

TEST(Point, CcwSignTellsTheSide)
{
    const Point a(0, 0), b(10, 0);
    EXPECT_GT(Point(5, 5).ccw(a, b), 0.);
    EXPECT_LT(Point(5, -5).ccw(a, b), 0.);
    EXPECT_EQ(Point(20, 0).ccw(a, b), 0.);
    EXPECT_DOUBLE_EQ(Point(5, 5).ccw(a, b), 50.);
}

TEST(Point, CcwAngleIsInHalfOpenRangeUpToFullTurn)
{
    const Point p(0, 0);
    EXPECT_DOUBLE_EQ(p.ccw_angle(Point(10, 0), Point(20, 0)), 2. * std::numbers::pi);
    EXPECT_NEAR(p.ccw_angle(Point(10, 0), Point(0, 10)), std::numbers::pi / 2., 1e-12);
    EXPECT_NEAR(p.ccw_angle(Point(0, 10), Point(10, 0)), 3. * std::numbers::pi / 2., 1e-12);
}

TEST(Point, ProjectionOntoSegment)
{
    struct Case { Point p; Line l; Point expected; };
    const Case cases[] = {
        { { 5, 5 }, { { 0, 0 }, { 10, 0 } }, { 5, 0 } },
        { { -4, 3 }, { { 0, 0 }, { 10, 0 } }, { 0, 0 } },     // beyond a
        { { 14, 3 }, { { 0, 0 }, { 10, 0 } }, { 10, 0 } },    // beyond b
        { { 3, 3 }, { { 7, 7 }, { 7, 7 } }, { 7, 7 } },       // degenerate segment
        { { 3, 1 }, { { 0, 0 }, { 0, 0 } }, { 0, 0 } },
        { { 5, 3 }, { { 0, 0 }, { 10, 10 } }, { 4, 4 } },    // foot truncated
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.p.projection_onto(c.l), c.expected) << c.p.x << "," << c.p.y;
}

TEST(Point, NearestPointIndex)
{
    const Point p(0, 0);
    EXPECT_EQ(p.nearest_point_index({}), -1);
    EXPECT_EQ(p.nearest_point_index({ { 5, 0 }, { 0, 5 } }), 1);            // equal distance: later wins
    EXPECT_EQ(p.nearest_point_index({ { 9, 9 }, { 0, 0 }, { 0, 0 } }), 1);  // coinciding point stops the search
    EXPECT_EQ(p.nearest_point_index({ { 9, 9 }, { 1, 2 }, { 3, 3 } }), 1);
}

TEST(Point, RotateRoundsHalvesUpAndKeepsZeroAngle)
{
    Point p(123, -456);
    p.rotate(0., Point(7, 7));
    EXPECT_EQ(p, Point(123, -456));

    Point q(1, 0);
    q.rotate(std::numbers::pi / 2., Point(0, 0));
    EXPECT_EQ(q, Point(0, 1));

    // Half-way coordinates go toward plus infinity: -2.5 -> -2, 2.5 -> 3.
    Point h(5, 0);
    h.rotate(std::numbers::pi, Point(0, 0));
    EXPECT_EQ(h, Point(-5, 0));
}

TEST(Point, DuplicatePointHelpers)
{
    EXPECT_EQ(collect_duplicate_points({ { 3, 3 }, { 1, 1 }, { 3, 3 }, { 2, 2 }, { 3, 3 }, { 1, 1 } }), (Points{ { 1, 1 }, { 3, 3 } }));
    EXPECT_TRUE(collect_duplicate_points({ { 1, 1 }, { 2, 2 } }).empty());

    Points one{ { 1, 1 } };
    EXPECT_FALSE(has_duplicate_points(one));
    Points far_apart{ { 1, 1 }, { 5, 5 }, { 1, 1 } };
    EXPECT_TRUE(has_duplicate_points(far_apart));
}

TEST(Point, TransformPointsAppliesLinearPartThenTranslation)
{
    Transform3d t = Transform3d::Identity();
    t.rotate(Eigen::AngleAxisd(std::numbers::pi / 2., Eigen::Vector3d::UnitZ()));
    t.pretranslate(Eigen::Vector3d(1., 2., 3.));
    const Pointf3s out = transform_points({ Vec3d(1., 0., 0.), Vec3d(0., 0., 1.) }, t);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].isApprox(Vec3d(1., 3., 3.)));
    EXPECT_TRUE(out[1].isApprox(Vec3d(1., 2., 4.)));
    EXPECT_TRUE(transform_points({}, t).empty());
}

TEST(Point, CircleCenterOfThree)
{
    EXPECT_TRUE(circle_center_of_three(Vec2d(0, 0), Vec2d(2, 0), Vec2d(0, 2), 1e-9).isApprox(Vec2d(1, 1)));
    // Collinear: midpoint of the two points farthest apart.
    EXPECT_TRUE(circle_center_of_three(Vec2d(0, 0), Vec2d(10, 0), Vec2d(4, 0), 1e-9).isApprox(Vec2d(5, 0)));
    EXPECT_TRUE(circle_center_of_three(Vec2d(0, 0), Vec2d(4, 0), Vec2d(10, 0), 1e-9).isApprox(Vec2d(5, 0)));
    EXPECT_TRUE(circle_center_of_three(Vec2d(4, 0), Vec2d(0, 0), Vec2d(10, 0), 1e-9).isApprox(Vec2d(5, 0)));
}
