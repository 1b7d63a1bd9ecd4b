#include "ModelTestUtils.hpp"
#include "config/PrintConfig.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

// The tables are process-wide: every test starts from a known state and leaves the old one behind.
class ModelTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved_extruders = Model::extruder_params;
        saved_speeds    = Model::print_speed_table;
        Model::print_speed_table = PrintSpeedTable();
    }
    void TearDown() override
    {
        Model::extruder_params   = saved_extruders;
        Model::print_speed_table = saved_speeds;
    }

    static DynamicPrintConfig config_of(const std::vector<std::pair<const char *, const char *>> &values)
    {
        DynamicPrintConfig        config;
        ConfigSubstitutionContext context(SubstitutionRule::Reject);
        for (const auto &[key, text] : values)
            config.set_from_text(key, text, context);
        return config;
    }

    std::map<uint64_t, ExtruderFilamentInfo> saved_extruders;
    PrintSpeedTable                          saved_speeds;
};

TEST_F(ModelTables, ExtruderParamsRepeatExtruderOneUnderKeyZero)
{
    Model::set_extruder_params(config_of({ { "filament_type", "PLA;TPU" }, { "nozzle_temperature", "220" } }), 2);
    ASSERT_EQ(Model::extruder_params.size(), 3u);
    for (uint64_t key : { 0u, 1u }) {
        EXPECT_EQ(Model::extruder_params[key].filament_type, "PLA");
        EXPECT_EQ(Model::extruder_params[key].bed_temperature, 35);
        EXPECT_EQ(Model::extruder_params[key].nozzle_temperature, 220.);
    }
    EXPECT_EQ(Model::extruder_params[2].filament_type, "TPU");
    EXPECT_EQ(Model::extruder_params[2].nozzle_temperature, 220.);

    Model::set_extruder_params(DynamicPrintConfig(), 1);
    EXPECT_EQ(Model::extruder_params[1].filament_type, "");
    EXPECT_EQ(Model::extruder_params[1].nozzle_temperature, 0.);
    Model::set_extruder_params(DynamicPrintConfig(), 0);
    EXPECT_TRUE(Model::extruder_params.empty());
}

TEST_F(ModelTables, SpeedTableMaximumAndBedWithExclusion)
{
    PrintConfig print_config;
    // Seven points: one exclusion square in a corner, the last three dropped.
    print_config.bed_exclude_area.values = { Vec2d(0, 0), Vec2d(50, 0), Vec2d(50, 50), Vec2d(0, 50),
                                             Vec2d(100, 100), Vec2d(150, 100), Vec2d(150, 150) };
    Model::set_print_speed_table(config_of({ { "inner_wall_speed", "60" }, { "support_speed", "150" },
                                             { "printable_area", "0x0,200x0,200x200,0x200" } }),
                                 print_config);
    const PrintSpeedTable &table = Model::print_speed_table;
    EXPECT_EQ(table.inner_wall_speed, 60.);
    EXPECT_EQ(table.support_speed, 150.);
    EXPECT_EQ(table.max_speed, 150.);
    EXPECT_EQ(table.small_perimeter_speed, 0.);
    EXPECT_DOUBLE_EQ(std::abs(table.bed_poly.area()), scaled(200.) * double(scaled(200.)) - scaled(50.) * double(scaled(50.)));

    // An exclusion over the whole bed leaves no usable outline.
    print_config.bed_exclude_area.values = { Vec2d(-1, -1), Vec2d(201, -1), Vec2d(201, 201), Vec2d(-1, 201) };
    Model::set_print_speed_table(config_of({ { "printable_area", "0x0,200x0,200x200,0x200" } }), print_config);
    EXPECT_TRUE(Model::print_speed_table.bed_poly.empty());
}

TEST_F(ModelTables, MaxPrintSpeedOfObjects)
{
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    object->config.clear();
    EXPECT_EQ(Model::max_print_speed(*object), 0.);

    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    object->config.set_deserialize("brim_width", "3", context);
    EXPECT_EQ(Model::max_print_speed(*object), 250.);

    Model::print_speed_table.inner_wall_speed = 50.;
    Model::print_speed_table.outer_wall_speed = 40.;
    object->config.set_deserialize("inner_wall_speed", "70", context);
    object->config.set_deserialize("outer_wall_speed", "10", context);
    // Overriding the inner wall speed to 100 scales the table's outer wall speed with it.
    ModelObject *scaled_outer = test::add_cube_object(model);
    scaled_outer->config.set_deserialize("inner_wall_speed", "60", context);
    Model::print_speed_table.inner_wall_speed = 100.;
    Model::print_speed_table.outer_wall_speed = 120.;
    EXPECT_DOUBLE_EQ(Model::max_print_speed(*scaled_outer), 72.);
    EXPECT_EQ(Model::max_print_speed(*object), 70.);

    // Without a table inner wall speed the outer wall speed keeps its table value.
    Model::print_speed_table.inner_wall_speed = 0.;
    Model::print_speed_table.outer_wall_speed = 90.;
    EXPECT_EQ(Model::max_print_speed(*scaled_outer), 90.);
}

TEST_F(ModelTables, ThermalLengthAndBedTemperatureFollowTheFilament)
{
    Model::set_extruder_params(config_of({ { "filament_type", "PC;pc;TPU;ABS" } }), 4);
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    ModelVolume *volume = object->volumes[0];
    const struct
    {
        int    extruder;
        double length;
    } cases[] = { { 1, 40. }, { 2, 200. }, { 3, 1000. }, { 4, 100. }, { 9, 200. } };
    for (const auto &c : cases) {
        volume->config.set("extruder", c.extruder);
        EXPECT_EQ(Model::thermal_length(*volume), c.length) << c.extruder;
    }
    EXPECT_EQ(Model::thermal_length(ModelVolumePtrs{}), 1250.);
    volume->config.set("extruder", 3);
    EXPECT_EQ(Model::thermal_length(ModelVolumePtrs{ volume, nullptr }), 1000.);
    EXPECT_EQ(Model::bed_temperature_of_volumes(ModelVolumePtrs{ volume }), 35.);
    volume->config.set("extruder", 9);
    EXPECT_EQ(Model::bed_temperature_of_volumes(ModelVolumePtrs{ volume }), 0.);
}

TEST_F(ModelTables, AdhesionCoefficientLastMatchDecides)
{
    Model::set_extruder_params(config_of({ { "filament_type", "PETG;TPU;PLA" } }), 3);
    Model        model;
    ModelObject *object = test::add_cube_object(model);
    ModelVolume *second = object->add_volume(test::cube_mesh(1, 1, 1));
    const struct
    {
        int    first, second;
        double expected;
    } cases[] = { { 1, 2, 0.5 }, { 2, 3, 0.5 }, { 2, 1, 2. }, { 3, 9, 1. } };
    for (const auto &c : cases) {
        object->volumes[0]->config.set("extruder", c.first);
        second->config.set("extruder", c.second);
        EXPECT_EQ(Model::adhesion_coefficient(object->volumes), c.expected) << c.first << " " << c.second;
    }
}

TEST_F(ModelTables, AutoBrimWidthOfASmallTallInstance)
{
    Model        model;
    ModelObject *object   = test::add_cube_object(model, 2., 2., 10.);
    ModelInstance *instance = object->instances[0];
    object->config.clear();
    // Slow table: the brim stays below 1.5 L and below 5 mm, so none.
    EXPECT_EQ(instance->auto_brim_width(1.), 0.);
    // Fast table: m reaches 20, the width is 1.5 L.
    Model::print_speed_table.max_speed = 100.;
    EXPECT_NEAR(instance->auto_brim_width(1.), 1.5 * std::sqrt(8.), 1e-9);

    // A flat footprint gives a defined width.
    ModelObject *wall  = test::add_cube_object(model, 10., 0., 10.);
    const double width = wall->instances[0]->auto_brim_width(1.);
    EXPECT_TRUE(std::isfinite(width));
    EXPECT_GE(width, 0.);
}

} // namespace
} // namespace Zintra
