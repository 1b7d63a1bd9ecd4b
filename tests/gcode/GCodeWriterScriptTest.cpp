// One scripted export sequence through the writer for every firmware flavour,
// compared with the expected program text.
#include "gcode/GCodeWriter.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

using namespace Zintra;

namespace {

struct CommentsOn
{
    CommentsOn() { GCodeWriter::full_comments = true; }
    ~CommentsOn() { GCodeWriter::full_comments = false; }
};

std::string run_script(GCodeFlavor flavor)
{
    PrintConfig config;
    config.gcode_flavor.value                   = flavor;
    config.filament_diameter.values             = {1.75, 1.75};
    config.retraction_length.values             = {0.8};
    config.retraction_speed.values              = {30};
    config.deretraction_speed.values            = {0};
    config.retract_restart_extra.values         = {0};
    config.retract_length_toolchange.values     = {2};
    config.z_hop.values                         = {0.4};
    config.retract_lift_above.values            = {0};
    config.retract_lift_below.values            = {0};
    config.travel_speed.value                   = 150;
    config.travel_speed_z.value                 = 10;
    config.initial_layer_travel_speed.value     = 100;
    config.initial_layer_travel_speed.percent   = true;
    config.use_relative_e_distances.value       = false;
    config.use_firmware_retraction.value        = false;
    config.single_extruder_multi_material.value = false;
    config.disable_m73.value                    = false;
    config.machine_max_acceleration_extruding.values = {5000};
    config.machine_max_acceleration_travel.values    = {3000};
    config.machine_max_jerk_x.values                 = {10};
    config.machine_max_jerk_y.values                 = {10};

    GCodeWriter writer;
    writer.apply_print_settings(config);
    writer.set_extruders({1, 0});
    std::string out = writer.preamble();
    out += writer.set_bed_temperature(60, true);
    out += writer.set_nozzle_temperature(215, true, 0);
    out += writer.change_extruder(1);
    out += writer.report_progress(1, 3, false);
    out += writer.set_fan_speed(50);
    out += writer.set_acceleration(AccelerationKind::Print, 8000);
    out += writer.set_acceleration(AccelerationKind::Travel, 8000);
    out += writer.set_jerk(12);
    out += writer.set_pressure_advance(0.04);
    out += writer.travel_xyz(Vec3d(10, 10, 0.2), "move to first layer");
    out += writer.set_feedrate(1800, {}, ";_EXTRUDE_SET_SPEED");
    out += writer.extrude_xy(Vec2d(20, 10), 0.5, "perimeter");
    out += writer.extrude_arc_xy(Vec2d(20, 20), Vec2d(0, 5), 0.8, true);
    out += writer.retract();
    out += writer.schedule_lift(LiftKind::Normal, false);
    out += writer.travel_xyz(Vec3d(40, 40, 0.2), "travel");
    out += writer.restore_layer_z();
    out += writer.unretract();
    out += writer.set_fan_speed(0);
    out += writer.set_nozzle_temperature(0, false, 1);
    out += writer.postamble();
    return out;
}

} // namespace

TEST(GCodeWriterScript, EveryFlavourWritesItsCommandVocabulary)
{
    CommentsOn  comments;
    std::string all;
    for (int flavor = gcfMarlinLegacy; flavor <= gcfNoExtrusion; ++flavor)
        all += "=== " + std::to_string(flavor) + "\n" + run_script(GCodeFlavor(flavor));
    std::ifstream     golden(std::string(ZINTRA_FIXTURE_DIR) + "/gcode/writer_script_all_flavours.gcode", std::ios::binary);
    std::stringstream expected;
    expected << golden.rdbuf();
    ASSERT_TRUE(golden.good());
    EXPECT_EQ(all, expected.str());
}

TEST(GCodeWriterScript, OutputDoesNotDependOnTheGlobalLocale)
{
    struct DecimalComma : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::string reference = run_script(gcfKlipper);
    const std::locale previous  = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    // A C-library locale with a decimal comma as well, where one is installed.
    const bool c_comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::string under_comma = run_script(gcfKlipper);
    if (c_comma)
        std::setlocale(LC_NUMERIC, "C");
    std::locale::global(previous);
    EXPECT_EQ(under_comma, reference);
}
