#include "geometry/JoinSegments.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(EndPointGrid, CellCoversTwiceTheRadius)
{
    struct Case { double tolerance; coord_t cell; };
    const Case cases[] = { { 0.5, 8 }, { 10., 32 }, { 100.9, 256 }, { 1000., 2048 }, { 20000., 65536 }, { -7., 8 } };
    for (const Case &c : cases)
        EXPECT_EQ(EndPointGrid(c.tolerance).cell_size(), c.cell) << c.tolerance;
    // Beyond the small-radius rule the cell still spans the search diameter.
    for (double tolerance : { 1610612736., 1e12, 1e30 })
        EXPECT_GE(double(EndPointGrid(tolerance).cell_size()), std::min(2. * tolerance, 2. * double(coord_t(1) << 60)));
}

TEST(EndPointGrid, FindsTheNearestEntryWithinTheRadius)
{
    const Lines  segments{ Line(Point(0, 0), Point(100, 0)), Line(Point(105, 3), Point(200, 0)), Line(Point(96, -1), Point(96, -50)) };
    EndPointGrid grid(10.);
    for (const Line &l : segments) {
        grid.insert({ &l, true });
        grid.insert({ &l, false });
    }
    // Across cell borders: the grid corner nearest (100, 0) is (96, 0) at cell size 32.
    auto found = grid.find(Point(100, 0));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->entry.segment, &segments[0]);
    grid.erase(&segments[0], false);
    found = grid.find(Point(100, 0));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->entry.segment, &segments[2]);
    EXPECT_TRUE(found->entry.is_start);
    EXPECT_EQ(found->distance_squared, 17.);
    grid.erase(&segments[2], true);
    grid.erase(&segments[2], true); // absent: nothing happens
    found = grid.find(Point(100, 0));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->entry.other_point(), Point(200, 0));
    // Exactly at the radius is outside it.
    EXPECT_FALSE(grid.find(Point(105, 13)));
    EXPECT_FALSE(grid.find(Point(1000, 1000)));
}

TEST(JoinSegmentsIntoPolylines, Cases)
{
    struct Case { const char *name; Lines segments; double tolerance; std::vector<Points> polylines; };
    const Case cases[] = {
        { "empty", {}, 5., {} },
        { "single", { Line(Point(0, 0), Point(10, 0)) }, 5., { { Point(0, 0), Point(10, 0) } } },
        { "tolerance below one unit", { Line(Point(0, 0), Point(10, 0)), Line(Point(10, 0), Point(20, 0)) }, 0.9,
          { { Point(0, 0), Point(10, 0) }, { Point(10, 0), Point(20, 0) } } },
        { "negative tolerance", { Line(Point(0, 0), Point(10, 0)), Line(Point(10, 0), Point(20, 0)) }, -5.,
          { { Point(0, 0), Point(10, 0) }, { Point(10, 0), Point(20, 0) } } },
        { "corner at the truncated midpoint", { Line(Point(0, 0), Point(10, 0)), Line(Point(11, 0), Point(20, 0)) }, 5.,
          { { Point(0, 0), Point(10, 0), Point(20, 0) } } },
        { "taken through its end", { Line(Point(0, 0), Point(10, 0)), Line(Point(20, 0), Point(11, 0)) }, 5.,
          { { Point(0, 0), Point(10, 0), Point(20, 0) } } },
        { "nearest end wins", { Line(Point(0, 0), Point(10, 0)), Line(Point(12, 0), Point(20, 0)), Line(Point(11, 1), Point(11, 10)) }, 5.,
          { { Point(0, 0), Point(10, 0), Point(11, 10) }, { Point(12, 0), Point(20, 0) } } },
        { "grown at both ends in the seed's direction",
          { Line(Point(10, 0), Point(20, 0)), Line(Point(-10, 0), Point(9, 1)), Line(Point(30, 0), Point(21, 0)) }, 3.,
          { { Point(-10, 0), Point(9, 0), Point(20, 0), Point(30, 0) } } },
        { "negative coordinates", { Line(Point(-20, -20), Point(-10, -10)), Line(Point(-9, -10), Point(0, 0)) }, 2.,
          { { Point(-20, -20), Point(-9, -10), Point(0, 0) } } },
        { "tolerance beyond the small-radius cells", { Line(Point(0, 0), Point(10, 0)), Line(Point(3000000010, 0), Point(3000000020, 0)) }, 4e9,
          { { Point(0, 0), Point(1500000010, 0), Point(3000000020, 0) } } },
        { "too far apart", { Line(Point(0, 0), Point(10, 0)), Line(Point(15, 0), Point(20, 0)) }, 5.,
          { { Point(0, 0), Point(10, 0) }, { Point(15, 0), Point(20, 0) } } },
    };
    for (const Case &c : cases) {
        const Polylines out = join_segments_into_polylines(c.segments, c.tolerance);
        ASSERT_EQ(out.size(), c.polylines.size()) << c.name;
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i].points, c.polylines[i]) << c.name;
    }
}
