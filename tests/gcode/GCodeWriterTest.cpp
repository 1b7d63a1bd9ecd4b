#include "gcode/GCodeWriter.hpp"

#include "platform/Exception.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

namespace {

PrintConfig writer_config(GCodeFlavor flavor)
{
    PrintConfig config;
    config.gcode_flavor.value                     = flavor;
    config.single_extruder_multi_material.value   = false;
    config.use_relative_e_distances.value         = false;
    config.filament_diameter.values               = {1.75};
    config.z_hop.values                           = {0.4};
    config.retract_lift_above.values              = {0};
    config.retract_lift_below.values              = {0};
    config.travel_speed.value                     = 100;
    config.travel_speed_z.value                   = 10;
    config.retraction_length.values               = {1};
    config.retract_before_wipe.values             = {50};
    config.retract_restart_extra.values           = {0};
    config.machine_max_acceleration_extruding.values = {20000};
    config.machine_max_acceleration_travel.values    = {3000};
    config.machine_max_jerk_x.values                 = {10};
    config.machine_max_jerk_y.values                 = {0};
    config.accel_to_decel_enable.value               = true;
    config.accel_to_decel_factor.value               = 50;
    return config;
}

struct Writer
{
    explicit Writer(GCodeFlavor flavor, std::vector<unsigned int> ids = {0})
    {
        writer.apply_print_settings(writer_config(flavor));
        writer.set_extruders(std::move(ids));
        writer.change_extruder(writer.extruders().front().id());
        writer.first_layer = false;
    }
    GCodeWriter writer;
};

} // namespace

TEST(GCodeWriter, MovesWriteOffsetsAndExtrusionRules)
{
    Writer w(gcfMarlinLegacy);
    GCodeWriter &writer = w.writer;
    writer.xy_offset = Vec2d(5, -5);
    EXPECT_EQ(writer.travel_xy(Vec2d(10, 10)), "G1 X5 Y15 F6000\n");
    EXPECT_EQ(writer.position, Vec3d(10, 10, 0));
    writer.xy_offset = Vec2d::Zero();
    EXPECT_EQ(writer.extrude_xy(Vec2d(1, 1), 1e-20), "G1 X1 Y1\n");
    EXPECT_EQ(writer.extruder()->e_position(), 0);
    EXPECT_EQ(writer.extrude_xyz(Vec3d(1, 1, 0.2), 0), "G1 X1 Y1 Z.2 E0\n");
    EXPECT_EQ(writer.set_feedrate(3000, "speed", ";_EXTRUDE_SET_SPEED"), "G1 F3000;_EXTRUDE_SET_SPEED\n");
}

TEST(GCodeWriter, ProgramStartEndAndResets)
{
    EXPECT_EQ(Writer(gcfNoExtrusion).writer.preamble(), "G90\nG21\n");
    EXPECT_EQ(Writer(gcfMakerWare).writer.preamble(), "");
    Writer w(gcfMarlinLegacy);
    EXPECT_EQ(w.writer.reset_extrusion_distance(false), "");
    EXPECT_EQ(w.writer.reset_extrusion_distance(true), "G92 E0\n");
    w.writer.config.use_relative_e_distances.value = true;
    w.writer.extruder()->extrude(2);
    EXPECT_EQ(w.writer.reset_extrusion_distance(true), "");
    EXPECT_EQ(w.writer.extruder()->e_position(), 0);
}

TEST(GCodeWriter, ToolSelection)
{
    Writer single(gcfMarlinLegacy);
    EXPECT_EQ(single.writer.change_extruder(0), "");
    EXPECT_EQ(single.writer.extruder()->id(), 0u);

    Writer several(gcfMarlinLegacy, {0, 2});
    EXPECT_EQ(several.writer.change_extruder(1), "T1\nG92 E0\n");  // the next listed extruder is taken
    EXPECT_EQ(several.writer.extruder()->id(), 2u);
    EXPECT_THROW(several.writer.change_extruder(3), InvalidArgument);
    EXPECT_EQ(several.writer.extruder()->id(), 2u);
    several.writer.config.manual_filament_change.value = true;
    EXPECT_EQ(several.writer.tool_change_prefix(), "; MANUAL_TOOL_CHANGE T");
}

TEST(GCodeWriter, ProgressReports)
{
    Writer makerware(gcfMakerWare);
    makerware.writer.config.disable_m73.value = false;
    EXPECT_EQ(makerware.writer.report_progress(100, 100, false), "M73 P99\n");
    EXPECT_EQ(makerware.writer.report_progress(1, 3, true), "M73 P33\n");
    EXPECT_EQ(makerware.writer.report_progress(5, 0, true), "M73 P0\n");
    EXPECT_EQ(Writer(gcfMarlinLegacy).writer.report_progress(1, 3, true), "");
}

TEST(GCodeWriter, ObjectLabelsFlushEndThenStartWithReset)
{
    Writer w(gcfMarlinLegacy);
    w.writer.pending_object_end   = "M486 S-1\n";
    w.writer.pending_object_start = "M486 S1\n";
    w.writer.extruder()->extrude(5);
    std::string out;
    w.writer.flush_object_labels(out);
    EXPECT_EQ(out, "M486 S-1\nG92 E0\nM486 S1\n");
    EXPECT_EQ(w.writer.extruder()->e_position(), 0);
    EXPECT_TRUE(w.writer.pending_object_end.empty());
    EXPECT_TRUE(w.writer.pending_object_start.empty());
}

TEST(GCodeWriter, LiftSequences)
{
    Writer w(gcfMarlinLegacy);
    GCodeWriter &writer = w.writer;
    writer.travel_xyz(Vec3d(0, 0, 0.2));
    EXPECT_EQ(writer.schedule_lift(LiftKind::Normal, false), "");
    EXPECT_EQ(writer.travel_xyz(Vec3d(10, 0, 0.2)), "G1 Z.6 F600\nG1 X10 Y0 Z.6 F6000\n");
    EXPECT_DOUBLE_EQ(writer.lifted(), 0.4);
    EXPECT_EQ(writer.travel_z(0.4), "");
    EXPECT_NEAR(writer.lifted(), 0.2, 1e-9);
    EXPECT_EQ(writer.travel_z(1.0), "G1 Z1 F600\n");
    EXPECT_EQ(writer.lifted(), 0);

    writer.travel_z(0.2);
    writer.schedule_lift(LiftKind::Normal, false);
    writer.travel_xyz(Vec3d(20, 0, 0.2));
    EXPECT_EQ(writer.restore_layer_z(), "G1 Z.2 F600\n");
    EXPECT_EQ(writer.lifted(), 0);

    // A scheduled lift to the known current position is dropped.
    writer.schedule_lift(LiftKind::Normal, false);
    EXPECT_EQ(writer.travel_xyz(Vec3d(20, 0, 0.2)), "G1 X20 Y0 Z.2 F6000\n");
    EXPECT_EQ(writer.to_lift(), 0);

    writer.config.retract_lift_below.values = {0.15};
    writer.schedule_lift(LiftKind::Normal, false);
    EXPECT_EQ(writer.to_lift(), 0);
}

TEST(GCodeWriter, SpiralAndSlopeLifts)
{
    Writer w(gcfMarlinLegacy);
    GCodeWriter &writer = w.writer;
    writer.config.travel_slope.values = {3};
    writer.travel_xyz(Vec3d(0, 0, 0.2));
    writer.schedule_lift(LiftKind::Spiral, false);
    const std::string spiral = writer.travel_xyz(Vec3d(10, 0, 0.2));
    EXPECT_EQ(spiral.rfind("G17\nG3 Z.6 I0 J", 0), 0u) << spiral;
    EXPECT_NE(spiral.find(" P1  F600\nG1 X10 Y0 Z.6 F6000\n"), std::string::npos) << spiral;

    writer.restore_layer_z();
    writer.config.travel_slope.values = {45};
    writer.schedule_lift(LiftKind::Slope, false);
    EXPECT_EQ(writer.travel_xyz(Vec3d(0, 0, 0.2)), "G1 X9.6 Y0 Z.6 F6000\nG1 X0 Y0 Z.6 F6000\n");

    writer.restore_layer_z();
    EXPECT_EQ(writer.schedule_lift(LiftKind::Normal, true), "G1 Z.6 F600\n");
    EXPECT_DOUBLE_EQ(writer.lifted(), 0.4);
}

TEST(GCodeWriter, RetractionLengths)
{
    Writer w(gcfMarlinLegacy);
    EXPECT_EQ(w.writer.retract(true, 0.00005), "G1 E-.5 F1800\n");
    w.writer.unretract();
    EXPECT_EQ(w.writer.retract(true, 0.5), "G1 E-.5 F1800\n");
    EXPECT_EQ(w.writer.retract(), "G1 E-1 F1800\n");
    EXPECT_EQ(w.writer.retract(), "");
    w.writer.config.use_firmware_retraction.value = true;
    w.writer.unretract();
    EXPECT_EQ(w.writer.retract(), "G10 ; retract\n");
}

TEST(GCodeWriter, AccelerationMemoriesPerFlavour)
{
    Writer marlin2(gcfMarlinFirmware);
    EXPECT_EQ(marlin2.writer.set_acceleration(AccelerationKind::Travel, 5000), "M204 T3000\n");
    EXPECT_EQ(marlin2.writer.set_acceleration(AccelerationKind::Print, 3000), "M204 P3000\n");
    Writer marlin(gcfMarlinLegacy);
    EXPECT_EQ(marlin.writer.set_acceleration(AccelerationKind::Travel, 3000), "M204 S3000\n");
    EXPECT_EQ(marlin.writer.set_acceleration(AccelerationKind::Print, 3000), "");
    EXPECT_EQ(marlin.writer.set_acceleration(AccelerationKind::Print, 0), "");
}

TEST(GCodeWriter, KlipperVelocityLimits)
{
    GCodeWriter::full_comments = true;
    Writer klipper(gcfKlipper);
    EXPECT_EQ(klipper.writer.set_acceleration(AccelerationKind::Print, 5000),
              "SET_VELOCITY_LIMIT ACCEL=5000 ACCEL_TO_DECEL=2500 ; adjust ACCEL_TO_DECEL ; adjust acceleration\n");
    GCodeWriter::full_comments = false;
    EXPECT_EQ(klipper.writer.set_accel_and_jerk(5000, 0.005), "");
    EXPECT_EQ(klipper.writer.set_accel_and_jerk(6000, 12), "SET_VELOCITY_LIMIT ACCEL=6000 ACCEL_TO_DECEL=3000 SQUARE_CORNER_VELOCITY=10\n");
    EXPECT_THROW(Writer(gcfMarlinLegacy).writer.set_accel_and_jerk(1000, 5), RuntimeError);
}

TEST(GCodeWriter, JerkClampsTheWrittenValueButRemembersTheRequest)
{
    Writer marlin(gcfMarlinLegacy);
    EXPECT_EQ(marlin.writer.set_jerk(12), "M205 X10 Y12\n");
    EXPECT_EQ(marlin.writer.set_jerk(12), "");
    marlin.writer.is_uvl_printer = true;
    marlin.writer.apply_print_settings([] {
        PrintConfig config = writer_config(gcfMarlinLegacy);
        config.machine_max_jerk_z.values = {0.4};
        config.machine_max_jerk_e.values = {2.5};
        return config;
    }());
    EXPECT_EQ(marlin.writer.set_jerk(8), "M205 X8 Y8 Z0.4 E2.5\n");
}

TEST(GCodeWriter, TemperaturesFansAndPressureAdvance)
{
    Writer marlin(gcfMarlinLegacy);
    EXPECT_EQ(marlin.writer.set_bed_temperature(60, false), "M140 S60 ; set bed temperature\n");
    EXPECT_EQ(marlin.writer.set_bed_temperature(60, false), "");
    EXPECT_EQ(marlin.writer.set_bed_temperature(60, true), "M190 S60 ; set bed temperature and wait for it to be reached\n");
    EXPECT_EQ(marlin.writer.set_bed_temperature(60, true), "");
    EXPECT_EQ(GCodeWriter::nozzle_temperature_command(215, gcfRepRapFirmware, true, 1),
              "G10 S215 P1 ; set nozzle temperature\nM116 ; wait for temperature to be reached\n");
    EXPECT_EQ(GCodeWriter::fan_speed_command(gcfMarlinLegacy, 50), "M106 S127\n");
    EXPECT_EQ(GCodeWriter::fan_speed_command(gcfMakerWare, 0), "M127\n");
    EXPECT_EQ(GCodeWriter::fan_speed_command(gcfMach3, 100), "M106 P255\n");
    EXPECT_EQ(GCodeWriter::fan_speed_command(gcfMarlinLegacy, 1), "M106 S2\n");
    EXPECT_EQ(GCodeWriter::additional_fan_command(50), "M106 P2 S127\n");
    EXPECT_EQ(GCodeWriter::exhaust_fan_command(100, false), "M106 P3 S255");
    marlin.writer.config.auxiliary_fan.value = true;
    EXPECT_EQ(marlin.writer.set_chamber_temperature(40, true),
              "M106 P2 S255 \nM191 S40 ;set chamber_temperature and wait for it to be reached\nM106 P2 S0 \n");
    EXPECT_EQ(marlin.writer.set_chamber_temperature(40, false), "M141 S40;set chamber_temperature\n");
    EXPECT_EQ(Writer(gcfKlipper).writer.set_pressure_advance(0.04),
              "SET_PRESSURE_ADVANCE ADVANCE=0.04; Override pressure advance value\n");
    EXPECT_EQ(marlin.writer.set_pressure_advance(-1), "");
}

TEST(GCodeWriter, UnusableAccelerationLimitsMeanNone)
{
    for (double limit : {-500., std::nan(""), 1e12}) {
        PrintConfig config = writer_config(gcfMarlinLegacy);
        config.machine_max_acceleration_extruding.values = {limit};
        GCodeWriter writer;
        writer.apply_print_settings(config);
        EXPECT_EQ(writer.set_acceleration(AccelerationKind::Print, 7000), "M204 S7000\n") << limit;
    }
}
