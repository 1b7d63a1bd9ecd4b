#include "geometry/PolygonCleanup.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(PolygonCleanup, RemoveRepeatedPoints)
{
    const Point A(0, 0), B(10, 0), C(10, 10);
    Polygon     p{ A, A, B, C, A };
    EXPECT_TRUE(p.remove_repeated_points());
    EXPECT_EQ(p.points, (Points{ A, B, C }));
    EXPECT_FALSE(p.remove_repeated_points());
    Polygon single{ A };
    EXPECT_TRUE(single.remove_repeated_points());
    EXPECT_TRUE(single.empty());

    Polygons list{ Polygon{ A, B, B, C }, Polygon{ A, B, A }, Polygon{ A, B } };
    EXPECT_TRUE(remove_repeated_points(list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].points, (Points{ A, B, C }));
    // Dropping an already short polygon is not a removed point.
    Polygons short_only{ Polygon{ A, B }, Polygon{ A, B, C } };
    EXPECT_FALSE(remove_repeated_points(short_only));
    EXPECT_EQ(short_only.size(), 1u);
}

TEST(PolygonCleanup, RemoveSpikes)
{
    Polygon spike{ { 0, 0 }, { 10, 0 }, { 20, 0 }, { 10, 0 }, { 10, 10 } };
    EXPECT_TRUE(spike.remove_spikes());
    EXPECT_EQ(spike.points, (Points{ { 0, 0 }, { 10, 0 }, { 10, 10 } }));

    Polygon straight{ { 0, 0 }, { 5, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    EXPECT_FALSE(straight.remove_spikes());
    EXPECT_EQ(straight.size(), 5u);

    // Only the first point is a spike (the outline runs out to it and back).
    Polygon head{ { 20, 5 }, { 10, 5 }, { 10, 10 }, { 0, 10 }, { 0, 0 }, { 10, 0 }, { 10, 5 } };
    EXPECT_TRUE(head.remove_spikes());
    // The spike goes, then the repeat of (10, 5) it leaves at the start.
    EXPECT_EQ(head.points, (Points{ { 10, 10 }, { 0, 10 }, { 0, 0 }, { 10, 0 }, { 10, 5 } }));

    // The tail pass: a last point that repeats the first.
    Polygon tail{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 0 } };
    EXPECT_TRUE(tail.remove_spikes());
    EXPECT_EQ(tail.points, (Points{ { 0, 0 }, { 10, 0 }, { 10, 10 } }));

    Polygon two{ { 0, 0 }, { 0, 0 } };
    EXPECT_FALSE(two.remove_spikes());

    Polygons list{ Polygon{ { 0, 0 }, { 10, 0 }, { 0, 0 }, { 0, 0 } }, Polygon{ { 0, 0 }, { 10, 0 }, { 10, 10 } } };
    EXPECT_TRUE(remove_spikes(list));
    EXPECT_EQ(list.size(), 1u);
}

TEST(PolygonCleanup, RemoveCollinearPoints)
{
    mm_per_unit = 0.000001;
    Polygon p{ { 0, 0 }, { 5000, 0 }, { 10000, 0 }, { 10000, 10000 }, { 0, 10000 } };
    p.remove_collinear_points();
    EXPECT_EQ(p.points, (Points{ { 0, 0 }, { 10000, 0 }, { 10000, 10000 }, { 0, 10000 } }));

    // The limit is 1e-4 mm, slightly more than 100 units.
    Polygon off100{ { 0, 0 }, { 5000, 100 }, { 10000, 0 }, { 10000, 10000 }, { 0, 10000 } };
    off100.remove_collinear_points();
    EXPECT_EQ(off100.size(), 4u);
    Polygon off101{ { 0, 0 }, { 5000, 101 }, { 10000, 0 }, { 10000, 10000 }, { 0, 10000 } };
    off101.remove_collinear_points();
    EXPECT_EQ(off101.size(), 5u);

    // A first point on a straight run goes too; the outline starts at the next corner.
    Polygon start_on_run{ { 5000, 0 }, { 10000, 0 }, { 10000, 10000 }, { 0, 10000 }, { 0, 0 } };
    start_on_run.remove_collinear_points();
    EXPECT_EQ(start_on_run.points, (Points{ { 10000, 0 }, { 10000, 10000 }, { 0, 10000 }, { 0, 0 } }));

    Polygons list{ Polygon{ { 0, 0 }, { 1, 0 } }, p };
    remove_collinear_points(list);
    EXPECT_EQ(list[0].size(), 2u);
}

TEST(PolygonCleanup, SmallAndDegenerate)
{
    const Polygon square{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    Polygon       cw = square;
    cw.reverse();
    Polygons list{ square, Polygon{ { 0, 0 }, { 1, 0 }, { 1, 1 } }, cw };
    EXPECT_TRUE(remove_small_polygons(list, 100.));  // equal to the area: kept, whatever the orientation
    EXPECT_EQ(list.size(), 2u);
    EXPECT_FALSE(remove_small_polygons(list, 100.));

    Polygons degenerate{ Polygon{ { 0, 0 }, { 1, 1 } }, square, Polygon{} };
    EXPECT_TRUE(remove_degenerate_polygons(degenerate));
    ASSERT_EQ(degenerate.size(), 1u);
    EXPECT_FALSE(remove_degenerate_polygons(degenerate));
}

TEST(PolygonCleanup, SimplifyKeepsFirstPoint)
{
    Polygon p{ { 5, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } };
    p.simplify(1.);
    EXPECT_EQ(p.points, (Points{ { 5, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } }));
    Polygon wiggle{ { 0, 0 }, { 10, 1 }, { 20, 0 }, { 20, 20 }, { 0, 20 } };
    wiggle.simplify(2.);
    EXPECT_EQ(wiggle.points, (Points{ { 0, 0 }, { 20, 0 }, { 20, 20 }, { 0, 20 } }));
    Polygon empty;
    empty.simplify(1.);
    EXPECT_TRUE(empty.empty());
}

TEST(PolygonCleanup, CumulativeLengthsAndSplitLongEdges)
{
    const Polygon triangle{ { 0, 0 }, { 10, 0 }, { 10, 5 } };
    const std::vector<float> lengths = triangle.cumulative_lengths();
    ASSERT_EQ(lengths.size(), 4u);
    EXPECT_FLOAT_EQ(lengths[1], 10.f);
    EXPECT_FLOAT_EQ(lengths[2], 15.f);
    EXPECT_FLOAT_EQ(lengths[3], 15.f + std::sqrt(125.f));

    Polygon edge{ { 0, 0 }, { 10, 0 }, { 10, 1 }, { 0, 1 } };
    edge.split_long_edges(3.f);
    EXPECT_EQ(edge.points, (Points{ { 0, 0 }, { 3, 0 }, { 6, 0 }, { 9, 0 }, { 10, 0 }, { 10, 1 }, { 7, 1 }, { 4, 1 }, { 1, 1 }, { 0, 1 } }));

    // With the caller's lengths, they are kept in step.
    Polygon            with_lengths{ { 0, 0 }, { 10, 0 }, { 10, 1 }, { 0, 1 } };
    std::vector<float> l = with_lengths.cumulative_lengths();
    with_lengths.split_long_edges(5.f, &l);
    EXPECT_EQ(with_lengths.size(), 6u);
    EXPECT_EQ(l.size(), 7u);
    EXPECT_FLOAT_EQ(l[1], 5.f);
    EXPECT_FLOAT_EQ(l[4], 16.f);

    // Rounding halves away from zero: 2.5 / 5 * (-5) = -2.5 -> -3.
    Polygon negative{ { 0, 0 }, { -5, 0 }, { -5, -1 } };
    negative.split_long_edges(2.5f);
    EXPECT_EQ(negative.points[1], Point(-3, 0));

    // A distance that is not positive changes nothing instead of inserting for ever.
    for (float d : { 0.f, -1.f, std::nanf("") }) {
        Polygon same{ { 0, 0 }, { 10, 0 }, { 10, 1 } };
        same.split_long_edges(d);
        EXPECT_EQ(same.size(), 3u);
    }
}

TEST(PolygonCleanup, SimplifiedAndSimplifyPolygons)
{
    // A wobbly square: the 1-unit bumps go at tolerance 5.
    const Polygon wobbly{ { 0, 0 }, { 500, 1 }, { 1000, 0 }, { 1001, 500 }, { 1000, 1000 }, { 0, 1000 } };
    const Polygons simple = wobbly.simplified(5.);
    ASSERT_EQ(simple.size(), 1u);
    EXPECT_EQ(simple[0].size(), 4u);
    EXPECT_TRUE(simple[0].is_counter_clockwise());
    EXPECT_EQ(wobbly.size(), 6u) << "the polygon itself stays";

    // Two outlines meeting at a corner split only when strictly simple.
    const Polygon eight{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10, 20 }, { 10, 10 }, { 0, 10 } };
    EXPECT_EQ(simplify_polygons({ eight }, 0.5, true).size(), 2u);
    EXPECT_EQ(eight.simplified(0.5).size(), 2u);

    // A clockwise outline comes back reversed, a counter-clockwise one not.
    Polygon cw = wobbly;
    cw.reverse();
    const Polygons out = simplify_polygons({ wobbly, cw }, 5., false);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].is_counter_clockwise());
    EXPECT_TRUE(out[1].is_clockwise());
    EXPECT_TRUE(simplify_polygons({ Polygon{ { 0, 0 }, { 1, 1 } } }, 1., false).empty());
}

TEST(PolygonCleanup, SimplifyClosedPolygons)
{
    const Polygon square{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };
    const struct
    {
        const char *name;
        Polygons    input;
        double      tolerance;
        size_t      polygons;
        size_t      points_each;  // 0: not checked
        double      total_area;
    } cases[] = {
        { "point 1 unit off a side", { Polygon{ { 0, 0 }, { 50, 1 }, { 100, 0 }, { 100, 100 }, { 0, 100 } } }, 5., 1, 4, 10000. },
        { "collinear first point with zero tolerance",
          { Polygon{ { 50, 0 }, { 100, 0 }, { 100, 100 }, { 50, 100 }, { 0, 100 }, { 0, 0 } } }, 0., 1, 4, 10000. },
        { "sliver collapses", { Polygon{ { 0, 0 }, { 1000, 0 }, { 500, 2 } } }, 5., 0, 0, 0. },
        { "overlapping squares merge", { square, Polygon{ { 50, 0 }, { 150, 0 }, { 150, 100 }, { 50, 100 } } }, 1., 1, 0, 15000. },
        { "self-touching outline splits",
          { Polygon{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10, 20 }, { 10, 10 }, { 0, 10 } } }, 1., 2, 4, 200. },
        { "empty polygon", { Polygon{}, square }, 1., 1, 4, 10000. },
    };
    for (const auto &c : cases) {
        Polygons out{ square, square };
        simplify_closed_polygons(c.input, c.tolerance, out);
        ASSERT_EQ(out.size(), c.polygons) << c.name;
        double area = 0.;
        for (const Polygon &p : out) {
            if (c.points_each != 0) {
                EXPECT_EQ(p.points.size(), c.points_each) << c.name;
            }
            EXPECT_FALSE(p.has_duplicate_points()) << c.name;
            area += p.area();
        }
        EXPECT_EQ(area, c.total_area) << c.name;
    }

    Polygons same{ Polygon{ { 0, 0 }, { 50, 1 }, { 100, 0 }, { 100, 100 }, { 0, 100 } } };
    simplify_closed_polygons(same, 5., same);
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0].area(), 10000.);
}
