#include "gcode/GCodeProcessor.hpp"

#include "gcode/GCodeCommentTags.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

// Restores the tag style a test selected.
struct TagStyle
{
    explicit TagStyle(bool own) : previous(own_tag_style.load()) { own_tag_style = own; }
    ~TagStyle() { own_tag_style = previous; }
    bool previous;
};

GCodeProcessor analysed(const std::string &text, size_t filaments = 1)
{
    GCodeProcessor processor;
    PrintConfig    config;
    config.filament_diameter.values.assign(filaments, 1.75);
    config.filament_density.values.assign(filaments, 1.24);
    processor.apply_print_config(config);
    processor.initialize("in-memory.gcode");
    processor.analyse_text(text);
    processor.finalize(false);
    return processor;
}

long count_of(const GCodeProcessor &p, MoveType type)
{
    return std::count_if(p.result().moves.begin(), p.result().moves.end(), [type](const MoveRecord &m) { return m.type == type; });
}

} // namespace

TEST(GCodeProcessorTags, RolesInBothStyles)
{
    struct Case
    {
        bool          own;
        const char   *comment;
        ExtrusionRole role;
    } cases[] = {
        {true, "; FEATURE: Outer wall", ExtrusionRole::OuterWall},
        {true, ";  FEATURE: Outer wall", ExtrusionRole::None},
        {true, ";TYPE:Support interface", ExtrusionRole::None},
        {false, ";TYPE:Support interface", ExtrusionRole::SupportInterface},
        {false, ";TYPE:Support Interface", ExtrusionRole::None},
    };
    for (const Case &c : cases) {
        TagStyle style(c.own);
        const GCodeProcessor p = analysed(std::string(c.comment) + "\nG1 X10 E1\n");
        EXPECT_EQ(p.result().moves.back().extrusion_role, c.role) << c.comment;
    }
}

TEST(GCodeProcessorTags, StartGCodeIsThePrepareStage)
{
    TagStyle style(true);
    const GCodeProcessor before = analysed("; FEATURE: Custom\nG1 X100 F6000\n; FEATURE: Inner wall\nG1 X0 E1\n");
    EXPECT_GT(before.result().print_statistics.modes[0].prepare_time, 0.f);
    const GCodeProcessor after = analysed("G1 X1\n; FEATURE: Custom\nG1 X100 F6000\n");
    EXPECT_EQ(after.result().print_statistics.modes[0].prepare_time, 0.f);
}

TEST(GCodeProcessorTags, ForcedHeightsOnlyFromOwnFilesOnThePreviewRoad)
{
    TagStyle style(false);
    const GCodeReader::GCodeLine height = [] {
        GCodeReader::GCodeLine line;
        GCodeReader().parse_line(";HEIGHT:0.3", line);
        return line;
    }();
    GCodeReader::GCodeLine move;
    GCodeReader().parse_line("G1 X10 E1", move);
    for (bool preview : {true, false}) {
        GCodeProcessor p;
        p.initialize("x.gcode");
        p.handle_line(height, preview);
        p.handle_line(move, preview);
        EXPECT_FLOAT_EQ(p.result().moves.back().height, preview ? 0.2f : 0.3f) << preview;
    }
    // A bad value is reported and its leading number still taken.
    const GCodeProcessor bad = analysed(";HEIGHT:0.25mm\nG1 X10 E1\n");
    EXPECT_FLOAT_EQ(bad.result().moves.back().height, 0.25f);
}

TEST(GCodeProcessorTags, ColourChanges)
{
    TagStyle style(true);
    const GCodeProcessor own = analysed("G1 X5 Z0.4 E1\n; COLOR_CHANGE,T0,#00ff00\nG1 X7\nG1 X10 E2\n", 2);
    const auto &events = own.result().custom_gcode_per_height;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, 0);
    EXPECT_EQ(events[0].extruder, 1);
    EXPECT_EQ(events[0].color, "#00ff00");
    // The record moves to where printing resumes: the next extrusion's start.
    const auto &moves = own.result().moves;
    ASSERT_EQ(moves.size(), 5u);
    EXPECT_EQ(moves[2].type, MoveType::Travel);
    EXPECT_EQ(moves[3].type, MoveType::ColorChange);
    EXPECT_TRUE(moves[3].position.isApprox(Vec3f(7.f, 0.f, 0.4f)));
    EXPECT_EQ(moves[3].color_id, 2); // one past the two extruders' slots
    EXPECT_FLOAT_EQ(float(events[0].print_z), 0.4f);
    EXPECT_EQ(own.result().print_statistics.volumes_per_color_change.size(), 2u);

    const GCodeProcessor other = analysed("; COLOR_CHANGE,T1,#00ff00\nG1 X10 E2\nT1\nG1 X20 E3\n", 2);
    EXPECT_TRUE(other.result().custom_gcode_per_height.empty());
    EXPECT_EQ(other.result().moves.back().color_id, 2);

    const GCodeProcessor palette = analysed("; COLOR_CHANGE\n; COLOR_CHANGE\n; COLOR_CHANGE\n; COLOR_CHANGE\n"
                                            "; COLOR_CHANGE\n; COLOR_CHANGE\n; COLOR_CHANGE\n");
    const auto &turns = palette.result().custom_gcode_per_height;
    ASSERT_EQ(turns.size(), 7u);
    EXPECT_EQ(turns[0].color, "#0B2C7A");
    EXPECT_EQ(turns[1].color, "#1C8891");
    EXPECT_EQ(turns[6].color, "#0B2C7A");

    EXPECT_TRUE(analysed("; COLOR_CHANGE,T256,#00ff00\n").result().custom_gcode_per_height.empty());
    EXPECT_TRUE(analysed("; COLOR_CHANGE,Tx\n").result().custom_gcode_per_height.empty());
    EXPECT_EQ(analysed("; COLOR_CHANGE,X1,#00ff00\n").result().custom_gcode_per_height.size(), 1u);
}

TEST(GCodeProcessorTags, PausesCustomCodeAndLayers)
{
    TagStyle style(true);
    const GCodeProcessor p = analysed("; CHANGE_LAYER\nG1 X5 E1\n; PAUSE_PRINTING\n; CUSTOM_GCODE\n; CHANGE_LAYER \n"
                                      "; CHANGE_LAYER\nG1 X10 E2\n");
    EXPECT_EQ(p.layer_id(), 2u);
    EXPECT_EQ(count_of(p, MoveType::PausePrint), 1);
    EXPECT_EQ(count_of(p, MoveType::CustomGCode), 1);
    const auto &events = p.result().custom_gcode_per_height;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, 1);
    EXPECT_EQ(events[1].type, 4);
    // Layer numbers become layer durations.
    const auto &layers = p.result().print_statistics.modes[0].layer_times;
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_FLOAT_EQ(p.result().moves.back().layer_duration, layers[1]);
    EXPECT_EQ(p.result().moves.back().type, MoveType::Extrude);
}

TEST(GCodeProcessorTags, WipesAndFlushes)
{
    TagStyle style(true);
    GCodeProcessor p;
    PrintConfig    config;
    config.filament_diameter.values = {1.75, 1.75};
    config.filament_density.values  = {1.24, 1.24};
    p.apply_print_config(config);
    p.initialize("x.gcode");
    // A nozzle of 30 mm3: 50 mm3 flushed after the change books 30 to the
    // old filament and 20 to the new one.
    const double flush_e = 50. / (3.14159265f * 0.875f * 0.875f);
    p.analyse_text("G1 X5 E1\n; WIPE_START\nG1 X6 E0.5\n; WIPE_END\nT1\n; FLUSH_START\nG1 E" + std::to_string(0.5 + flush_e) +
                   "\n; FLUSH_END\n");
    p.finalize(false);
    const auto &moves = p.result().moves;
    const auto  wipe  = std::find_if(moves.begin(), moves.end(), [](const MoveRecord &m) { return m.type == MoveType::Wipe; });
    ASSERT_NE(wipe, moves.end());
    EXPECT_FLOAT_EQ(wipe->width, 0.05f);
    EXPECT_FLOAT_EQ(wipe->height, 0.05f);
    const PrintStatistics &stats = p.result().print_statistics;
    // The nozzle volume comes from files only; on this road nothing stays for the old filament.
    EXPECT_NEAR(stats.flush_volumes_per_filament.at(1), 50., 1e-3);
}

TEST(GCodeProcessorTags, ManualToolChangeOnlyWhenEnabled)
{
    TagStyle style(true);
    for (bool enabled : {false, true}) {
        GCodeProcessor p;
        PrintConfig    config;
        config.filament_diameter.values     = {1.75, 1.75};
        config.manual_filament_change.value = enabled;
        p.apply_print_config(config);
        p.initialize("x.gcode");
        p.analyse_text("; MANUAL_TOOL_CHANGE T1\nG1 X1\n");
        EXPECT_EQ(p.result().moves.back().extruder_id, enabled ? 1 : 0);
    }
}

TEST(FilamentUsage, SettlingIntoTables)
{
    FilamentUsage usage;
    usage.add_extrusion(ExtrusionRole::OuterWall, 1000.);
    usage.settle_role(ExtrusionRole::OuterWall, 0, {1.75f}, {1.24f});
    const auto &wall = usage.used_filament_per_role.at(ExtrusionRole::OuterWall);
    EXPECT_NEAR(wall.first, 0.41575, 1e-5);
    EXPECT_NEAR(wall.second, 1.24, 1e-6);

    usage.add_extrusion(ExtrusionRole::Support, 10.);
    usage.add_extrusion(ExtrusionRole::PrimeTower, 20.);
    usage.settle_color_change();
    usage.add_extrusion(ExtrusionRole::InnerWall, 5.);
    usage.settle_all(ExtrusionRole::InnerWall, 1, {}, {});
    EXPECT_EQ(usage.volumes_per_color_change, std::vector<double>({1000., 5.}));
    EXPECT_DOUBLE_EQ(usage.model_volumes_per_filament.at(1), 1005.);
    EXPECT_DOUBLE_EQ(usage.support_volumes_per_filament.at(1), 10.);
    EXPECT_DOUBLE_EQ(usage.prime_tower_volumes_per_filament.at(1), 20.);
    EXPECT_DOUBLE_EQ(usage.total_volumes_per_filament.at(1), 1035.);
    // Nothing extruded since: no entry for another filament.
    usage.settle_model(2);
    EXPECT_EQ(usage.model_volumes_per_filament.count(2), 0u);
    // A filament list without a diameter books no infinite length.
    usage.add_extrusion(ExtrusionRole::Brim, 7.);
    usage.settle_role(ExtrusionRole::Brim, 0, {0.f}, {1.f});
    EXPECT_EQ(usage.used_filament_per_role.at(ExtrusionRole::Brim).first, 0.);
}
