#include "config/DynamicPrintConfig.hpp"
#include "config/PrintBedOutline.hpp"
#include "config/PrintConfig.hpp"


#include <gtest/gtest.h>

#include <algorithm>

using namespace Zintra;

namespace {

TEST(ToScaledPoints, TruncatesTowardZero)
{
    EXPECT_EQ(to_scaled_points({Vec2d(0.5, -0.25), Vec2d(0.0000019, -0.0000019)}),
              (Points{Point(500000, -250000), Point(1, -1)}));
    EXPECT_TRUE(to_scaled_points({}).empty());
}

PrintConfig bed_config(Pointfs area, Pointfs excluded)
{
    PrintConfig config;
    config.printable_area.values   = std::move(area);
    config.bed_exclude_area.values = std::move(excluded);
    return config;
}

// The vertices regardless of the starting one.
Points sorted_points(Points points)
{
    std::sort(points.begin(), points.end());
    return points;
}

const Pointfs square_bed = {Vec2d(0, 0), Vec2d(200, 0), Vec2d(200, 200), Vec2d(0, 200)};

TEST(PrintableBedPolygon, RectangleWithoutExclusionIsTheBed)
{
    const Polygon bed = printable_bed_polygon(bed_config(square_bed, {}));
    EXPECT_EQ(sorted_points(bed.points), sorted_points(to_scaled_points(square_bed)));
    EXPECT_GT(bed.area(), 0.);
}

TEST(PrintableBedPolygon, CornerExclusionCutsTheBedAndALeftoverPointIsIgnored)
{
    const Polygon bed = printable_bed_polygon(
        bed_config(square_bed, {Vec2d(0, 0), Vec2d(50, 0), Vec2d(50, 50), Vec2d(0, 50), Vec2d(150, 150)}));
    EXPECT_NEAR(std::abs(bed.area()), (200. * 200. - 50. * 50.) / (mm_per_unit * mm_per_unit), 1e6);
    EXPECT_EQ(bed.points.size(), 6u);
    EXPECT_FALSE(bed.contains(Point(scaled(25.), scaled(25.)), false));
    EXPECT_TRUE(bed.contains(Point(scaled(150.), scaled(150.)), false));
}

TEST(PrintableBedPolygon, CustomOutline)
{
    // An L-shaped bed with a strip cut off its long arm.
    const Pointfs l_shape = {Vec2d(0, 0), Vec2d(300, 0), Vec2d(300, 100), Vec2d(100, 100), Vec2d(100, 250),
                             Vec2d(0, 250)};
    const Polygon bed =
        printable_bed_polygon(bed_config(l_shape, {Vec2d(250, -10), Vec2d(310, -10), Vec2d(310, 110), Vec2d(250, 110)}));
    const BoundingBox box = bed.bounding_box();
    EXPECT_EQ(box.max.x, scaled(250.));
    EXPECT_EQ(box.max.y, scaled(250.));
    EXPECT_NEAR(std::abs(bed.area()), (250. * 100. + 100. * 150.) / (mm_per_unit * mm_per_unit), 1e6);
}

TEST(PrintableBedPolygon, ExclusionCoveringTheBedLeavesItUnchanged)
{
    const Polygon bed = printable_bed_polygon(
        bed_config(square_bed, {Vec2d(-10, -10), Vec2d(210, -10), Vec2d(210, 210), Vec2d(-10, 210)}));
    EXPECT_EQ(bed.points, to_scaled_points(square_bed));
}

TEST(BedOutlinePoints, AreaThenCenterThenNothing)
{
    DynamicPrintConfig config;
    EXPECT_TRUE(bed_outline_points(config).empty());
    config.set_key_value("center", std::make_unique<ConfigOptionPoint>(Vec2d(100, 50)));
    EXPECT_EQ(bed_outline_points(config), (Points{Point(scaled(100.), scaled(50.))}));
    config.set_key_value("printable_area", std::make_unique<ConfigOptionPoints>(square_bed));
    EXPECT_EQ(bed_outline_points(config), to_scaled_points(square_bed));
    EXPECT_EQ(bed_outline_points(bed_config(square_bed, {})), to_scaled_points(square_bed));
    SLAPrinterConfig resin;
    resin.printable_area.values = square_bed;
    EXPECT_EQ(bed_outline_points(resin), to_scaled_points(square_bed));
}

TEST(MinimumObjectGap, ClearanceCountsOnlyWhenPrintingByObject)
{
    DynamicPrintConfig config;
    EXPECT_EQ(minimum_object_gap(config), 0.);
    config.load_key_values({{"extruder_clearance_radius", "40"}, {"print_sequence", "by layer"}},
                           SubstitutionRule::Reject);
    EXPECT_EQ(minimum_object_gap(config), 6.);
    config.load_key_values({{"print_sequence", "by object"}}, SubstitutionRule::Reject);
    EXPECT_EQ(minimum_object_gap(config), 40.);
    config.load_key_values({{"extruder_clearance_radius", "5"}}, SubstitutionRule::Reject);
    EXPECT_EQ(minimum_object_gap(config), 6.);
    EXPECT_EQ(config.option_keys().size(), 2u);

    DynamicPrintConfig resin;
    resin.load_key_values({{"printer_technology", "SLA"}}, SubstitutionRule::Reject);
    EXPECT_EQ(minimum_object_gap(resin), 6.);
}

} // namespace
