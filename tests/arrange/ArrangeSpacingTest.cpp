#include "arrange/ArrangeSpacing.hpp"
#include "config/DynamicPrintConfig.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;
using namespace Zintra::arrangement;

namespace {

DynamicPrintConfig bed_config(const std::vector<std::pair<const char *, const char *>> &values = {})
{
    DynamicPrintConfig        config;
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    config.set_from_text("printable_area", "0x0,256x0,256x256,0x256", context);
    for (const auto &[key, value] : values)
        config.set_from_text(key, value, context);
    return config;
}

ArrangePolygon rectangle_item(double w_mm, double h_mm, double brim = 1.)
{
    ArrangePolygon item;
    const coord_t  w = scaled(w_mm), h = scaled(h_mm);
    item.poly            = ExPolygon(Polygon{ { 0, 0 }, { w, 0 }, { w, h }, { 0, h } });
    item.extra_clearance = brim;
    return item;
}

TEST(ArrangeSpacing, SkirtDistanceAndSequentialClearanceInTheShrink)
{
    ArrangeParams plain;
    plain.update_distance_from_config(bed_config({ { "skirt_distance", "3" } }), {});
    EXPECT_EQ(plain.brim_skirt_distance, 0.f);
    EXPECT_EQ(plain.bed_shrink_x, 1.f);

    ArrangeParams skirt;
    skirt.update_distance_from_config(
        bed_config({ { "skirt_height", "1" }, { "skirt_loops", "2" }, { "skirt_distance", "3" } }), {});
    EXPECT_EQ(skirt.brim_skirt_distance, 3.f);
    EXPECT_EQ(skirt.bed_shrink_x, 4.f);
    EXPECT_EQ(skirt.bed_shrink_y, 4.f);

    ArrangeParams sequential;
    sequential.is_seq_print     = true;
    sequential.clearance_radius = 40.f;
    sequential.bed_shrink_x = sequential.bed_shrink_y = 5.f;
    sequential.update_distance_from_config(bed_config({ { "draft_shield", "enabled" }, { "skirt_distance", "2" } }), {});
    EXPECT_EQ(sequential.bed_shrink_x, -13.f);
    EXPECT_EQ(sequential.bed_shrink_y, -13.f);
}

TEST(ArrangeSpacing, SelectedItemsInflation)
{
    const DynamicPrintConfig config = bed_config();
    {
        ArrangeParams params;
        params.min_obj_distance = 3000001;
        ArrangePolygons items   = { rectangle_item(10., 10.) };
        update_selected_items_inflation(items, config, params);
        EXPECT_EQ(items[0].inflation, 1500000);
    }
    {
        ArrangeParams params;
        params.is_seq_print         = true;
        params.objects_below_nozzle = true;
        params.object_margin        = 0.5f;
        ArrangePolygons items       = { rectangle_item(10., 10.) };
        update_selected_items_inflation(items, config, params);
        EXPECT_EQ(params.min_obj_distance, 2001000);
        EXPECT_EQ(items[0].inflation, 1000500);
    }
    {
        // One tree-supported item gives every item half of the widest brim.
        ArrangeParams   params;
        ArrangePolygons items = { rectangle_item(10., 10., 1.), rectangle_item(10., 10., 24.) };
        items[1].uses_tree_supports = true;
        update_selected_items_inflation(items, config, params);
        EXPECT_EQ(items[0].inflation, scaled(12.));
        EXPECT_EQ(items[1].inflation, scaled(12.));
    }
    {
        // Clamped by the room left on the 254 mm shrunk bed; an item as large as the bed is not.
        ArrangeParams   params;
        ArrangePolygons items = { rectangle_item(250., 100., 24.), rectangle_item(254., 10., 24.) };
        update_selected_items_inflation(items, config, params);
        EXPECT_EQ(items[0].inflation, (scaled(4.) - 5) / 2);
        EXPECT_EQ(items[1].inflation, scaled(24.));
    }
}

TEST(ArrangeSpacing, RegionsAndFixedItemsInflation)
{
    ArrangePolygon calibration = rectangle_item(20., 20.);
    calibration.is_virtual = calibration.is_extrusion_cali_region = true;
    ArrangePolygon excluded    = rectangle_item(20., 20.);
    excluded.is_virtual        = true;
    ArrangePolygon fixed       = rectangle_item(20., 20., 6.);

    ArrangeParams   params;
    ArrangePolygons items = { calibration, excluded, fixed };
    update_items_inflation(items, bed_config(), params);
    EXPECT_EQ(items[0].inflation, 0);
    EXPECT_EQ(items[1].inflation, scaled(1.));
    EXPECT_EQ(items[2].inflation, scaled(6.));

    params.is_seq_print     = true;
    params.clearance_radius = 10.f;
    params.bed_shrink_y     = 2.f;
    params.min_obj_distance = 4000000;
    items                   = { excluded, fixed };
    update_items_inflation(items, bed_config(), params);
    EXPECT_EQ(items[0].inflation, scaled(7.));
    EXPECT_EQ(items[0].translation, Point(scaled(1.), scaled(2.)));
    EXPECT_EQ(items[1].inflation, 2000000);
    EXPECT_EQ(items[1].translation, Point(0, 0));
}

TEST(ArrangeSpacing, LongItemsTurnAlongY)
{
    ArrangeParams params;
    ArrangePolygons items = { rectangle_item(100., 5.), rectangle_item(10., 9.), rectangle_item(5., 100.) };
    items.push_back(ArrangePolygon());
    update_selected_items_inflation(items, bed_config(), params);
    align_items_to_y_axis(items, bed_config(), params);
    EXPECT_EQ(items[0].rotation, 0.);

    params.align_to_y_axis = true;
    align_items_to_y_axis(items, bed_config(), params);
    EXPECT_NEAR(std::abs(items[0].rotation), std::numbers::pi / 2., 1e-9);
    EXPECT_EQ(items[1].rotation, 0.);
    EXPECT_NEAR(items[2].rotation, 0., 1e-9);
    EXPECT_EQ(items[3].rotation, 0.);
}

} // namespace
