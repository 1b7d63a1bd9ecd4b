#include "geometry/Polygon.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

namespace {

const Polygon square{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };

Polygon reversed(Polygon p)
{
    p.reverse();
    return p;
}

} // namespace

TEST(Polygon, SquareMeasuresAndOrientation)
{
    EXPECT_EQ(square.area(), 100.);
    EXPECT_EQ(Polygon::area(square.points), 100.);
    EXPECT_EQ(square.length(), 40.);
    EXPECT_EQ(square.lines().size(), 4u);
    EXPECT_EQ(square.lines().back(), Line(Point(0, 10), Point(0, 0)));
    EXPECT_EQ(square.last_point(), Point(0, 0));
    EXPECT_EQ(square.centroid(), Point(5, 5));
    EXPECT_TRUE(square.is_counter_clockwise());
    EXPECT_TRUE(square.is_convex());

    const Polygon cw = reversed(square);
    EXPECT_EQ(cw.area(), -100.);
    EXPECT_TRUE(cw.is_clockwise());
    EXPECT_FALSE(cw.is_convex());

    Polygon p = square;
    EXPECT_FALSE(p.make_counter_clockwise());
    EXPECT_TRUE(p.make_clockwise());
    EXPECT_EQ(p.points, cw.points);
    EXPECT_TRUE(p.make_counter_clockwise());
}

TEST(Polygon, TwoPointsAndZeroArea)
{
    Polygon two{ { 0, 0 }, { 3, 4 } };
    EXPECT_EQ(two.area(), 0.);
    EXPECT_TRUE(two.is_counter_clockwise());
    EXPECT_TRUE(two.lines().empty());
    EXPECT_EQ(two.length(), 10.);
    EXPECT_EQ(two.MultiPoint::length(), 0.);
    EXPECT_FALSE(two.is_convex());
    // Zero area: reversed by make_clockwise, left alone by make_counter_clockwise.
    EXPECT_FALSE(two.make_counter_clockwise());
    EXPECT_TRUE(two.make_clockwise());
    EXPECT_EQ(two.points.front(), Point(3, 4));
    // No area to weigh by: the mean of the points.
    EXPECT_EQ((Polygon{ { 0, 0 }, { 4, 2 }, { 8, 4 } }).centroid(), Point(4, 2));
}

TEST(Polygon, ConvexityOnLargeCoordinates)
{
    // Differences of 4e9 units multiply beyond 64 bits.
    const coord_t big = 2000000000;
    EXPECT_TRUE((Polygon{ { -big, -big }, { big, -big }, { big, big }, { -big, big } }).is_convex());
    EXPECT_FALSE((Polygon{ { -big, -big }, { big, -big }, { 0, 0 }, { big, big }, { -big, big } }).is_convex());
}

TEST(Polygon, Constructors)
{
    mm_per_unit = 0.000001;
    const Polygon mm(Pointfs{ Vec2d(1.5, -0.0000015), Vec2d(2., 3.) });
    EXPECT_EQ(mm.points, (Points{ { 1500000, -1 }, { 2000000, 3000000 } }));

    const Polygon circle = Polygon::circle(1000000., 1000.);
    EXPECT_EQ(circle.size(), 71u);
    EXPECT_EQ(circle.points.front(), Point(1000000, 0));
    EXPECT_TRUE(circle.is_counter_clockwise());

    const Polygon triangle = Polygon::regular(100., 4);
    EXPECT_EQ(triangle.points, (Points{ { 100, 0 }, { 0, 100 }, { -100, 0 }, { 0, -100 } }));
    // 100 cos(2 pi / 3) = -49.99..., truncated toward zero.
    EXPECT_EQ(Polygon::regular(100., 3).points[1], Point(-49, 86));

    for (const auto &[r, d] : { std::pair{ 100., 0. }, { 100., -1. }, { 0., 1. }, { 100., 201. }, { 100., std::nan("") } })
        EXPECT_THROW(Polygon::circle(r, d), InvalidArgument) << r << " " << d;
    EXPECT_EQ(Polygon::circle(100., 200.).size(), 1u);
}

TEST(Polygon, ConvexAndConcavePoints)
{
    EXPECT_EQ(square.convex_points(0.), (Points{ { 0, 10 }, { 0, 0 }, { 10, 0 }, { 10, 10 } }));
    EXPECT_TRUE(square.concave_points(0.).empty());

    const Polygon notch{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 5, 2 }, { 0, 10 } };
    EXPECT_EQ(notch.concave_points(0.), (Points{ { 5, 2 } }));
    // A slight bend: convex by sign, but not by more than 10 degrees.
    const Polygon shallow{ { 0, 0 }, { 100, 1 }, { 200, 0 }, { 100, 100 } };
    EXPECT_EQ(shallow.convex_points(0.).size(), 3u);
    const double ten_degrees = 10. * std::numbers::pi / 180.;
    EXPECT_EQ(shallow.convex_points(ten_degrees), (Points{ { 100, 100 }, { 0, 0 }, { 200, 0 } }));
    EXPECT_EQ(shallow.concave_points(ten_degrees), Points{});
    EXPECT_EQ(shallow.concave_points(0.), (Points{ { 100, 1 } }));
}

TEST(Polygon, ContainsAndNearestOutlinePoint)
{
    EXPECT_TRUE(square.contains(Point(5, 5), false));
    EXPECT_TRUE(square.contains(Point(10, 5), true));
    EXPECT_FALSE(square.contains(Point(10, 5), false));
    EXPECT_FALSE(square.contains(Point(11, 5), true));
    EXPECT_FALSE((Polygon{ { 0, 0 }, { 10, 0 } }).contains(Point(5, 0), true));

    EXPECT_EQ(square.nearest_outline_point(Point(5, 13)), Point(5, 10));
    EXPECT_EQ(square.nearest_outline_point(Point(13, 14)), Point(10, 10));
    EXPECT_EQ(Polygon().nearest_outline_point(Point(3, 4)), Point(3, 4));
    // The foot is rounded halves upward: (2.5, 2.5) on the diagonal gives (3, 3).
    EXPECT_EQ((Polygon{ { 0, 0 }, { 10, 10 }, { 0, 10 } }).nearest_outline_point(Point(5, 0)), Point(3, 3));
}

TEST(Polygon, IntersectionsWithASegment)
{
    const Line across(Point(-5, 5), Point(15, 5));
    Point      p;
    ASSERT_TRUE(square.intersection(across, &p));
    EXPECT_EQ(p, Point(0, 5));
    Points all;
    ASSERT_TRUE(square.intersections(across, &all));
    EXPECT_EQ(all, (Points{ { 0, 5 }, { 10, 5 } }));  // closing edge first
    ASSERT_TRUE(square.first_intersection(across, &p));
    EXPECT_EQ(p, Point(0, 5));
    ASSERT_TRUE(square.first_intersection(Line(Point(15, 5), Point(-5, 5)), &p));
    EXPECT_EQ(p, Point(0, 5));  // still the closing edge first, whatever the direction
    EXPECT_FALSE(square.intersection(Line(Point(20, 20), Point(30, 30)), &p));
    EXPECT_FALSE(Polygon{ Point(1, 1) }.intersection(across, &p));
}

TEST(Polygon, CyclicEquality)
{
    const Point A(0, 0), B(10, 0), C(0, 10);
    EXPECT_TRUE((Polygon{ A, B, C }) == (Polygon{ B, C, A }));
    EXPECT_FALSE((Polygon{ A, B, C }) == (Polygon{ C, B, A }));
    EXPECT_FALSE(Polygon() == Polygon());
    EXPECT_FALSE((Polygon{ A, B, C }) == (Polygon{ A, B }));
}

TEST(Polygon, Conversions)
{
    const Polyline open = square.open_at_point_index(2);
    EXPECT_EQ(open.points, (Points{ { 10, 10 }, { 0, 10 }, { 0, 0 }, { 10, 0 }, { 10, 10 } }));
    EXPECT_TRUE(open.fit_spans.empty());
    EXPECT_THROW(square.open_at_point_index(4), OutOfRange);

    EXPECT_EQ(square.split_at_vertex(Point(10, 0)).points.front(), Point(10, 0));
    try {
        square.split_at_vertex(Point(5, 5));
        FAIL() << "expected a throw";
    } catch (const InvalidArgument &e) {
        EXPECT_STREQ(e.what(), "Point not found");
    }

    const Polylines loops = polygons_to_polylines({ square, Polygon{ Point(1, 1) } });
    ASSERT_EQ(loops.size(), 2u);
    EXPECT_EQ(loops[0].size(), 5u);
    EXPECT_EQ(loops[0].points.back(), Point(0, 0));
    EXPECT_EQ(loops[1].points, (Points{ { 1, 1 }, { 1, 1 } }));

    Transform3d t = Transform3d::Identity();
    t.translate(Vec3d(0.5, -0.5, 7.));
    EXPECT_EQ(square.transformed(t).points, (Points{ { 1, -1 }, { 11, -1 }, { 11, 10 }, { 1, 10 } }));

    Polygons triangles;
    const Polygon with_straight{ { 0, 0 }, { 5, 0 }, { 10, 0 }, { 10, 10 } };
    with_straight.triangulate_convex(&triangles);
    ASSERT_EQ(triangles.size(), 1u);  // the flat fan triangle is left out
    EXPECT_EQ(triangles[0].points, (Points{ { 0, 0 }, { 10, 0 }, { 10, 10 } }));
}

TEST(Polygon, ListQueries)
{
    const Polygon hole{ { 3, 3 }, { 3, 7 }, { 7, 7 }, { 7, 3 } };
    const Polygons islands{ square, hole };
    EXPECT_TRUE(contains(islands, Point(1, 1), false));
    EXPECT_FALSE(contains(islands, Point(5, 5), true));   // inside the contour and its hole
    EXPECT_TRUE(contains(islands, Point(3, 5), true));    // on the hole's outline
    EXPECT_FALSE(contains(islands, Point(3, 5), false));
    EXPECT_FALSE(contains(Polygons{}, Point(0, 0), true));

    EXPECT_FALSE(has_duplicate_points(islands));
    EXPECT_TRUE(has_duplicate_points(Polygons{ square, Polygon{ { 10, 10 }, { 20, 20 }, { 20, 10 } } }));
}

TEST(Polygon, AppendPolygons)
{
    Polygons dst;
    Polygons src{ square, reversed(square) };
    append_polygons(dst, std::move(src));
    EXPECT_EQ(dst.size(), 2u);
    EXPECT_TRUE(src.empty());

    Polygons more{ Polygon{ { 1, 1 }, { 2, 1 }, { 2, 2 } } };
    append_polygons(dst, std::move(more));
    ASSERT_EQ(dst.size(), 3u);
    EXPECT_EQ(dst[0].points, square.points);
    EXPECT_EQ(dst[2].points.front(), Point(1, 1));
    EXPECT_TRUE(more.empty());

    Polygons nothing;
    append_polygons(dst, std::move(nothing));
    EXPECT_EQ(dst.size(), 3u);
}

TEST(Polygon, Overlaps)
{
    const Polygon far{ { 100, 100 }, { 110, 100 }, { 110, 110 } };
    const Polygon crossing{ { 5, 5 }, { 50, 5 }, { 50, 50 } };
    const Polygon around{ { -10, -10 }, { 20, -10 }, { 20, 20 }, { -10, 20 } };
    const Polygon inside{ { 2, 2 }, { 8, 2 }, { 8, 8 } };
    const Polygon touching_first{ { 0, 0 }, { 0, -10 }, { -10, -10 } };
    EXPECT_FALSE(square.overlaps({}));
    EXPECT_FALSE(Polygon().overlaps({ square }));
    EXPECT_FALSE(square.overlaps({ far }));
    EXPECT_TRUE(square.overlaps({ far, crossing }));
    EXPECT_TRUE(square.overlaps({ inside }));
    EXPECT_TRUE(square.overlaps({ around })) << "no outline runs inside, but the first point is covered";
    EXPECT_TRUE(square.overlaps({ touching_first })) << "a first point on the outline counts";
    EXPECT_FALSE(reversed(square).overlaps({ touching_first })) << "its first point (0, 10) is not covered";

    EXPECT_TRUE(overlaps({ far, square }, { inside }));
    EXPECT_FALSE(overlaps({ far, Polygon() }, { inside }));
    EXPECT_FALSE(overlaps({}, { inside }));
}
