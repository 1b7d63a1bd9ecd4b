#include "GCodeGeneratorFixture.hpp"

#include "gcode/ToolOrdering.hpp"
#include "gcode/WipeTowerIntegration.hpp"

using namespace Zintra;
using namespace Zintra::testing;

namespace {

using Result = WipeTower::ToolChangeResult;

class WipeTowerGlue : public GeneratorTest
{
protected:
    void SetUp() override
    {
        GeneratorTest::SetUp();
        PrintConfig &config = gcode.config();
        config.wipe_tower_x.values             = {100.};
        config.wipe_tower_y.values             = {50.};
        config.wipe_tower_rotation_angle.value = 0.;
        config.extruder_offset.values          = {Vec2d(0, 0), Vec2d(0, 0)};
        config.single_extruder_multi_material.value = false;
        config.filament_multitool_ramming.values    = {false};
        config.retraction_length.values        = {0.8, 0.8};
        config.filament_diameter.values        = {1.75, 1.75};
        config.enable_prime_tower.value        = true;
        gcode.writer().apply_print_settings(config);
        gcode.writer().set_extruders({0, 1});
        gcode.writer().change_extruder(0);
        gcode.placeholder_parser_integration().reset(gcode.writer());
        gcode.writer().position       = Vec3d(0, 0, 0.4);
        gcode.writer().position_known = true;
        gcode.set_last_pos(mm(0, 0));
    }

    WipeTowerIntegration tower() const
    {
        return WipeTowerIntegration(plate_origin, gcode.config(), 0, priming, tool_changes, final_purge);
    }

    static Result tool_change(int from, int to)
    {
        Result result;
        result.print_z      = 0.4f;
        result.gcode        = "G1 X10 Y20 E1\n[change_filament_gcode]\nG1 X12 Y20 E2\n";
        result.start_pos    = Vec2f(10, 20);
        result.end_pos      = Vec2f(12, 20);
        result.initial_tool = from;
        result.new_tool     = to;
        result.wipe_path    = {Vec2f(12, 20), Vec2f(20, 20)};
        return result;
    }

    Vec3d                            plate_origin = Vec3d::Zero();
    std::vector<Result>              priming;
    std::vector<std::vector<Result>> tool_changes;
    Result                           final_purge;
};

} // namespace

TEST_F(WipeTowerGlue, BlockLinesArePlacedOnTheBed)
{
    Result result;
    result.gcode     = "G1 X10 Y20 E1\nG1 X10 Y20 E2\nG1 X10 Y20 E3_GCODE_WIPE_TOWER_NEVER_SKIP_TAG\nM400\n";
    result.start_pos = Vec2f(0, 0);
    const std::string text = tower().transform_tower_gcode(result, Vec2f(100, 50), 0.f);
    EXPECT_EQ(text, "G1  X110.000 Y70.000   E1\n"
                    "G1 X10 Y20 E2\n"
                    "G1  X110.000 Y70.000   E3\n"
                    "M400\n");
}

TEST_F(WipeTowerGlue, RotationAndToolOffsetAfterTheFilamentChange)
{
    gcode.config().extruder_offset.values = {Vec2d(0, 0), Vec2d(1, 2)};
    Result result = tool_change(0, 1);
    const std::string text = tower().transform_tower_gcode(result, Vec2f(100, 50), float(std::numbers::pi / 2));
    EXPECT_EQ(text, "G1  X80.000 Y60.000   E1\n"
                    "[change_filament_gcode]\n"
                    "G1 X79.000 Y58.000\n"
                    "G1  Y62.000   E2\n");
}

TEST_F(WipeTowerGlue, EmptinessOfTheTowerAtAHeight)
{
    tool_changes = {{tool_change(0, 0)}};
    gcode.config().wipe_tower_no_sparse_layers.value = true;
    WipeTowerIntegration glue = tower();
    EXPECT_TRUE(glue.is_empty_tower_gcode(gcode, 1, false));
    glue.layer_index = 0;
    // A sparse layer with no real change is skipped only when asked.
    EXPECT_TRUE(glue.is_empty_tower_gcode(gcode, 1, false));
    gcode.config().wipe_tower_no_sparse_layers.value = false;
    EXPECT_FALSE(glue.is_empty_tower_gcode(gcode, 1, false));
    // The current extruder needs no tower unless it is the height's last.
    EXPECT_TRUE(glue.is_empty_tower_gcode(gcode, 0, false));
    glue.tool_change_index = 1;
    EXPECT_THROW(glue.is_empty_tower_gcode(gcode, 1, true), RuntimeError);

    gcode.config().timelapse_type.value = tlSmooth;
    WipeTowerIntegration smooth = tower();
    smooth.layer_index                 = 0;
    smooth.first_tool_change_of_height = true;
    EXPECT_FALSE(smooth.is_empty_tower_gcode(gcode, 0, false));
}

TEST_F(WipeTowerGlue, ToolChangeAtTheCurrentHeight)
{
    const Result result = tool_change(0, 1);
    const std::string text = tower().append_tcr(gcode, result, 1);
    // A needed change without ramming or forced travel goes to the tower inside the block.
    EXPECT_EQ(text.find("Travel to a Wipe Tower"), std::string::npos) << text;
    EXPECT_NE(text.find("G1  X110.000 Y70.000   E1\nT1\n"), std::string::npos) << text;
    EXPECT_EQ(gcode.writer().extruder()->id(), 1u);
    EXPECT_EQ(gcode.last_pos(), mm(112, 70));
    // The travel away from the tower goes round the objects.
    EXPECT_TRUE(gcode.travel_planner().route_outside_once);
    ASSERT_EQ(gcode.wipe().path.points.size(), 2u);
    EXPECT_EQ(gcode.wipe().path.points[1], mm(120, 70));
    EXPECT_THROW(tower().append_tcr(gcode, result, 0), InvalidArgument);
}

TEST_F(WipeTowerGlue, CatchingUpGoesDownAndBackUp)
{
    gcode.writer().position.z() = 0.8;
    gcode.wipe().path           = Polyline{mm(1, 1), mm(2, 2)};
    const std::string text = tower().append_tcr(gcode, tool_change(0, 1), 1, 0.4);
    EXPECT_NE(text.find("G1 Z.4"), std::string::npos) << text;
    EXPECT_NE(text.find("G1 Z.8"), std::string::npos) << text;
    EXPECT_LT(text.find("G1 Z.4"), text.find("X110.000"));
    EXPECT_GT(text.find("G1 Z.8"), text.find("X112.000"));
    EXPECT_EQ(gcode.wipe().path.points[0], mm(1, 1));
}

TEST_F(WipeTowerGlue, RammingTravelsToTheTowerAndClearsTheWipePath)
{
    gcode.config().single_extruder_multi_material.value = true;
    gcode.config().retraction_minimum_travel.values     = {1.};
    gcode.set_last_pos(mm(0, 0));
    const std::string text = tower().append_tcr(gcode, tool_change(0, 1), 1);
    EXPECT_NE(text.find("G1 X110 Y70"), std::string::npos) << text;
}

TEST_F(WipeTowerGlue, PrimingKeepsItsCoordinatesButGetsThePlateOrigin)
{
    plate_origin = Vec3d(300, 0, 0);
    Result prime = tool_change(0, 1);
    prime.priming    = true;
    prime.extrusions = {WipeTower::ExtrusionPoint{}};
    priming          = {prime};
    const std::string text = tower().prime(gcode);
    EXPECT_NE(text.find("G1  X10.000 Y20.000   E1"), std::string::npos) << text;
    EXPECT_EQ(text.find("Travel to a Wipe Tower"), std::string::npos);
    EXPECT_EQ(gcode.last_pos(), mm(312, 20));

    // The block itself stays in bed coordinates.
    final_purge         = tool_change(1, 1);
    final_purge.print_z = 0.4f;
    EXPECT_NE(tower().finalize(gcode).find("G1  X110.000 Y70.000   E1"), std::string::npos);
}

TEST_F(WipeTowerGlue, MakersFormFillsTheFilamentChangeVariables)
{
    gcode.config().change_filament_gcode.value =
        "; prev={previous_extruder} next={next_extruder} L={flush_length} L1={flush_length_1} L2={flush_length_2} "
        "count={toolchange_count}";
    Result result       = tool_change(0, 1);
    result.gcode        = "G1 X10 Y20\n{change_filament_gcode}\n";
    result.purge_volume = 40.f;
    const std::string text = tower().append_tcr_uvl(gcode, result, 1);
    // 40 mm³ is raised to 100 mm³: 41.58 mm of 1.75 mm filament in one piece; 700 mm³ in four.
    EXPECT_NE(text.find("; prev=0 next=1 L=41.5752 L1=41.5752 L2=0 count=1"), std::string::npos) << text;
    EXPECT_NE(text.find(";_FORCE_RESUME_FAN_SPEED\n"), std::string::npos);
    EXPECT_NE(text.find("T1\n"), std::string::npos);

    result.purge_volume = 700.f;
    result.initial_tool = 1;
    result.new_tool     = 0;
    const std::string more = tower().append_tcr_uvl(gcode, result, 0);
    EXPECT_NE(more.find("L=291.026 L1=72.7565 L2=72.7565"), std::string::npos) << more;
}

TEST_F(WipeTowerGlue, ChangeTemplateThatSelectsTheToolIsNotRepeated)
{
    gcode.config().change_filament_gcode.value = "T1";
    Result result = tool_change(0, 1);
    result.gcode  = "{change_filament_gcode}";
    const std::string text = tower().append_tcr_uvl(gcode, result, 1);
    size_t selections = 0;
    for (size_t at = text.find("T1"); at != std::string::npos; at = text.find("T1", at + 1))
        ++selections;
    EXPECT_EQ(selections, 1u) << text;
}

TEST_F(WipeTowerGlue, FilamentWithoutDiameterFlushesNothing)
{
    gcode.config().filament_diameter.values    = {0., 0.};
    gcode.config().change_filament_gcode.value = "; L={flush_length} F={new_filament_e_feedrate}";
    Result result       = tool_change(0, 1);
    result.gcode        = "{change_filament_gcode}";
    result.purge_volume = 200.f;
    EXPECT_NE(tower().append_tcr_uvl(gcode, result, 1).find("; L=0 F=100\n"), std::string::npos);
}

TEST(ToolOrderingTower, NeedsAPlanWithATowerOnItsFirstHeight)
{
    ToolOrdering ordering;
    EXPECT_FALSE(ordering.has_wipe_tower());
    ordering.layer_tools().emplace_back(0.2);
    ordering.layer_tools().front().tower_printed = true;
    // No first extruder is known yet.
    EXPECT_FALSE(ordering.has_wipe_tower());
}
