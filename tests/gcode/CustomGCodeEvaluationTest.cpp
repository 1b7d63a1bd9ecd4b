#include "gcode/GCode.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

struct Generator
{
    explicit Generator(bool relative_e = false, std::vector<unsigned int> ids = {0, 1})
    {
        PrintConfig config;
        config.gcode_flavor.value                   = gcfMarlinLegacy;
        config.use_relative_e_distances.value       = relative_e;
        config.single_extruder_multi_material.value = false;
        config.extruder_offset.values               = {Vec2d(0, 0), Vec2d(1, 2)};
        gcode.config() = config;
        gcode.writer().apply_print_settings(config);
        gcode.writer().set_extruders(std::move(ids));
        gcode.writer().change_extruder(1);
        gcode.set_origin(Vec2d(10, 10));
        gcode.placeholder_parser_integration().reset(gcode.writer());
    }
    GCode gcode;
};

} // namespace

TEST(CustomGCodeEvaluation, TemplateMovesWriterAndExtruder)
{
    Generator g;
    g.gcode.writer().position = Vec3d(5, 5, 0.2);
    const std::string text =
        g.gcode.evaluate_custom_gcode("layer_change_gcode", "G1 X{position[0]}\n{position[0] = 20}{e_retracted[1] = 1.5}", 1);
    EXPECT_EQ(text, "G1 X5\n");
    EXPECT_EQ(g.gcode.writer().position, Vec3d(20, 5, 0.2));
    // (20 - 10 + 1, 5 - 10 + 2) mm in scaled units.
    EXPECT_TRUE(g.gcode.last_pos_defined());
    EXPECT_EQ(g.gcode.last_pos(), Point(11000000, -3000000));
    EXPECT_DOUBLE_EQ(g.gcode.writer().extruders()[1].own_retracted(), 1.5);
    EXPECT_EQ(g.gcode.writer().extruders()[0].own_retracted(), 0);
}

TEST(CustomGCodeEvaluation, UnchangedOrTinyChangesTakeNothingBack)
{
    Generator g;
    g.gcode.writer().position = Vec3d(5, 5, 0.2);
    g.gcode.evaluate_custom_gcode("t", "{position[0] = 5}{e_retracted[0] = 0.00005}{e_position[0] = 0.00001}", 0);
    EXPECT_FALSE(g.gcode.last_pos_defined());
    EXPECT_EQ(g.gcode.writer().extruders()[0].own_retracted(), 0);
    EXPECT_EQ(g.gcode.writer().extruders()[0].own_e_position(), 0);
    g.gcode.evaluate_custom_gcode("t", "{e_position[0] = 3}", 0);
    EXPECT_EQ(g.gcode.writer().extruders()[0].own_e_position(), 3);
}

TEST(CustomGCodeEvaluation, RelativeDistancesPublishNoEPosition)
{
    Generator g(true);
    EXPECT_EQ(g.gcode.placeholder_parser_integration().e_position(), nullptr);
    const std::string text = g.gcode.evaluate_custom_gcode("t", "{e_position[0] = 3}", 0);
    EXPECT_NE(text.find("Failed to process the custom G-code template t"), std::string::npos);
}

TEST(CustomGCodeEvaluation, FailuresAreReportedOncePerTemplateName)
{
    Generator         g;
    const std::string first = g.gcode.evaluate_custom_gcode("layer_change_gcode", "{position = (1, 2)}", 0);
    EXPECT_EQ(first, "\n!!!!! Failed to process the custom G-code template layer_change_gcode\n"
                     "\"position\" output variable must not be resized by the script."
                     "!!!!! End of an error report for the custom G-code template layer_change_gcode\n\n");
    g.gcode.evaluate_custom_gcode("layer_change_gcode", "{e_retracted[0] = -1}", 0);
    g.gcode.evaluate_custom_gcode("machine_end_gcode", "{e_retracted[0] = -1}", 0);
    g.gcode.evaluate_custom_gcode("time_lapse_gcode", "{e_restart_extra = (1, 2)}", 0);
    const auto &failed = g.gcode.placeholder_parser_integration().failed_templates;
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed.at("layer_change_gcode"), "\"position\" output variable must not be resized by the script.");
    EXPECT_EQ(failed.at("machine_end_gcode"), "Custom G-code reports negative z_retracted.");
    EXPECT_EQ(failed.at("time_lapse_gcode"), "\"e_restart_extra\" output variable must not be resized by the script.");
}

TEST(CustomGCodeEvaluation, UntrustedValuesAreRefused)
{
    Generator g;
    auto     &ppi = g.gcode.placeholder_parser_integration();
    ppi.update_from_writer(g.gcode.writer());
    ppi.position()->values[1] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(ppi.validate_output_vector_variables(), RuntimeError);
    ppi.update_from_writer(g.gcode.writer());
    ppi.e_retracted()->values[3] = std::numeric_limits<double>::infinity();
    EXPECT_THROW(ppi.validate_output_vector_variables(), RuntimeError);

    const std::string text = g.gcode.evaluate_custom_gcode("t", "G1", 64);
    EXPECT_NE(text.find("Failed to process"), std::string::npos);
    EXPECT_EQ(g.gcode.writer().position, Vec3d::Zero());
}

TEST(CustomGCodeEvaluation, OutputVariablesDescribeTheExtruders)
{
    Generator g(false, {0, 2});
    auto     &ppi = g.gcode.placeholder_parser_integration();
    EXPECT_EQ(ppi.extruder_count, 3u);
    g.gcode.writer().extruders()[1].extrude(10);
    EXPECT_EQ(g.gcode.evaluate_custom_gcode("t", "{size(extruded_volume)} {extruded_volume[1]} {e_position[2]}", 0),
              "3 0 10");
}

TEST(CustomGCodeEvaluation, ReservedKeywordsAreCollectedUpToFive)
{
    PrintConfig config;
    config.machine_start_gcode.value = "; FEATURE: Custom\nG28\n";
    config.filament_end_gcode.values = std::vector<std::string>(6, "; CHANGE_LAYER\n");
    const auto found = GCode::find_reserved_keywords(config);
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].first, "Machine start G-code");
    for (size_t i = 1; i < found.size(); ++i)
        EXPECT_EQ(found[i].first, "Filament end G-code");
}
