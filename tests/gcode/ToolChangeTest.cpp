#include "GCodeGeneratorFixture.hpp"

#include <string>

using namespace Zintra;
using namespace Zintra::testing;

namespace {

class ToolChangeTest : public GeneratorTest
{
protected:
    void two_extruders(const std::string &change_template)
    {
        FullPrintConfig &config = gcode.full_config();
        config.extruder_offset.values              = {Vec2d(0, 0), Vec2d(0, 0)};
        config.retraction_length.values            = {0.8, 1.2};
        config.retract_length_toolchange.values    = {2., 3.};
        config.filament_diameter.values            = {1.75, 1.75};
        config.filament_max_volumetric_speed.values = {10., 0.};
        config.nozzle_temperature.values           = {210, 240};
        config.nozzle_temperature_initial_layer.values = {215, 245};
        config.flush_volumes_matrix.values         = {0., 300., 100., 0.};
        config.flush_multiplier.value              = 1.;
        config.change_filament_gcode.value         = change_template;
        gcode.writer().apply_print_settings(gcode.config());
        gcode.set_extruders({0, 1});
        gcode.placeholder_parser_integration().reset(gcode.writer());
    }
};

TEST_F(ToolChangeTest, ChangingToTheActiveExtruderWritesNothing)
{
    two_extruders("; change\n");
    const std::string first = gcode.set_extruder(0, 0.4);
    EXPECT_NE(first.find("T0"), std::string::npos);
    EXPECT_EQ(gcode.set_extruder(0, 0.4), "");
    EXPECT_EQ(gcode.toolchange_count, 1u);
}

TEST_F(ToolChangeTest, FirstChangeWithoutPreviousExtruderGetsNeutralOldValues)
{
    two_extruders("; prev={previous_extruder} temp={old_filament_temp} feed={old_filament_e_feedrate} "
                  "newfeed={new_filament_e_feedrate} flush={flush_length}\n");
    const std::string text = gcode.set_extruder(1, 0.4);
    EXPECT_NE(text.find("; prev=-1 temp=0 feed=200 newfeed=100 flush=0"), std::string::npos) << text;
}

TEST_F(ToolChangeTest, FlushSplitsIntoAtMostFourParts)
{
    // 300 mm3 from extruder 0 to 1 gives two parts of half the flush length.
    two_extruders("; {flush_length_1} {flush_length_2} {flush_length_3} {flush_length_4}\n");
    gcode.set_extruder(0, 0.4);
    const std::string text   = gcode.set_extruder(1, 0.4);
    const double      length = 300. / (1.75 * 1.75 * 3.14159265358979 / 4.);
    const size_t      at     = text.find("; ");
    ASSERT_NE(at, std::string::npos);
    double l1, l2, l3, l4;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "; %lf %lf %lf %lf", &l1, &l2, &l3, &l4), 4) << text;
    EXPECT_NEAR(l1, length / 2., 1e-3);
    EXPECT_NEAR(l2, length / 2., 1e-3);
    EXPECT_EQ(l3, 0.);
    EXPECT_EQ(l4, 0.);
}

TEST_F(ToolChangeTest, TemplateThatSelectsTheToolIsNotFollowedByAnotherToolCommand)
{
    two_extruders("M600\nT{next_extruder}\nG1 Z5.5\n");
    gcode.set_extruder(0, 0.4);
    const std::string text = gcode.set_extruder(1, 0.4);
    EXPECT_EQ(count(text, "T1\n"), 1u) << text;
    EXPECT_NE(text.find(";_FORCE_RESUME_FAN_SPEED\n"), std::string::npos);
    // The template's Z move is where the next travel starts.
    EXPECT_DOUBLE_EQ(gcode.writer().position.z(), 5.5);
    EXPECT_EQ(gcode.writer().extruder()->id(), 1u);
}

TEST_F(ToolChangeTest, FlushMatrixTooSmallForTheExtruderFlushesNothing)
{
    two_extruders("; flush={flush_length}\n");
    gcode.full_config().flush_volumes_matrix.values = {0.};
    gcode.set_extruder(0, 0.4);
    EXPECT_NE(gcode.set_extruder(1, 0.4).find("; flush=0\n"), std::string::npos);
}

TEST_F(ToolChangeTest, OozePreventionCoolsTheOldNozzleAndHeatsTheNewOne)
{
    two_extruders("");
    gcode.full_config().standby_temperature_delta.value = -20;
    gcode.full_config().idle_temperature.values         = {0, 0};
    gcode.ooze_prevention.enabled                      = true;
    gcode.set_extruder(0, 0.4);
    const std::string text = gcode.set_extruder(1, 0.4);
    EXPECT_NE(text.find("M104 S190 ; set nozzle temperature ;cooldown\n"), std::string::npos) << text;
    EXPECT_NE(text.find("M109 S240"), std::string::npos) << text;
}

} // namespace

namespace {

TEST(LabelMask, EncodesPositionsOfTheIdsAsBase64OfALittleEndianMask)
{
    GCode gcode;
    gcode.label_object_ids = {10, 20, 30};
    EXPECT_EQ(gcode.encode_label_mask({10, 30}), "BQAAAAAAAAA=");
    EXPECT_EQ(gcode.encode_label_mask({20}), "AgAAAAAAAAA=");
    EXPECT_THROW(gcode.encode_label_mask({15}), LogicError);
    EXPECT_THROW(gcode.encode_label_mask({}), LogicError);
}

} // namespace
