#include "geometry/Line.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

constexpr double pi = std::numbers::pi;

TEST(Line, SegmentIntersection)
{
    Point p;
    EXPECT_TRUE(Line({ 0, 0 }, { 10, 10 }).intersection(Line({ 0, 10 }, { 10, 0 }), &p));
    EXPECT_EQ(p, Point(5, 5));
    // Touching at an end point counts.
    EXPECT_TRUE(Line({ 0, 0 }, { 10, 0 }).intersection(Line({ 10, 0 }, { 10, 10 }), &p));
    EXPECT_EQ(p, Point(10, 0));
    // Collinear overlap and disjoint segments do not.
    EXPECT_FALSE(Line({ 0, 0 }, { 10, 0 }).intersection(Line({ 5, 0 }, { 15, 0 }), &p));
    EXPECT_FALSE(Line({ 0, 0 }, { 10, 0 }).intersection(Line({ 20, -5 }, { 20, 5 }), &p));
}

TEST(Line, InfiniteIntersectionRejectsPointsBeyondTheCoordinateRange)
{
    Point p;
    EXPECT_TRUE(Line({ 0, 0 }, { 1, 0 }).intersection_infinite(Line({ 50, -1 }, { 50, 1 }), &p));
    EXPECT_EQ(p, Point(50, 0));
    // Two almost parallel lines that cross near x = -2^82.
    const coord_t big = coord_t(1) << 62, gap = coord_t(1) << 20;
    EXPECT_FALSE(Line({ 0, 0 }, { big, 1 }).intersection_infinite(Line({ 0, gap }, { big, gap + 2 }), &p));
    EXPECT_FALSE(Line({ 0, 0 }, { 10, 0 }).intersection_infinite(Line({ 0, 5 }, { 10, 5 }), &p));
}

TEST(Line, DirectionAndOrientation)
{
    EXPECT_DOUBLE_EQ(Line({ 0, 0 }, { -10, 0 }).direction(), 0.);
    EXPECT_DOUBLE_EQ(Line({ 0, 0 }, { 0, -10 }).direction(), pi / 2.);
    EXPECT_DOUBLE_EQ(Line({ 0, 0 }, { 0, -10 }).orientation(), 3. * pi / 2.);
    EXPECT_DOUBLE_EQ(Line({ 3, 3 }, { 3, 3 }).direction(), 0.);
}

TEST(Line, ParallelAndPerpendicularTests)
{
    const Line x({ 0, 0 }, { 1000, 0 });
    EXPECT_TRUE(x.parallel_to(Line({ 0, 5 }, { -1000, 5 })));
    EXPECT_FALSE(x.parallel_to(Line({ 0, 0 }, { 1000, 1 })));
    EXPECT_TRUE(x.perpendicular_to(Line({ 0, 0 }, { 0, 7 })));
    EXPECT_TRUE(x.parallel_to(pi - 5e-5));
    EXPECT_TRUE(x.perpendicular_to(pi / 2.));
    EXPECT_TRUE(x.perpendicular_to(3. * pi / 2.));
}

TEST(Line, ExtendTruncatesTheOffset)
{
    Line l({ 0, 0 }, { 10, 0 });
    l.extend(1.5);
    EXPECT_EQ(l, Line({ -1, 0 }, { 11, 0 }));
}

TEST(Line, PerpendicularDistance)
{
    EXPECT_DOUBLE_EQ(Line({ 0, 0 }, { 10, 0 }).perp_distance_to(Point(50, -3)), 3.);
    EXPECT_DOUBLE_EQ(Line({ 1, 1 }, { 1, 1 }).perp_distance_to(Point(4, 5)), 5.);
}

TEST(Line, DistanceToSegment)
{
    struct Case { Point p; double d2; Point foot; };
    const Line seg({ 0, 0 }, { 10, 0 });
    const Case cases[] = { { { 5, 5 }, 25., { 5, 0 } }, { { -3, 4 }, 25., { 0, 0 } }, { { 13, 4 }, 25., { 10, 0 } } };
    for (const Case &c : cases) {
        Point foot;
        EXPECT_DOUBLE_EQ(distance_to_squared(seg, c.p, &foot), c.d2);
        EXPECT_EQ(foot, c.foot);
    }
    // The distance is measured from the exact foot, not the truncated one.
    Point foot;
    EXPECT_NEAR(distance_to_squared(Line({ 0, 0 }, { 3, 1 }), Point(1, 2), &foot), 2.5, 1e-12);
    EXPECT_EQ(foot, Point(1, 0));
    // The integer form rounds the foot: foot (1.5, 0.5) -> (2, 1).
    EXPECT_DOUBLE_EQ(distance_to_segment_squared(Point(1, 2), Point(0, 0), Point(3, 1)), 2.);
}

TEST(Line, ClipSegmentToBox)
{
    const BoundingBoxf box(Vec2d(0, 0), Vec2d(1, 1));
    double t0 = -1, t1 = -1;
    ASSERT_TRUE(clip_segment_to_box(Vec2d(-1, 0.5), Vec2d(3, 0), box, &t0, &t1));
    EXPECT_DOUBLE_EQ(t0, 1. / 3.);
    EXPECT_DOUBLE_EQ(t1, 2. / 3.);
    EXPECT_FALSE(clip_segment_to_box(Vec2d(-3, 0.5), Vec2d(1, 0), box, &t0, &t1));
    // Touching the box in one corner succeeds with an empty range.
    ASSERT_TRUE(clip_segment_to_box(Vec2d(-1, 2), Vec2d(1, -1), box, &t0, &t1));
    EXPECT_DOUBLE_EQ(t0, t1);

    Vec2d y0, y1;
    EXPECT_FALSE(clip_segment_points_to_box(Vec2d(2, 2), Vec2d(3, 3), box, &y0, &y1));
    EXPECT_EQ(y0, Vec2d(2, 2));
    EXPECT_EQ(y1, Vec2d(3, 3));
}

TEST(Line, ClipWithBoxKeepsMissedSegment)
{
    const BoundingBox box(Point(0, 0), Point(100, 100));
    Line inside({ -50, 50 }, { 150, 50 });
    EXPECT_TRUE(inside.clip_with_bbox(box));
    EXPECT_EQ(inside, Line({ 0, 50 }, { 100, 50 }));
    Line outside({ 200, 200 }, { 300, 300 });
    EXPECT_FALSE(outside.clip_with_bbox(box));
    EXPECT_EQ(outside, Line({ 200, 200 }, { 300, 300 }));
}

TEST(Line3d, PointAtHeightAndTransform)
{
    const Line3d l(Vec3d(0, 0, 0), Vec3d(10, 20, 10));
    EXPECT_TRUE(l.point_at_height(5.).isApprox(Vec3d(5, 10, 5)));
    Transform3d t = Transform3d::Identity();
    t.translate(Eigen::Vector3d(1, 1, 1));
    const Line3d m = l.transformed(t);
    EXPECT_TRUE(m.a.isApprox(Vec3d(1, 1, 1)));
    EXPECT_TRUE(m.b.isApprox(Vec3d(11, 21, 11)));
}
