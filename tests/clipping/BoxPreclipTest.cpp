#include "WrapperTestUtils.hpp"

#include "clipping/BoxPreclip.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::testing;

namespace {

const BoundingBox box(Point(0, 0), Point(100, 100));

} // namespace

TEST(BoxPreclip, DropsOnlyPointsBeyondOneSideWithTheirNeighbours)
{
    struct Case { const char *name; Points in; Points expected; };
    const Case cases[] = {
        { "inside", { { 10, 10 }, { 90, 10 }, { 50, 90 } }, { { 10, 10 }, { 90, 10 }, { 50, 90 } } },
        { "beyond the left side", { { -50, 10 }, { -10, 10 }, { -30, 90 } }, {} },
        { "surrounding the box", { { -50, -50 }, { 150, -50 }, { 150, 150 }, { -50, 150 } }, { { -50, -50 }, { 150, -50 }, { 150, 150 }, { -50, 150 } } },
        { "one point inside", { { 50, 50 }, { 200, 40 }, { 300, 40 }, { 300, 60 }, { 200, 60 } }, { { 50, 50 }, { 200, 40 }, { 200, 60 } } },
        { "on the edge", { { 100, 50 }, { 200, 40 }, { 300, 40 }, { 200, 60 } }, { { 100, 50 }, { 200, 40 }, { 200, 60 } } },
        { "two points", { { 10, 10 }, { 20, 20 } }, {} },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(clip_points_by_bbox(c.in, box), c.expected) << c.name;
        std::vector<Vec3i> in32, expected32;
        for (const Point &p : c.in)
            in32.emplace_back(int(p.x), int(p.y), 7);
        for (const Point &p : c.expected)
            expected32.emplace_back(int(p.x), int(p.y), 7);
        EXPECT_EQ(clip_points_by_bbox(in32, box), expected32) << c.name;
    }
}

TEST(BoxPreclip, EntireKeepsWholeOutlines)
{
    const Polygon touching{ { 100, 100 }, { 200, 150 }, { 150, 200 } };
    EXPECT_EQ(clip_polygon_by_bbox(touching, box, true).points, touching.points);
    EXPECT_TRUE(clip_polygon_by_bbox(Polygon{ { 200, 0 }, { 300, 0 }, { 250, 90 } }, box, true).empty());
    const Polygon around_corner{ { -10, 50 }, { -20, -20 }, { 50, -10 } };
    EXPECT_EQ(clip_polygon_by_bbox(around_corner, box, true).points, around_corner.points);
    Polygon out;
    clip_polygon_by_bbox(Polygon{ { 50, 50 }, { 200, 40 }, { 300, 40 }, { 300, 60 }, { 200, 60 } }, box, out);
    EXPECT_EQ(out.size(), 3u);
}

TEST(BoxPreclip, SetsDropEmptyOutlines)
{
    const Polygon inside = square(10, 10, 20), outside = square(500, 500, 20);
    const Polygons polys = clip_polygons_by_bbox(Polygons{ outside, inside, outside }, box);
    ASSERT_EQ(polys.size(), 1u);
    EXPECT_EQ(polys[0].points, inside.points);

    const ExPolygon island(square(-50, -50, 1000), { reversed(square(10, 10, 20)), reversed(square(500, 500, 20)) });
    const Polygons flat = clip_polygons_by_bbox(island, box, false);
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_TRUE(flat[1].is_clockwise());
    EXPECT_EQ(clip_polygons_by_bbox(ExPolygons{ island, ExPolygon(outside) }, box, false).size(), 2u);
}
