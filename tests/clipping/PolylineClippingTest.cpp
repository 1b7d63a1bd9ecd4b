#include "WrapperTestUtils.hpp"

#include "clipping/PolylineClipping.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::testing;

TEST(PolylineClipping, ClosedOutlinesAsOpenPaths)
{
    // The left half of the square, which holds its first point (0, 0): the
    // two pieces that meet at (0, 0) come back as one.
    const Polygons outline{ square(0, 0, 100) };
    const Polygons left{ Polygon(ClipperLib::testing::rect(-10, -10, 50, 110)) };
    const Polylines half = intersection_polylines(outline, left);
    ASSERT_EQ(half.size(), 1u);
    EXPECT_EQ(half[0].points, (Points{ { 50, 100 }, { 0, 100 }, { 0, 0 }, { 50, 0 } }));
    const Polylines rest = difference_polylines(outline, left);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].points, (Points{ { 50, 0 }, { 100, 0 }, { 100, 100 }, { 50, 100 } }));

    const Polylines whole = intersection_polylines(outline, Polygons{ square(-10, -10, 200) });
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].points, (Points{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 }, { 0, 0 } }));
}

TEST(PolylineClipping, PolylinesInsideAndOutside)
{
    const Polyline   far{ { 500, 0 }, { 600, 0 } };
    const Polyline   crossing{ { -50, 50 }, { 150, 50 } };
    const ExPolygon  holed = ring(0, 0, 100, 20);
    const Polygons   region{ holed.contour, holed.holes[0] };
    EXPECT_TRUE(intersection_polylines(Polylines{ far }, region).empty());
    const Polylines kept = difference_polylines(far, region);
    ASSERT_EQ(kept.size(), 1u);
    Polyline back = far;
    back.reverse();
    EXPECT_TRUE(kept[0].points == far.points || kept[0].points == back.points) << "the line itself, either way";

    // Every subject and clip kind gives the same pieces.
    const std::vector<Polylines> inside = {
        intersection_polylines(Polylines{ crossing }, region), intersection_polylines(Polylines{ crossing }, ExPolygons{ holed }),
        intersection_polylines(Polylines{ crossing }, holed),  intersection_polylines(crossing, region),
        intersection_polylines(crossing, holed),
    };
    for (const Polylines &pieces : inside)
        EXPECT_EQ(pieces.size(), 2u);
    const std::vector<Polylines> outside = {
        difference_polylines(Polylines{ crossing }, region), difference_polylines(Polylines{ crossing }, ExPolygons{ holed }),
        difference_polylines(Polylines{ crossing }, holed),  difference_polylines(crossing, region),
        difference_polylines(crossing, holed),
    };
    for (const Polylines &pieces : outside)
        EXPECT_EQ(pieces.size(), 3u);
    EXPECT_EQ(intersection_polylines(Polylines{ crossing }, holed.contour).size(), 1u);
}

TEST(PolylineClipping, Lines)
{
    const ExPolygon holed = ring(0, 0, 100, 20);
    const Polygons  region{ holed.contour, holed.holes[0] };
    const Lines out = clip_lines(ClipperLib::clip_intersection, { Line({ 500, 0 }, { 600, 0 }), Line({ -50, 50 }, { 150, 50 }) }, region);
    ASSERT_EQ(out.size(), 2u);
    std::vector<coord_t> xs;
    for (const Line &l : out)
        xs.insert(xs.end(), { std::min(l.a.x, l.b.x), std::max(l.a.x, l.b.x) });
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<coord_t>{ 0, 20, 80, 100 }));
}

TEST(PolylineClipping, StitchPieces)
{
    struct Case { const char *name; Polylines in; Points expected; };
    const Case cases[] = {
        { "end to start", { Polyline{ { 0, 0 }, { 1, 0 } }, Polyline{ { 1, 0 }, { 2, 0 } } }, { { 0, 0 }, { 1, 0 }, { 2, 0 } } },
        { "start to end", { Polyline{ { 1, 0 }, { 2, 0 } }, Polyline{ { 0, 0 }, { 1, 0 } } }, { { 0, 0 }, { 1, 0 }, { 2, 0 } } },
        { "start to start", { Polyline{ { 1, 0 }, { 2, 0 } }, Polyline{ { 1, 0 }, { 0, 0 } } }, { { 0, 0 }, { 1, 0 }, { 2, 0 } } },
        { "end to end", { Polyline{ { 0, 0 }, { 1, 0 } }, Polyline{ { 2, 0 }, { 1, 0 } } }, { { 0, 0 }, { 1, 0 }, { 2, 0 } } },
        { "both ends", { Polyline{ { 1, 0 }, { 2, 0 } }, Polyline{ { 3, 0 }, { 2, 0 } }, Polyline{ { 0, 0 }, { 1, 0 } } },
          { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } } },
    };
    for (const Case &c : cases) {
        Polylines p = c.in;
        stitch_polyline_pieces(p);
        ASSERT_EQ(p.size(), 1u) << c.name;
        EXPECT_EQ(p[0].points, c.expected) << c.name;
    }
    Polylines apart{ Polyline{ { 0, 0 }, { 1, 0 } }, Polyline{ { 5, 0 }, { 6, 0 } } }, none;
    stitch_polyline_pieces(apart);
    stitch_polyline_pieces(none);
    EXPECT_EQ(apart.size(), 2u);
    EXPECT_TRUE(none.empty());
}
