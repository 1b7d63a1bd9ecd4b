#include "geometry/MultiPoint.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

namespace {

// Minimal open and closed shapes over the shared point list.
struct OpenPath : MultiPoint
{
    using MultiPoint::MultiPoint;
    const Point &last_point() const override { return points.back(); }
    Lines        lines() const override
    {
        Lines out;
        for (size_t i = 1; i < points.size(); ++i)
            out.emplace_back(points[i - 1], points[i]);
        return out;
    }
};

struct ClosedPath : OpenPath
{
    using OpenPath::OpenPath;
    Lines lines() const override
    {
        Lines out = OpenPath::lines();
        if (points.size() >= 3)
            out.emplace_back(points.back(), points.front());
        return out;
    }
};

} // namespace

TEST(MultiPoint, EmptyList)
{
    const OpenPath empty;
    EXPECT_EQ(empty.length(), 0.);
    EXPECT_FALSE(empty.bounding_box().defined);
    EXPECT_EQ(empty.find_point(Point(0, 0)), -1);
    EXPECT_EQ(empty.find_point(Point(0, 0), 10.), -1);
}

TEST(MultiPoint, Transformations)
{
    OpenPath rotated(Points{ { 1, 0 } });
    rotated.rotate(std::numbers::pi / 2., Point(0, 0));
    EXPECT_EQ(rotated.points[0], Point(0, 1));

    OpenPath halved(Points{ { 3, -3 } });
    halved.scale(0.5);
    EXPECT_EQ(halved.points[0], Point(1, -1));

    OpenPath still(Points{ { 7, -9 }, { 12345, 678 } });
    still.rotate(0., Point(5, 5));
    EXPECT_EQ(still.points, (Points{ { 7, -9 }, { 12345, 678 } }));

    // Rounding halves away from zero, unlike Point::rotate.
    OpenPath half(Points{ { 5, 0 } });
    half.rotate(0.5, 0.5);
    EXPECT_EQ(half.points[0], Point(3, 3));
    OpenPath neg_half(Points{ { -5, 0 } });
    neg_half.rotate(0.5, 0.5);
    EXPECT_EQ(neg_half.points[0], Point(-3, -3));

    OpenPath moved(Points{ { 1, 1 } });
    moved.translate(Point(2, -3));
    moved.scale(2., 3.);
    EXPECT_EQ(moved.points[0], Point(6, -6));
}

TEST(MultiPoint, FindPointWithEpsilon)
{
    const OpenPath path(Points{ { 10, 0 }, { 0, 10 }, { 3, 4 } });
    EXPECT_EQ(path.find_point(Point(3, 4)), 2);
    EXPECT_EQ(path.find_point(Point(0, 0), 5.), -1);     // exactly at the distance: not found
    EXPECT_EQ(path.find_point(Point(0, 0), 5.01), 2);
    EXPECT_EQ(path.find_point(Point(5, 5), 100.), 2);
    const OpenPath tie(Points{ { 4, 0 }, { 0, 4 } });
    EXPECT_EQ(tie.find_point(Point(0, 0), 5.), 0);        // earlier of equal distances
}

TEST(MultiPoint, RemoveRepeatedPoints)
{
    const Point a(1, 1), b(2, 2);
    OpenPath path(Points{ a, a, b, a });
    EXPECT_TRUE(path.has_duplicate_points());
    EXPECT_TRUE(path.remove_repeated_points());
    EXPECT_EQ(path.points, (Points{ a, b, a }));
    EXPECT_FALSE(path.has_duplicate_points());
    OpenPath clean(Points{ a, b });
    EXPECT_FALSE(clean.remove_repeated_points());
}

TEST(MultiPoint, PassesThrough)
{
    const OpenPath path(Points{ { 0, 0 }, { 1000000, 0 } });
    EXPECT_TRUE(path.passes_through(Point(500000, 99)));
    EXPECT_FALSE(path.passes_through(Point(500000, 101)));
}

TEST(MultiPoint, IntersectionsWithSegment)
{
    const ClosedPath square(Points{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } });
    const Line       crossing({ 15, 5 }, { -5, 5 });
    Point            p;
    ASSERT_TRUE(square.intersection(crossing, &p));
    EXPECT_EQ(p, Point(10, 5)); // nearer to the segment's first point
    ASSERT_TRUE(square.first_intersection(crossing, &p));
    EXPECT_EQ(p, Point(10, 5));
    Points all;
    EXPECT_TRUE(square.intersections(crossing, &all));
    EXPECT_EQ(all, (Points{ { 10, 5 }, { 0, 5 } }));
    EXPECT_FALSE(square.intersection(Line({ 20, 20 }, { 30, 30 }), &p));
    EXPECT_DOUBLE_EQ(square.length(), 40.);
}

TEST(MultiPoint, DouglasPeucker)
{
    struct Case { Points in; double tolerance; Points out; };
    const Case cases[] = {
        { {}, 1., {} },
        { { { 1, 1 } }, 1., { { 1, 1 } } },
        { { { 0, 0 }, { 5, 0 }, { 10, 0 } }, 0., { { 0, 0 }, { 10, 0 } } },
        { { { 0, 0 }, { 10, 0 } }, 5., { { 0, 0 }, { 10, 0 } } },
        { { { 0, 0 }, { 5, 3 }, { 10, 0 } }, 3., { { 0, 0 }, { 10, 0 } } },          // exactly at the tolerance: dropped
        { { { 0, 0 }, { 5, 3 }, { 10, 0 } }, 2.9, { { 0, 0 }, { 5, 3 }, { 10, 0 } } },
        { { { 0, 0 }, { 2, 5 }, { 4, 0 }, { 6, 1 }, { 8, 0 } }, 2., { { 0, 0 }, { 2, 5 }, { 4, 0 }, { 8, 0 } } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(MultiPoint::douglas_peucker(c.in, c.tolerance), c.out) << "tolerance " << c.tolerance;
}

TEST(MultiPoint, Visvalingam)
{
    const Points two{ { 0, 0 }, { 1, 1 } };
    EXPECT_EQ(MultiPoint::visvalingam(two, 100.), two);
    // Triangle areas: (5,1) -> 5, (10,4) -> 20 after (5,1) is gone.
    const Points pts{ { 0, 0 }, { 5, 1 }, { 10, 0 }, { 10, 4 } };
    EXPECT_EQ(MultiPoint::visvalingam(pts, 5.), (Points{ { 0, 0 }, { 10, 0 }, { 10, 4 } }));
    EXPECT_EQ(MultiPoint::visvalingam(pts, 4.9), pts);
    const Points kept = MultiPoint::visvalingam(pts, 1e9);
    EXPECT_EQ(kept, (Points{ { 0, 0 }, { 10, 4 } }));
}

TEST(MultiPoint, DropShallowConcavePoints)
{
    EXPECT_TRUE(MultiPoint::drop_shallow_concave_points({ { 0, 0 }, { 1, 1 } }, 1.).empty());
    // The path turns right at (5,1): a concave dent of depth 10 / 5 = 2 by the cross-product measure.
    const Points dent{ { 0, 0 }, { 5, 1 }, { 10, 0 }, { 10, 10 } };
    EXPECT_EQ(MultiPoint::drop_shallow_concave_points(dent, 2.5), (Points{ { 0, 0 }, { 10, 0 }, { 10, 10 } }));
    EXPECT_EQ(MultiPoint::drop_shallow_concave_points(dent, 2.), dent);
    // A left turn is never dropped; a closing duplicate of the first point is.
    const Points closed{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 0 } };
    EXPECT_EQ(MultiPoint::drop_shallow_concave_points(closed, 100.), (Points{ { 0, 0 }, { 10, 0 }, { 10, 10 } }));
}

TEST(MultiPoint, MinDistanceBetweenPaths)
{
    EXPECT_DOUBLE_EQ(min_distance_between_paths({ { 0, 0 }, { 10, 0 } }, { { 5, 3 } }), 3.);
    EXPECT_DOUBLE_EQ(min_distance_between_paths({ { 5, 3 } }, { { 0, 0 }, { 10, 0 } }), 3.);
    EXPECT_DOUBLE_EQ(min_distance_between_paths({ { 0, 0 }, { 10, 0 } }, { { 0, 5 }, { 10, 6 } }), 5.);
}

TEST(MultiPoint3, LengthDuplicatesAndTranslate)
{
    Polyline3 path(Points3{ Vec3i64(0, 0, 0), Vec3i64(0, 0, 0), Vec3i64(3, 4, 12) });
    EXPECT_TRUE(path.remove_duplicate_points());
    EXPECT_FALSE(path.remove_duplicate_points());
    EXPECT_DOUBLE_EQ(path.length(), 13.);
    path.translate(1.9, -2.9);
    EXPECT_EQ(path.points[1], Vec3i64(4, 2, 12));
    EXPECT_TRUE(Polyline3(Points3{ Vec3i64(1, 1, 1) }).lines().empty());
}
