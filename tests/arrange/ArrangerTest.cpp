#include "arrange/Arrange.hpp"
#include "arrange/Arranger.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace Zintra;
using namespace Zintra::arrangement;
using libnest2d::Alignment;
using libnest2d::Box;
using libnest2d::Item;

namespace {

Item square(coord_t side, std::vector<int> extruders = { 1 })
{
    Item item(ExPolygon(Polygon{ { 0, 0 }, { side, 0 }, { side, side }, { 0, side } }));
    item.extruder_ids = std::move(extruders);
    return item;
}

} // namespace

TEST(ArrangerOrder, PriorityTemperatureHeightFilamentArea)
{
    ArrangeParams plain, sequential;
    sequential.is_seq_print = true;
    Item small = square(10), large = square(20);
    EXPECT_TRUE(item_order(large, small, plain));
    EXPECT_FALSE(item_order(small, large, plain));
    small.priority = 1;
    EXPECT_TRUE(item_order(small, large, plain));
    small.priority = 0;
    small.bed_temp = 60.;
    EXPECT_TRUE(item_order(small, large, plain));
    small.bed_temp = 0.;
    small.height   = 5.;
    large.height   = 10.;
    EXPECT_TRUE(item_order(small, large, sequential));
    Item second = square(30, { 2 }), first = square(10, { 1, 3 }), none = square(40, {});
    EXPECT_TRUE(item_order(first, second, plain));
    EXPECT_TRUE(item_order(second, none, plain));
    EXPECT_FALSE(item_order(none, second, plain));
    // Lists that differ only after the first filament fall back to the area.
    Item a = square(10, { 1 }), b = square(20, { 1, 3 }), c = square(30, { 1, 3 });
    EXPECT_TRUE(item_order(b, a, plain));
    EXPECT_TRUE(item_order(c, b, plain));
    EXPECT_TRUE(item_order(c, a, plain));
}

TEST(ArrangerConfig, AlignmentRotationsAccuracyAndRegions)
{
    ArrangeParams params;
    params.accuracy = 3.f;
    ArrangePolygon region;
    region.poly     = ExPolygon(Polygon{ { 0, 0 }, { 1000, 0 }, { 1000, 1000 }, { 0, 1000 } });
    params.excluded_regions.push_back(region);
    libnest2d::placers::NfpPConfig config;
    fill_config(config, params);
    EXPECT_EQ(config.start_alignment, Alignment::TOP_RIGHT);
    EXPECT_EQ(config.alignment, Alignment::CENTER);
    EXPECT_EQ(config.rotations.size(), 1u);
    EXPECT_EQ(config.accuracy, 1.f);
    ASSERT_EQ(config.excluded_regions.size(), 1u);
    EXPECT_TRUE(config.excluded_regions[0].is_fixed);
    EXPECT_EQ(config.excluded_regions[0].inflation(), -200);

    params.is_seq_print    = true;
    params.do_final_align  = false;
    params.allow_rotations = true;
    params.accuracy        = std::numeric_limits<float>::quiet_NaN();
    libnest2d::placers::NfpPConfig seq;
    fill_config(seq, params);
    EXPECT_EQ(seq.start_alignment, Alignment::BOTTOM_LEFT);
    EXPECT_EQ(seq.alignment, Alignment::DONT_ALIGN);
    EXPECT_EQ(seq.rotations.size(), 4u);
    EXPECT_DOUBLE_EQ(double(seq.rotations[3]), 3. * std::numbers::pi / 4.);
    EXPECT_EQ(seq.accuracy, 0.f);
}

TEST(ArrangerScore, FixedOverfitAndBoxCap)
{
    const Box bed({ 0, 0 }, { 100, 100 });
    EXPECT_EQ(fixed_overfit({ Box({ 10, 10 }, { 50, 50 }), 0.5 }, bed), 0.5);
    EXPECT_EQ(fixed_overfit({ Box({ 0, 0 }, { 101, 100 }), 0.5 }, bed), 100.5);
    // An infinite bed's box: the area difference stays exact.
    const Box infinite = std::get<Box>(classify_bed({}));
    EXPECT_EQ(fixed_overfit({ Box({ 0, 0 }, { 10, 10 }), 1. }, infinite), 1.);

    EXPECT_TRUE(temperature_classes_compatible({ 0, 2, 3 }));
    EXPECT_FALSE(temperature_classes_compatible({ 1, 0 }));
    EXPECT_EQ(objective_reference(bed, Alignment::CENTER), Point(50, 50));
    EXPECT_EQ(objective_reference(bed, Alignment::TOP_RIGHT), Point(100, 100));
    EXPECT_EQ(objective_reference(libnest2d::Circle{ { 0, 0 }, 10. }, Alignment::TOP_RIGHT), Point(-10, -10));
}

TEST(ArrangerScore, SeparatesIncompatibleFilamentsAndExtruders)
{
    ArrangeParams params;
    params.progress                            = nullptr;
    params.allow_multi_materials_on_same_plate = false;
    params.accuracy                            = 0.65f;
    ArrangePolygons items;
    for (int i = 0; i < 4; ++i) {
        ArrangePolygon item;
        const coord_t  s = scaled(20.);
        item.poly        = ExPolygon(Polygon{ { 0, 0 }, { s, 0 }, { s, s }, { 0, s } });
        item.bed_idx     = 0;
        item.extrude_ids = { i % 2 + 1 };
        item.filament_temp_type = i % 2;
        items.push_back(item);
    }
    arrange(items, {}, { { 0, 0 }, { scaled(200.), 0 }, { scaled(200.), scaled(200.) }, { 0, scaled(200.) } }, params);
    for (const ArrangePolygon &item : items)
        EXPECT_EQ(item.bed_idx, item.extrude_ids.front() - 1);
}
