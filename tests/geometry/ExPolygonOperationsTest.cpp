#include "geometry/ExPolygon.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

namespace {

Polygon square(coord_t x0, coord_t y0, coord_t side)
{
    return Polygon{ { x0, y0 }, { x0 + side, y0 }, { x0 + side, y0 + side }, { x0, y0 + side } };
}

Polygon reversed(Polygon p)
{
    p.reverse();
    return p;
}

// A 10 mm square with a clockwise 2 mm hole in its middle.
ExPolygon holed_square()
{
    return ExPolygon(square(0, 0, scaled(10.)), { reversed(square(scaled(4.), scaled(4.), scaled(2.))) });
}

} // namespace

TEST(ExPolygonOperations, AreaAndBorders)
{
    const ExPolygon ex = holed_square();
    EXPECT_DOUBLE_EQ(ex.area(), 0.96e14);
    const Point on_hole(scaled(4.), scaled(5.));
    EXPECT_TRUE(ex.contains(on_hole, true));
    EXPECT_FALSE(ex.contains(on_hole, false));
    EXPECT_TRUE(ex.on_boundary(on_hole + Point(50, 0), 100.));
    EXPECT_FALSE(ex.on_boundary(on_hole + Point(100, 0), 100.));
    EXPECT_TRUE(ex.on_boundary(Point(scaled(10.) - 10, scaled(3.)), 100.));
}

TEST(ExPolygonOperations, ContainsPaths)
{
    const ExPolygon ex = holed_square();
    EXPECT_TRUE(ex.contains(Line(Point(scaled(1.), scaled(1.)), Point(scaled(9.), scaled(1.)))));
    EXPECT_FALSE(ex.contains(Line(Point(scaled(1.), scaled(5.)), Point(scaled(9.), scaled(5.)))));
    EXPECT_FALSE(ex.contains(Line(Point(scaled(20.), scaled(1.)), Point(scaled(30.), scaled(1.)))));
    EXPECT_FALSE(ex.contains(Polyline{ { scaled(1.), scaled(1.) }, { scaled(9.), scaled(1.) }, { scaled(12.), scaled(5.) } }));
}

TEST(ExPolygonOperations, Overlaps)
{
    const ExPolygon big(square(0, 0, 1000));
    const ExPolygon small(square(100, 100, 50));
    const ExPolygon apart(square(5000, 0, 1000));
    EXPECT_FALSE(big.overlaps(apart));
    EXPECT_TRUE(small.overlaps(big));
    EXPECT_TRUE(big.overlaps(small));
    EXPECT_FALSE(big.overlaps(ExPolygon()));
    EXPECT_TRUE(overlaps(ExPolygons{ apart, big }, ExPolygons{ small }));
    EXPECT_FALSE(overlaps(ExPolygons{ apart }, ExPolygons{ small }));
}

TEST(ExPolygonOperations, OutlinesAndTransforms)
{
    ExPolygon ex = holed_square();
    const Polylines outlines = ex.to_polylines();
    ASSERT_EQ(outlines.size(), 2u);
    EXPECT_EQ(outlines[0].size(), 5u);
    EXPECT_EQ(outlines[1].points.front(), outlines[1].points.back());

    ex.translate(Point(10, -10));
    EXPECT_EQ(ex.holes[0].points[0], Point(scaled(4.) + 10, scaled(6.) - 10));
    ex.scale(0.5, 2.);
    EXPECT_EQ(ex.contour.points[2], Point(scaled(5.) + 5, scaled(20.) - 20));
    ExPolygon turned(square(0, 0, 100));
    turned.rotate(std::numbers::pi / 2);
    EXPECT_EQ(turned.contour.points[1], Point(0, 100));
    turned.rotate(std::numbers::pi, Point(0, 50));
    EXPECT_EQ(turned.contour.points[1], Point(0, 0));
}

TEST(ExPolygonOperations, SimplifyAndSticks)
{
    const coord_t s = scaled(10.);
    ExPolygon noisy(Polygon{ { 0, 0 }, { s / 2, 3 }, { s, 0 }, { s, s }, { s / 2, s - 2 }, { 0, s } });
    const ExPolygons simplified = noisy.simplify(10.);
    ASSERT_EQ(simplified.size(), 1u);
    EXPECT_EQ(simplified[0].contour.size(), 4u);
    EXPECT_EQ(noisy.simplify_p(10.).size(), 1u);
    noisy.douglas_peucker(10.);
    EXPECT_EQ(noisy.contour.size(), 4u);

    ExPolygon spiky(Polygon{ { 0, 0 }, { 100, 0 }, { 200, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } },
                    { reversed(Polygon{ { 20, 20 }, { 40, 20 }, { 60, 20 }, { 40, 20 }, { 40, 40 } }) });
    EXPECT_TRUE(spiky.remove_sticks());
    EXPECT_EQ(spiky.contour.size(), 4u);
    // The holes wait until the contour is clean.
    EXPECT_EQ(spiky.holes[0].size(), 5u);
    EXPECT_TRUE(spiky.remove_sticks());
    EXPECT_EQ(spiky.holes[0].size(), 3u);
    EXPECT_FALSE(spiky.remove_sticks());
}

TEST(ExPolygonOperations, ListCleanUp)
{
    ExPolygons list{ ExPolygon(square(0, 0, 10)), ExPolygon(square(0, 0, 100)), ExPolygon(square(0, 0, 100)) };
    list[1].holes.push_back(reversed(square(10, 10, 5)));
    ExPolygons copy = list;
    EXPECT_FALSE(expolygons_remove_small(copy, 0.));
    EXPECT_TRUE(expolygons_remove_small(copy, 101.));
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_TRUE(copy[0].holes.empty());

    ExPolygons largest = list;
    keep_largest_contour_only(largest);
    ASSERT_EQ(largest.size(), 1u);
    EXPECT_EQ(largest[0].holes.size(), 1u);
    ExPolygons one{ ExPolygon(square(0, 0, 10)) };
    keep_largest_contour_only(one);
    EXPECT_EQ(one.size(), 1u);

    ExPolygons dup{ ExPolygon(Polygon{ { 0, 0 }, { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 0 } }),
                    ExPolygon(Polygon{ { 0, 0 }, { 5, 0 }, { 5, 0 } }, { Polygon{ { 1, 1 }, { 1, 1 }, { 2, 2 } } }) };
    EXPECT_TRUE(remove_duplicate_points(dup));
    ASSERT_EQ(dup.size(), 1u);
    EXPECT_EQ(dup[0].contour.size(), 3u);

    ExPolygons target;
    ExPolygons source{ ExPolygon(square(0, 0, 10)) };
    append(target, std::move(source));
    EXPECT_EQ(target.size(), 1u);
    EXPECT_TRUE(source.empty());

    EXPECT_FALSE(get_bounding_box(ExPolygons{ ExPolygon(), ExPolygon() }).defined);
    EXPECT_FALSE(get_bounding_box_rotated(ExPolygons{}, 1.).defined);
    const BoundingBox turned = get_bounding_box_rotated(ExPolygons{ ExPolygon(square(0, 0, 100)) }, std::numbers::pi / 2);
    EXPECT_EQ(turned.min, Point(-100, 0));
}

TEST(ExPolygonOperations, NearestOutlinePoint)
{
    const ExPolygons list{ holed_square() };
    EXPECT_EQ(nearest_point_on_expolygons(list, Point(scaled(5.), scaled(5.) + 10)), Point(scaled(5.), scaled(6.)));
    EXPECT_EQ(nearest_point_on_expolygons(list, Point(-50, 30)), Point(0, 30));
    EXPECT_EQ(nearest_point_on_expolygons(ExPolygons{}, Point(7, 7)), Point(0, 0));
}

TEST(ExPolygonOperations, ThickPolylineReverse)
{
    ThickPolyline line{ { 0, 0 }, { 10, 0 }, { 20, 0 } };
    line.widths    = { 1., 2., 3., 4. };
    line.endpoints = { true, false };
    line.reverse();
    EXPECT_EQ(line.points.front(), Point(20, 0));
    EXPECT_EQ(line.widths, (std::vector<double>{ 4., 3., 2., 1. }));
    EXPECT_EQ(line.endpoints, std::make_pair(false, true));
}

TEST(ExPolygonOperations, MedialAxisOfThinRectangleReachesItsEnds)
{
    const ExPolygon strip(Polygon{ { 0, 0 }, { scaled(20.), 0 }, { scaled(20.), scaled(0.5) }, { 0, scaled(0.5) } });
    ThickPolylines out;
    strip.medial_axis(scaled(0.1), scaled(1.), out);
    ASSERT_EQ(out.size(), 1u);
    const Point a = out[0].first_point(), b = out[0].last_point();
    EXPECT_EQ(std::min(a.x, b.x), 0);
    EXPECT_EQ(std::max(a.x, b.x), scaled(20.));
    EXPECT_NEAR(double(a.y), scaled(0.25), 2.);
    EXPECT_EQ(out[0].widths.size(), 2 * (out[0].size() - 1));

    Polylines plain;
    strip.medial_axis(scaled(0.1), scaled(1.), plain);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].points, out[0].points);
}

TEST(ExPolygonOperations, MedialAxisDropsShortFreeBranches)
{
    // 0.8 mm long, 0.5 mm wide: shorter than twice its width.
    const ExPolygon stub(Polygon{ { 0, 0 }, { scaled(0.8), 0 }, { scaled(0.8), scaled(0.5) }, { 0, scaled(0.5) } });
    ThickPolylines out;
    stub.medial_axis(scaled(0.1), scaled(1.), out);
    EXPECT_TRUE(out.empty());
}
