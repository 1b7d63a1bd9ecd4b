#include "arrange/InstanceArrangeItem.hpp"
#include "arrange/NestItem.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "model/ModelTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::arrangement;

namespace {

DynamicPrintConfig config_of(const std::vector<std::pair<const char *, const char *>> &values)
{
    DynamicPrintConfig        config;
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    for (const auto &[key, value] : values)
        config.set_from_text(key, value, context);
    return config;
}

TEST(InstanceArrangeItem, CarriesPlacementTemperaturesAndObjectFacts)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model, 20., 10., 7.);
    object->name        = "bracket";
    object->config.set("extruder", 2);
    ModelInstance *instance = object->instances[0];
    instance->set_offset(Vec3d(30., 40., 0.));
    instance->transformation.set_rotation_angle(2, 0.5);

    const DynamicPrintConfig config = config_of({
        { "curr_bed_type", "High Temp Plate" },
        { "hot_plate_temp", "60,70" },
        { "hot_plate_temp_initial_layer", "65,75" },
        { "nozzle_temperature", "200,210" },
        { "nozzle_temperature_initial_layer", "205,215" },
        { "temperature_vitrification", "50,60" },
        { "filament_type", "PLA;ABS" },
        { "enable_support", "1" },
        { "support_type", "tree(auto)" },
    });
    const ArrangePolygon item = get_instance_arrange_poly(instance, config);
    EXPECT_EQ(item.translation, Point(scaled(30.), scaled(40.)));
    EXPECT_NEAR(item.rotation, 0.5, 1e-9);
    EXPECT_EQ(item.bed_idx, 0);
    EXPECT_EQ(item.extrude_ids, (std::vector<int>{ 2 }));
    // Filament 2 is entry 1 of every list.
    EXPECT_EQ(item.bed_temp, 70);
    EXPECT_EQ(item.first_bed_temp, 75);
    EXPECT_EQ(item.print_temp, 210);
    EXPECT_EQ(item.first_print_temp, 215);
    EXPECT_EQ(item.vitrification_temp, 60);
    EXPECT_EQ(item.filament_temp_type, 0);
    EXPECT_EQ(item.extra_clearance, 24.);
    EXPECT_TRUE(item.uses_tree_supports);
    EXPECT_NEAR(item.height, 7., 1e-6);
    EXPECT_EQ(item.name, "bracket");

    // An extruder beyond the lists takes their first entries; the default plate has no bed temperatures.
    object->config.set("extruder", 5);
    const ArrangePolygon beyond = get_instance_arrange_poly(
        instance, config_of({ { "curr_bed_type", "Default Plate" }, { "nozzle_temperature", "200,210" },
                              { "enable_support", "1" }, { "support_type", "normal(manual)" } }));
    EXPECT_EQ(beyond.print_temp, 200);
    EXPECT_EQ(beyond.bed_temp, 0);
    EXPECT_EQ(beyond.first_bed_temp, 0);
    EXPECT_EQ(beyond.filament_temp_type, -1);
    EXPECT_EQ(beyond.extra_clearance, 6.);
    EXPECT_FALSE(beyond.uses_tree_supports);
}

TEST(InstanceArrangeItem, CombinedTemperatureClass)
{
    const std::pair<std::set<int>, int> cases[] = {
        { { 0, 1 }, 2 }, { { 1 }, 1 }, { { 0, 2 }, 0 }, { { 3 }, 2 }, { {}, 2 },
    };
    for (const auto &[classes, expected] : cases)
        EXPECT_EQ(combined_temperature_class(classes), expected);
}

TEST(InstanceArrangeItem, SetterWritesPlacedItemsOnly)
{
    Model        model;
    ModelObject *object   = test::add_cube_object(model);
    ModelInstance *instance = object->instances[0];
    instance->set_offset(Vec3d(1., 2., 3.));
    ArrangePolygon item = get_arrange_poly(instance, DynamicPrintConfig());

    item.translation = Point(scaled(50.), scaled(60.));
    item.rotation    = 1.;
    item.item_id     = 4;
    item.bed_idx     = -1;
    item.setter(item);
    EXPECT_EQ(instance->get_offset(), Vec3d(1., 2., 3.));

    item.bed_idx = 0;
    item.setter(item);
    EXPECT_TRUE(instance->get_offset().isApprox(Vec3d(50., 60., 3.)));
    EXPECT_NEAR(instance->get_rotation(2), 1., 1e-9);
    EXPECT_EQ(instance->arrange_order, 4);
}

TEST(InstanceArrangeItem, NestingItemTakesTheClockwiseContourOnly)
{
    ArrangePolygon item;
    item.poly = ExPolygon(Polygon{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } });
    item.poly.holes.push_back(Polygon{ { 10, 10 }, { 10, 20 }, { 20, 20 } });
    item.first_bed_temp = 55;
    std::vector<libnest2d::Item> items;
    libnest2d::add_nesting_item(item, items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_LT(items[0].raw_shape().contour.area(), 0.);
    EXPECT_TRUE(items[0].raw_shape().holes.empty());
    EXPECT_EQ(items[0].bed_temp, 55.);

    item.poly = ExPolygon(Polygon{ { 0, 0 }, { 100, 0 } });
    libnest2d::add_nesting_item(item, items);
    EXPECT_EQ(items.size(), 1u);
}

} // namespace
