#include "gcode/CoolingBuffer.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

namespace {

PrintConfig cooling_config()
{
    PrintConfig config;
    config.gcode_flavor.value                         = gcfMarlinLegacy;
    config.travel_speed.value                         = 100;
    config.use_relative_e_distances.value             = false;
    config.auxiliary_fan.value                        = false;
    config.slow_down_for_layer_cooling.values         = {true};
    config.slow_down_layer_time.values                = {10};
    config.slow_down_min_speed.values                 = {0};
    config.dont_slow_down_outer_wall.values           = {false};
    config.fan_min_speed.values                       = {20};
    config.fan_max_speed.values                       = {100};
    config.fan_cooling_layer_time.values              = {20};
    config.reduce_fan_stop_start_freq.values          = {false};
    config.close_fan_the_first_x_layers.values        = {1};
    config.full_fan_speed_layer.values                = {0};
    config.overhang_fan_speed.values                  = {100};
    config.support_material_interface_fan_speed.values = {-1};
    config.additional_cooling_fan_speed.values        = {0};
    return config;
}

std::string run(const PrintConfig &config, std::string text, size_t layer_id = 5, std::vector<unsigned int> ids = {0})
{
    CoolingBuffer buffer(config, "T", std::move(ids), Vec3d::Zero());
    return buffer.process_layer(std::move(text), layer_id, true);
}

// A 20 mm outer wall at 100 mm/s: 0.2 s, far below the 10 s minimum.
const std::string fast_wall = "G1 F6000;_EXTRUDE_SET_SPEED;_EXTERNAL_PERIMETER\n"
                              "G1 X10 Y0 E1\n"
                              "G1 X10 Y10 E2\n"
                              ";_EXTRUDE_END\n";

} // namespace

TEST(CoolingBuffer, SlowsAdjustableBlocksToTheMinimumLayerTime)
{
    struct Case
    {
        const char *name;
        float       min_speed;
        bool        keep_outer_wall;
        std::string expected;
    };
    const Case cases[] = {
        // Proportional stretch to 10.01 s: 20 mm in 10.01 s is F120; the fan runs at 99 %.
        {"no minimum speed", 0.f, false, "M106 S252\nG1 F120\nG1 X10 Y0 E1\nG1 X10 Y10 E2\n"},
        // The minimum speed is the limit even though the layer stays short.
        {"minimum speed", 10.f, false, "M106 S255\nG1 F600\nG1 X10 Y0 E1\nG1 X10 Y10 E2\n"},
        // The outer wall keeps its speed; its markers still go.
        {"outer wall kept", 0.f, true, "M106 S255\nG1 F6000\nG1 X10 Y0 E1\nG1 X10 Y10 E2\n"},
    };
    for (const Case &c : cases) {
        PrintConfig config                     = cooling_config();
        config.slow_down_min_speed.values       = {c.min_speed};
        config.dont_slow_down_outer_wall.values = {c.keep_outer_wall};
        EXPECT_EQ(run(config, fast_wall), c.expected) << c.name;
    }
}

TEST(CoolingBuffer, LongLayerKeepsFeedRatesAndDropsRepeatsAndTags)
{
    const std::string in = "G4 S30\n"
                           "G1 F3000\n"
                           "G1 X5 F3000 ; keep me\n"
                           "G1 F3000;_EXTRUDE_SET_SPEED\n"
                           "G1 X10 E1\n"
                           ";_EXTRUDE_END\n"
                           "G1 F4000;_WIPE\n"
                           "G1 X12 E-0.5\n"
                           ";_SUPP_INTERFACE_FAN_END\n"
                           " ;_EXTRUDE_END\n"
                           ";_SET_FAN_SPEED_CHANGING_LAYER\n";
    const std::string expected = "M106 S0\n"
                                 "G4 S30\n"
                                 "G1 F3000\n"
                                 "G1 X5 ; keep me\n"
                                 "G1 X10 E1\n"
                                 "G1 F4000\n"
                                 "G1 X12 E-0.5\n"
                                 ";_SUPP_INTERFACE_FAN_END\n"
                                 " ;_EXTRUDE_END\n"
                                 ";_SET_FAN_SPEED_CHANGING_LAYER\n";
    EXPECT_EQ(run(cooling_config(), in), expected);
}

TEST(CoolingBuffer, WipeIsNeverSlowedInASlowedLayer)
{
    const std::string in = fast_wall + "G1 F4800;_WIPE\nG1 X0 Y10 E-0.5\n";
    const std::string out = run(cooling_config(), in);
    EXPECT_NE(out.find("G1 F4800\n"), std::string::npos) << out;
    EXPECT_NE(out.find("G1 F"), out.find("G1 F6000")) << out;
    EXPECT_EQ(out.find(";_"), std::string::npos) << out;
}

TEST(CoolingBuffer, DwellsCountAndTwoExtrudersAreStretchedInTurn)
{
    PrintConfig config                 = cooling_config();
    config.slow_down_layer_time.values = {5, 10};
    CoolingBuffer buffer(config, "T", {0, 1}, Vec3d::Zero());
    {
        std::vector<CoolingBuffer::ExtruderLines> tables = buffer.parse_layer_gcode("G4 S2\nG4 P500\nG4 X1\n");
        EXPECT_FLOAT_EQ(CoolingBuffer::calculate_layer_slowdown(tables), 2.5f);
    }
    const std::string layer = "G1 F600;_EXTRUDE_SET_SPEED\nG1 X10 E1\n;_EXTRUDE_END\n"
                              "T1\n"
                              "G1 F600;_EXTRUDE_SET_SPEED\nG1 X20 E2\n;_EXTRUDE_END\n";
    std::vector<CoolingBuffer::ExtruderLines> tables = buffer.parse_layer_gcode(layer);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_NEAR(CoolingBuffer::calculate_layer_slowdown(tables), 10.01f, 1e-4);
    EXPECT_NEAR(tables[0].summed_time(), 2.5025f, 1e-4);
    EXPECT_NEAR(tables[1].summed_time(), 7.5075f, 1e-4);
}

TEST(CoolingBuffer, HeldLayersAreProcessedWithTheNextFlush)
{
    const PrintConfig config = cooling_config();
    CoolingBuffer     buffer(config, "T", {0}, Vec3d::Zero());
    EXPECT_EQ(buffer.process_layer("G1 F6000;_EXTRUDE_SET_SPEED\nG1 X10 E1\n;_EXTRUDE_END\n", 3, false), "");
    // 20 mm over both layers stretched to 10.01 s: both feed rates become F120.
    EXPECT_EQ(buffer.process_layer("G1 F6000;_EXTRUDE_SET_SPEED\nG1 X10 Y10 E2\n;_EXTRUDE_END\n", 4, true),
              "M106 S252\nG1 F120\nG1 X10 E1\nG1 X10 Y10 E2\n");
}

TEST(CoolingBuffer, FanRampsUpOverTheFirstLayers)
{
    PrintConfig config                         = cooling_config();
    config.close_fan_the_first_x_layers.values = {1};
    config.full_fan_speed_layer.values         = {4};
    config.auxiliary_fan.value                 = true;
    config.additional_cooling_fan_speed.values = {50};
    CoolingBuffer buffer(config, "T", {0}, Vec3d::Zero());
    const char *expected[] = {"M106 S0\nM106 P2 S0\n", "M106 S84\nM106 P2 S127\n", "M106 S171\n", "M106 S255\n", ""};
    for (size_t layer = 0; layer < std::size(expected); ++layer)
        EXPECT_EQ(buffer.process_layer("", layer, true), expected[layer]) << layer;
}

TEST(CoolingBuffer, FanZonesAndToolChanges)
{
    PrintConfig config = cooling_config();
    const std::string overhang = "G4 S30\nG1 X1 F600\n;_OVERHANG_FAN_START\nG1 X2\n;_OVERHANG_FAN_END\nG1 X3\n";
    EXPECT_EQ(run(config, overhang), "M106 S0\nG4 S30\nG1 X1 F600\nM106 S255\nG1 X2\nM106 S0\nG1 X3\n");

    // An overhang fan not above the layer's speed starts nothing but ends with the layer speed again.
    config.overhang_fan_speed.values = {0};
    EXPECT_EQ(run(config, overhang), "M106 S0\nG4 S30\nG1 X1 F600\nG1 X2\nM106 S0\nG1 X3\n");

    config                                      = cooling_config();
    config.support_material_interface_fan_speed.values = {40};
    EXPECT_EQ(run(config, "G4 S30\n;_SUPP_INTERFACE_FAN_START\nG1 X2 F600\n;_SUPP_INTERFACE_FAN_END\n"),
              "M106 S0\nG4 S30\nM106 S102\nG1 X2 F600\nM106 S0\n");

    config                        = cooling_config();
    config.fan_max_speed.values   = {100, 50};
    config.slow_down_for_layer_cooling.values = {false};
    EXPECT_EQ(run(config, "G1 X1 F600\nT1\nG1 X2\nT7\n;_FORCE_RESUME_FAN_SPEED\nG1 X3\n", 5, {0, 1}),
              "M106 S255\nG1 X1 F600\nM106 S127\nT1\nG1 X2\nT7\nM106 S127\nG1 X3\n");
}

TEST(CoolingBuffer, OutOfRangeNumbersInCustomGCodeAreHarmless)
{
    const char *lines[] = {
        "G1 X10 F0\n", "G1 X10 Fnan\n", "G1 X10 F1e400\n", "G1 X10 F-600\n", "G1 F1e30;_EXTRUDE_SET_SPEED\nG1 X5 E1\n",
        "T99999999999\n", "G4 S1e400\n", "G4 Pinf\n", "G2 X1 Y1 I1e30 J0 F600\n", "G1 X1e39 F600\n",
    };
    const PrintConfig config = cooling_config();
    for (const char *line : lines) {
        CoolingBuffer buffer(config, "T", {0, 1}, Vec3d::Zero());
        std::vector<CoolingBuffer::ExtruderLines> tables = buffer.parse_layer_gcode(line);
        const float layer_time = CoolingBuffer::calculate_layer_slowdown(tables);
        EXPECT_TRUE(std::isfinite(layer_time)) << line;
        const std::string out = buffer.apply_layer_cooldown(line, 5, layer_time, tables);
        EXPECT_EQ(out.find(";_"), std::string::npos) << line;
    }
}
