#include "geometry/ElephantFootCompensation.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

Point mm(double x, double y) { return Point(scaled(x), scaled(y)); }

Polygon rectangle(double x0, double y0, double x1, double y1) { return Polygon{ mm(x0, y0), mm(x1, y0), mm(x1, y1), mm(x0, y1) }; }

Polygon reversed(Polygon polygon)
{
    std::reverse(polygon.points.begin(), polygon.points.end());
    return polygon;
}

double width_mm(const BoundingBox &box) { return double(box.max.x - box.min.x) * mm_per_unit; }

} // namespace

TEST(ElephantFootCompensation, ResamplingStartsWithTheClosingEdgeAndAccumulatesArcLength)
{
    const Points square{ mm(0, 0), mm(1, 0), mm(1, 1), mm(0, 1) };
    std::vector<ResampledPoint> records;
    const Points points = resample_outline(square, 0.5 / mm_per_unit, records);
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[0], mm(0, 0.5));
    EXPECT_TRUE(records[0].interpolated);
    EXPECT_EQ(points[1], mm(0, 0));
    EXPECT_FALSE(records[1].interpolated);
    EXPECT_EQ(records[1].source_index, 0u);
    EXPECT_NEAR(records.back().arc_position * mm_per_unit, 4., 1e-9);
    EXPECT_EQ(records.back().source_index, 3u);

    EXPECT_TRUE(resample_outline({ mm(0, 0), mm(1, 0) }, 1e5, records).empty());
    EXPECT_TRUE(records.empty());
}

TEST(ElephantFootCompensation, WideIslandShrinksByTheFullAmountAndItsHoleGrows)
{
    const ExPolygon island(rectangle(0, 0, 10, 10), { reversed(rectangle(3.5, 3.5, 6.5, 6.5)) });
    const ExPolygons out = compensate_elephant_foot(ExPolygons{ island }, 0.8, 0.2);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(width_mm(out[0].contour.bounding_box()), 9.6, 0.02);
    ASSERT_EQ(out[0].holes.size(), 1u);
    EXPECT_NEAR(width_mm(out[0].holes[0].bounding_box()), 3.4, 0.02);
}

TEST(ElephantFootCompensation, ThinRibKeepsItsWidthWhileTheBaseShrinks)
{
    // A 10 mm base with a 0.3 mm rib on top, narrower than the 0.8 mm minimum width.
    const ExPolygon island(Polygon{ mm(0, 0), mm(10, 0), mm(10, 10), mm(5.15, 10), mm(5.15, 15), mm(4.85, 15), mm(4.85, 10),
                                    mm(0, 10) });
    const ExPolygon out = compensate_elephant_foot(island, 0.8 / mm_per_unit, 0.2 / mm_per_unit);
    EXPECT_TRUE(out.contains(mm(4.86, 12.5), false));
    EXPECT_TRUE(out.contains(mm(5.14, 12.5), false));
    EXPECT_FALSE(out.contains(mm(0.1, 5), true));
    EXPECT_FALSE(out.contains(mm(5, 0.1), true));
}

TEST(ElephantFootCompensation, SmallIslandsAndZeroCompensationKeepTheirOutline)
{
    // Narrower than twice the compensation plus the minimum width and 100 units.
    const ExPolygon small(rectangle(0, 0, 1.2, 5));
    EXPECT_EQ(compensate_elephant_foot(small, 0.8 / mm_per_unit, 0.2 / mm_per_unit).contour.points, small.contour.points);

    const ExPolygon square(rectangle(0, 0, 10, 10));
    const ExPolygon same = compensate_elephant_foot(square, 0.8 / mm_per_unit, 0.);
    EXPECT_NEAR(same.area(), square.area(), square.area() * 1e-6);
    // Neither a width nor a compensation: nothing to measure, the island stays.
    EXPECT_EQ(compensate_elephant_foot(square, 0., 0.).contour.points, square.contour.points);
    EXPECT_EQ(compensate_elephant_foot(square, -1., 0.).contour.points, square.contour.points);
}
