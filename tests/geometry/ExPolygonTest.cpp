#include "geometry/ExPolygon.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

// A 10 x 10 island with a clockwise 4 x 4 hole in the middle.
ExPolygon framed()
{
    return ExPolygon(Polygon{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } }, Polygons{ Polygon{ { 3, 3 }, { 3, 7 }, { 7, 7 }, { 7, 3 } } });
}

} // namespace

TEST(ExPolygon, AreaAndLines)
{
    const ExPolygon ex = framed();
    EXPECT_EQ(ex.area(), 84.);
    const Lines lines = ex.lines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], Line(Point(0, 10), Point(0, 0)));
    EXPECT_EQ(lines[4], Line(Point(3, 3), Point(3, 7)));
    EXPECT_EQ(lines[7], Line(Point(7, 3), Point(3, 3)));
    EXPECT_EQ(to_lines(ExPolygons{ ex, ExPolygon(Polygon{ { 20, 0 }, { 30, 0 }, { 30, 10 } }) }).size(), 11u);
}

TEST(ExPolygon, Contains)
{
    const ExPolygon ex = framed();
    struct Case
    {
        Point p;
        bool  border_result;
        bool  expected;
    };
    const Case cases[] = {
        { { 1, 1 }, false, true },   { { 5, 5 }, true, false },    // inside the hole
        { { 0, 5 }, true, true },    { { 0, 5 }, false, false },   // on the contour
        { { 3, 5 }, true, true },    { { 3, 5 }, false, false },   // on the hole's border
        { { 11, 5 }, true, false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ex.contains(c.p, c.border_result), c.expected) << c.p.x << "," << c.p.y << " " << c.border_result;
}

TEST(ExPolygon, Boxes)
{
    const ExPolygon ex = framed();
    EXPECT_EQ(get_bounding_box(ex).max, Point(10, 10));
    EXPECT_FALSE(get_bounding_box(ExPolygons{}).defined);
    const BoundingBox both = get_bounding_box(ExPolygons{ ExPolygon(), ex, ExPolygon(Polygon{ { 20, 20 }, { 30, 20 }, { 30, 25 } }) });
    EXPECT_EQ(both.min, Point(0, 0));
    EXPECT_EQ(both.max, Point(30, 25));
}

TEST(ExPolygon, ListContains)
{
    const ExPolygons islands{ framed(), ExPolygon(Polygon{ { 20, 0 }, { 30, 0 }, { 30, 10 }, { 20, 10 } }) };
    EXPECT_FALSE(contains(ExPolygons{}, Point(1, 1)));
    EXPECT_FALSE(contains(ExPolygons{ framed() }, Point(5, 5)));  // in the hole
    EXPECT_TRUE(contains(ExPolygons{ framed() }, Point(3, 5)));   // on the hole's border
    EXPECT_TRUE(contains(islands, Point(25, 5)));
    EXPECT_FALSE(contains(islands, Point(15, 5)));
}
