#include "gcode/GCodeProcessor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zintra;

namespace {

GCodeProcessorResult filled_result()
{
    GCodeProcessorResult r;
    r.conflict = PathConflict{"a", "b", 1.5, nullptr, nullptr, 3};
    r.bed_compatibility              = {false, "Cool Plate", 2};
    r.filename                       = "plate_1.gcode";
    r.id                             = 7;
    r.moves.resize(3);
    r.moves[1].type                  = MoveType::Extrude;
    r.line_end_offsets               = {10, 20};
    r.printable_area                 = {Vec2d(0, 0), Vec2d(200, 0), Vec2d(200, 200)};
    r.bed_exclude_area               = {Vec2d(0, 0)};
    r.toolpath_outside               = true;
    r.label_objects_enabled          = true;
    r.long_retraction_when_cut       = true;
    r.timelapse_warning_code         = 3;
    r.supports_traditional_timelapse = false;
    r.printable_height               = 250.f;
    r.settings_ids                   = {"0.20mm", {"PLA"}, "Printer"};
    r.extruders_count                = 2;
    r.preheat_backtrace_enabled      = true;
    r.extruder_colors                = {"#FF0000", "#00FF00"};
    r.filament_diameters             = {2.85f};
    r.required_nozzle_hrc            = {40};
    r.filament_densities             = {1.3f};
    r.filament_costs                 = {20.f};
    r.filament_vitrification_temperatures = {55};
    r.print_statistics.modes[0].time = 120.f;
    r.print_statistics.total_volumes_per_filament[1] = 42.;
    r.print_statistics.total_filament_changes        = 4;
    r.custom_gcode_per_height.push_back({1.0, 0, 1, "#0000FF", ""});
    r.spiral_vase_layers.push_back({0.4f, 1, 2});
    r.warnings.push_back({1, "not_generate_timelapse", "1001C001", {}});
    r.nozzle_hrc  = 55;
    r.nozzle_type = 2;
    r.bed_type    = 1;
    return r;
}

} // namespace

TEST(GCodeProcessorResult, ConstructionAndProcessorReset)
{
    const GCodeProcessorResult fresh;
    EXPECT_EQ(fresh.bed_type, 6);
    EXPECT_TRUE(fresh.supports_traditional_timelapse);
    EXPECT_TRUE(fresh.bed_compatibility.compatible);
    EXPECT_EQ(fresh.bed_compatibility.filament, -1);
    EXPECT_FALSE(fresh.conflict.has_value());
    EXPECT_TRUE(fresh.filament_diameters.empty());

    // The processor's own result is usable at once: five filaments of defaults.
    const GCodeProcessor processor;
    const GCodeProcessorResult &r = processor.result();
    EXPECT_EQ(r.filament_diameters, std::vector<float>(5, 1.75f));
    EXPECT_EQ(r.required_nozzle_hrc, std::vector<int>(5, 0));
    EXPECT_EQ(r.filament_densities, std::vector<float>(5, 1.245f));
    EXPECT_EQ(r.filament_costs, std::vector<float>(5, 29.99f));
    EXPECT_EQ(r.extruders_count, 0u);
}

TEST(GCodeProcessorResult, ResetClearsFileDataAndKeepsTheRest)
{
    GCodeProcessorResult r = filled_result();
    r.supports_traditional_timelapse = false;
    r.conflict = PathConflict{"a", "b", 1.5, nullptr, nullptr, 3};
    r.preheat_backtrace_enabled = true;
    r.filament_vitrification_temperatures = {55};
    r.nozzle_hrc = 55;
    r.nozzle_type = 2;
    r.reset();

    EXPECT_TRUE(r.moves.empty());
    EXPECT_TRUE(r.line_end_offsets.empty());
    EXPECT_TRUE(r.printable_area.empty());
    EXPECT_TRUE(r.bed_exclude_area.empty());
    EXPECT_FALSE(r.toolpath_outside || r.label_objects_enabled || r.long_retraction_when_cut);
    EXPECT_FALSE(r.preheat_backtrace_enabled);
    EXPECT_EQ(r.timelapse_warning_code, 0);
    EXPECT_EQ(r.printable_height, 0.f);
    EXPECT_TRUE(r.settings_ids.print.empty() && r.settings_ids.filament.empty() && r.settings_ids.printer.empty());
    EXPECT_TRUE(r.extruder_colors.empty());
    EXPECT_EQ(r.filament_diameters, std::vector<float>(5, 1.75f));
    EXPECT_TRUE(r.custom_gcode_per_height.empty());
    EXPECT_TRUE(r.spiral_vase_layers.empty());
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_TRUE(r.bed_compatibility.compatible);
    EXPECT_EQ(r.bed_compatibility.filament, -1);

    // Untouched until the processor overwrites them.
    EXPECT_TRUE(r.conflict.has_value());
    EXPECT_EQ(r.filename, "plate_1.gcode");
    EXPECT_EQ(r.id, 7);
    EXPECT_FALSE(r.supports_traditional_timelapse);
    EXPECT_EQ(r.filament_vitrification_temperatures, std::vector<int>{55});
    EXPECT_EQ(r.print_statistics.modes[0].time, 120.f);
    EXPECT_EQ(r.print_statistics.total_filament_changes, 4u);
    EXPECT_EQ(r.nozzle_hrc, 55);
    EXPECT_EQ(r.nozzle_type, 2);
    EXPECT_EQ(r.bed_type, 1);
}

TEST(GCodeProcessorResult, CopyKeepsTheTargetsOwnFields)
{
    const GCodeProcessorResult source = filled_result();
    GCodeProcessorResult       target;
    target.required_nozzle_hrc = {10, 10};
    target = source;

    EXPECT_EQ(target.filename, source.filename);
    EXPECT_EQ(target.id, 7);
    ASSERT_EQ(target.moves.size(), 3u);
    EXPECT_EQ(target.moves[1].type, MoveType::Extrude);
    EXPECT_EQ(target.line_end_offsets, source.line_end_offsets);
    EXPECT_EQ(target.printable_area.size(), 3u);
    EXPECT_TRUE(target.toolpath_outside && target.label_objects_enabled && target.long_retraction_when_cut);
    EXPECT_EQ(target.timelapse_warning_code, 3);
    EXPECT_EQ(target.printable_height, 250.f);
    EXPECT_EQ(target.settings_ids.filament, std::vector<std::string>{"PLA"});
    EXPECT_EQ(target.extruders_count, 2u);
    EXPECT_EQ(target.extruder_colors, source.extruder_colors);
    EXPECT_EQ(target.filament_diameters, source.filament_diameters);
    EXPECT_EQ(target.filament_densities, source.filament_densities);
    EXPECT_EQ(target.filament_costs, source.filament_costs);
    EXPECT_EQ(target.print_statistics.total_volumes_per_filament.at(1), 42.);
    EXPECT_EQ(target.custom_gcode_per_height, source.custom_gcode_per_height);
    EXPECT_EQ(target.spiral_vase_layers.size(), 1u);
    EXPECT_EQ(target.warnings.size(), 1u);
    EXPECT_EQ(target.bed_type, 1);
    EXPECT_FALSE(target.bed_compatibility.compatible);
    EXPECT_EQ(target.bed_compatibility.bed_type_name, "Cool Plate");

    EXPECT_FALSE(target.conflict.has_value());
    EXPECT_TRUE(target.supports_traditional_timelapse);
    EXPECT_FALSE(target.preheat_backtrace_enabled);
    EXPECT_EQ(target.required_nozzle_hrc, (std::vector<int>{10, 10}));
    EXPECT_TRUE(target.filament_vitrification_temperatures.empty());
    EXPECT_EQ(target.nozzle_hrc, 0);
    EXPECT_EQ(target.nozzle_type, 0);

    const GCodeProcessorResult constructed(source);
    EXPECT_EQ(constructed.moves.size(), 3u);
    EXPECT_FALSE(constructed.conflict.has_value());
}

TEST(GCodeProcessor, LastToolOfABlock)
{
    const struct { const char *text; int tool; } cases[] = {
        {"T1\nT3\n", 3},
        {"T1\nT3", 1},           // the last line has no line end
        {"  T2  \n", 2},
        {"\tT2\n", -1},          // tabs are not trimmed
        {"T255\n", -1},
        {"T254\n", 254},
        {"T-1\n", -1},
        {"T1 ; comment\n", -1},  // the whole rest must be a number
        {"T2\nG1 X5\n", 2},
        {"", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GCodeProcessor::last_tool_in_gcode(c.text), c.tool) << c.text;
}

TEST(GCodeProcessor, LastZOfABlock)
{
    const struct { const char *text; bool found; double z; } cases[] = {
        {"G1 Z1.5\nG0 X1 Z2.25 F300\n", true, 2.25},
        {"G1 Z1.5 ;lift\n", true, 1.5},
        {"  G1 X1 Z3;;;\n", true, 3.},
        {"G1 Z1.5\tY2\n", true, 1.5},
        {"G1 Z1.5\r\n", true, 1.5},
        {"G1 X1 Z4", false, 0.},    // no line end
        {"G1 Z\n", false, 0.},
        {"G1 Z1.5X2\n", false, 0.}, // the number must end at a separator
        {"G4 Z1.5\n", false, 0.},
        {"G1 Zinf\n", false, 0.},
        {"G1 Znan\n", false, 0.},
        {"G1 Z1e999\n", false, 0.},
        {"G1 Z2.0\nG1 X5 Zq\n", true, 2.},
        {"G1 Z2\n", false, 0.},     // shorter than six characters
    };
    for (const auto &c : cases) {
        double z = 0.;
        EXPECT_EQ(GCodeProcessor::last_z_in_gcode(c.text, z), c.found) << c.text;
        EXPECT_EQ(z, c.z) << c.text;
    }
}
