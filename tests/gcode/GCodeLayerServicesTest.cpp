#include "GCodeGeneratorFixture.hpp"

#include "gcode/GCodeProcessor.hpp"
#include "model/CustomGcodeInfo.hpp"

using namespace Zintra;
using namespace Zintra::testing;

namespace {

class LayerServices : public GeneratorTest
{};

} // namespace

TEST_F(LayerServices, BedTemperatureByPlateType)
{
    FullPrintConfig &config = gcode.full_config();
    config.cool_plate_temp.values               = {35, 40};
    config.hot_plate_temp_initial_layer.values  = {65, 70};
    config.textured_cool_plate_temp.values      = {45};
    EXPECT_EQ(gcode.bed_temperature(1, false, btCoolPlate), 40);
    EXPECT_EQ(gcode.bed_temperature(1, true, btHighTempPlate), 70);
    // An extruder beyond the list reads the first entry.
    EXPECT_EQ(gcode.bed_temperature(3, false, btTexturedCoolPlate), 45);
    for (int outside : {0, 6, -1}) {
        EXPECT_EQ(GCode::bed_temp_key(outside), "");
        EXPECT_EQ(gcode.bed_temperature(0, false, outside), 0);
    }
    EXPECT_EQ(GCode::bed_temp_key_first_layer(btEngineeringPlate), "eng_plate_temp_initial_layer");
}

TEST_F(LayerServices, LayerChangeLeavesItsZMoveToTheFirstTravel)
{
    gcode.full_config().z_offset.value = 0.05;
    gcode.set_layer_count(10);
    EXPECT_EQ(gcode.move_to_layer(0.6), "");
    EXPECT_EQ(gcode.layer_index(), 0);
    EXPECT_TRUE(gcode.layer_lift_pending());
    EXPECT_DOUBLE_EQ(gcode.nominal_z(), 0.65);

    gcode.spiral_vase_active = true;
    gcode.full_config().gcode_comments.value = false;
    EXPECT_EQ(gcode.move_to_layer(0.8), "G1 Z.85 F7200\n");
    EXPECT_EQ(gcode.layer_index(), 1);
}

TEST_F(LayerServices, LayerChangeRetractsOnlyWhenLeavingTheLiftWindow)
{
    gcode.full_config().retract_when_changing_layer.values = {true};
    gcode.full_config().z_hop_types.values                 = {1};
    gcode.writer().position.z() = 0.4;
    EXPECT_EQ(gcode.move_to_layer(0.4), "");
    EXPECT_NE(gcode.move_to_layer(0.6).find("G1 E-.8"), std::string::npos);
}

TEST_F(LayerServices, CustomGCodeOfAHeight)
{
    gcode.full_config().machine_pause_gcode.value   = "M400 U1";
    gcode.full_config().template_custom_gcode.value = "M117 {1 + 1}";
    EXPECT_EQ(gcode.height_custom_gcode(nullptr, 0), "");
    CustomGcodeItem item;
    item.type  = 1;
    EXPECT_EQ(gcode.height_custom_gcode(&item, 0), ";PAUSE_PRINT\nM400 U1\n\n");
    item.type  = 4;
    item.extra = "M300";
    EXPECT_EQ(gcode.height_custom_gcode(&item, 0), ";CUSTOM_GCODE\nM300\n");
    item.type = 3;
    EXPECT_NE(gcode.height_custom_gcode(&item, 0).find(";CUSTOM_GCODE\nM117 2\n"), std::string::npos);
    own_tag_style = true;
    item.type     = 1;
    EXPECT_EQ(gcode.height_custom_gcode(&item, 0).rfind("; PAUSE_PRINTING\n", 0), 0u);
}

TEST_F(LayerServices, FailedTemplatesAreListedByName)
{
    EXPECT_NO_THROW(gcode.check_failed_templates());
    gcode.evaluate_custom_gcode("layer_change_gcode", "{bad", 0);
    gcode.evaluate_custom_gcode("before_layer_change_gcode", "{worse", 0);
    try {
        gcode.check_failed_templates();
        FAIL();
    } catch (const PlaceholderParserError &error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("Failed to generate gcode for invalid custom G-code.\n\nbefore_layer_change_gcode ", 0), 0u);
        EXPECT_LT(message.find("before_layer_change_gcode"), message.find("\nlayer_change_gcode "));
        EXPECT_NE(message.find("Please check the custom G-code or use the default custom G-code."), std::string::npos);
    }
}

TEST_F(LayerServices, SilentEstimateForMarlinOnly)
{
    GCodeProcessor processor;
    PrintConfig    config;
    config.silent_mode.value = true;
    for (auto [flavor, silent] : {std::pair{gcfMarlinLegacy, true}, std::pair{gcfMarlinFirmware, true},
                                  std::pair{gcfKlipper, false}}) {
        config.gcode_flavor.value = flavor;
        EXPECT_EQ(GCode::setup_processor(config, processor), silent);
    }
    config.silent_mode.value = false;
    config.gcode_flavor.value = gcfMarlinLegacy;
    EXPECT_FALSE(GCode::setup_processor(config, processor));
}

TEST_F(LayerServices, PreambleOnlySetsTheWriterHeight)
{
    gcode.full_config().z_offset.value = 0.1;
    gcode.writer().position_known      = false;
    const std::string text             = gcode.preamble();
    EXPECT_EQ(text.find("Z"), std::string::npos);
    EXPECT_DOUBLE_EQ(gcode.writer().position.z(), 0.1);
}

TEST_F(LayerServices, TimelapseUsesTheZeroBasedLayerIndex)
{
    EXPECT_EQ(gcode.timelapse_gcode(1.), "");
    gcode.full_config().time_lapse_gcode.value = "; {layer_num} {layer_z} {max_layer_z}";
    gcode.set_layer_index(3);
    gcode.set_max_layer_z(2.5);
    EXPECT_EQ(gcode.timelapse_gcode(1.2), "; 3 1.2 2.5\n");
}
