#include "gcode/GCodeProcessor.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

GCodeProcessor analysed(const std::string &text, const PrintConfig *config = nullptr)
{
    GCodeProcessor processor;
    if (config != nullptr)
        processor.apply_print_config(*config);
    processor.initialize("in-memory.gcode");
    processor.analyse_text(text);
    processor.finalize(false);
    return processor;
}

PrintConfig config_with_flavor(GCodeFlavor flavor, size_t filaments = 1)
{
    PrintConfig config;
    config.gcode_flavor.value = flavor;
    config.filament_diameter.values.assign(filaments, 1.75);
    return config;
}

float total_time(const GCodeProcessor &p) { return p.result().print_statistics.modes[0].time; }

} // namespace

TEST(GCodeProcessorCommands, WaitsAddTheirTime)
{
    struct Case
    {
        const char *text;
        float       seconds;
    } cases[] = {
        {"G4 S2\n", 2.f},      {"G4 P500\n", 0.5f},   {"G4 S1 P500\n", 1.f}, {"G4\n", 0.f},
        {"M400 S2\n", 2.f},    {"G29\n", 260.f},      {"M191 S60\n", 720.f}, {"M191 S40\n", 0.f},
        {"M141 S60\n", 0.f},   {"M1\n", 0.f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(total_time(analysed(c.text)), c.seconds) << c.text;
}

TEST(GCodeProcessorCommands, PositionsTemperaturesAndFan)
{
    struct Case
    {
        const char *text;
        Vec3f       position;
        float       fan;
    } cases[] = {
        {"G1 X5 Y5 Z5\nG28\nG1 E-1\n", {0.f, 0.f, 0.f}, 0.f},
        {"G1 X5 Y5 Z5\nG28 Z0\nG1 E-1\n", {5.f, 5.f, 0.f}, 0.f},
        {"G1 X5 Y5 Z5\nG92\nG1 X1\n", {6.f, 5.f, 5.f}, 0.f},      // G92 alone zeroes here
        {"G1 X5\nG92 A3\nG1 X6\n", {6.f, 0.f, 0.f}, 0.f},         // an unknown word changes nothing
        {"G1 X5\nG92 F100\nG1 X6\n", {6.f, 0.f, 0.f}, 0.f},
        {"M106 P2 S255\nG1 X1\n", {1.f, 0.f, 0.f}, 0.f},
        {"M106 P1 S255\nG1 X1\n", {1.f, 0.f, 0.f}, 100.f},
        {"M106\nG1 X1\n", {1.f, 0.f, 0.f}, 100.f},
        {"M106 S128\nG1 X1\n", {1.f, 0.f, 0.f}, 50.196079f},
        {"M106\nM107\nG1 X1\n", {1.f, 0.f, 0.f}, 0.f},
    };
    for (const Case &c : cases) {
        const GCodeProcessor p = analysed(c.text);
        const MoveRecord &m = p.result().moves.back();
        EXPECT_TRUE(m.position.isApprox(c.position) || (m.position - c.position).norm() < 1e-6) << c.text << m.position.transpose();
        EXPECT_NEAR(m.fan_speed, c.fan, 1e-4) << c.text;
    }
    // Homing in relative positioning does not move.
    EXPECT_EQ(analysed("G1 X5\nG91\nG28\n").result().moves.size(), 2u);

    const PrintConfig two = config_with_flavor(gcfMarlinFirmware, 2);
    const GCodeProcessor temps = analysed("M104 S210\nM109 T1 R190\nM109 T9 R100\nG1 X1\nT1\nG1 X2\n", &two);
    const auto &moves = temps.result().moves;
    EXPECT_FLOAT_EQ(moves[moves.size() - 3].temperature, 210.f);
    EXPECT_FLOAT_EQ(moves.back().temperature, 190.f);
}

TEST(GCodeProcessorCommands, MachineLimitCommands)
{
    const auto limits = [](const GCodeProcessor &p) { return p.time_processor().machine_limits; };
    const PrintConfig rrf = config_with_flavor(gcfRepRapFirmware), klipper = config_with_flavor(gcfKlipper),
                      repetier = config_with_flavor(gcfRepetier);
    EXPECT_DOUBLE_EQ(limits(analysed("M203 X300\n", &rrf)).machine_max_speed_x.values[0], 5.);
    EXPECT_DOUBLE_EQ(limits(analysed("M203 X300\n", &klipper)).machine_max_speed_x.values[0], 300.);
    EXPECT_DOUBLE_EQ(limits(analysed("M203 X300\n", &repetier)).machine_max_speed_x.values[0],
                     MachineEnvelopeConfig().machine_max_speed_x.values[0]);

    // Before the first move only the normal mode changes.
    const MachineEnvelopeConfig before = limits(analysed("M201 X123\n"));
    EXPECT_DOUBLE_EQ(before.machine_max_acceleration_x.values[0], 123.);
    EXPECT_DOUBLE_EQ(before.machine_max_acceleration_x.values[1], MachineEnvelopeConfig().machine_max_acceleration_x.values[1]);
    const MachineEnvelopeConfig after = limits(analysed("G1 X1\nM201 X123\nM205 X7 Y8 S3\nM566 Z60\n"));
    EXPECT_DOUBLE_EQ(after.machine_max_acceleration_x.values[1], 123.);
    EXPECT_DOUBLE_EQ(after.machine_max_jerk_x.values[1], 7.);
    EXPECT_DOUBLE_EQ(after.machine_max_jerk_y.values[0], 8.);
    EXPECT_DOUBLE_EQ(after.machine_min_extruding_rate.values[1], 3.);
    EXPECT_DOUBLE_EQ(after.machine_max_jerk_z.values[1], 1.);

    const auto timer = [](const GCodeProcessor &p) { return p.time_processor().machines[0]; };
    const MotionTimer st = timer(analysed("M204 S5000 T3000\n"));
    EXPECT_EQ(st.acceleration, 5000.f);
    EXPECT_EQ(st.travel_acceleration, 5000.f);
    EXPECT_EQ(st.retract_acceleration, 3000.f);
    const MotionTimer pt = timer(analysed("M204 P4000 T6000\n"));
    EXPECT_EQ(pt.acceleration, 4000.f);
    EXPECT_EQ(pt.travel_acceleration, 6000.f);
    PrintConfig capped = config_with_flavor(gcfMarlinFirmware);
    capped.machine_max_acceleration_extruding.values = {3000, 3000};
    capped.machine_max_acceleration_travel.values    = {3000, 3000};
    const MotionTimer ct = timer(analysed("M204 P4000 T6000\n", &capped));
    EXPECT_EQ(ct.acceleration, 3000.f);
    EXPECT_EQ(ct.travel_acceleration, 3000.f);
}

TEST(GCodeProcessorCommands, VelocityLimitsOnlyForKlipper)
{
    const PrintConfig klipper = config_with_flavor(gcfKlipper);
    for (const char *text : {"SET_VELOCITY_LIMIT ACCEL=7000 SQUARE_CORNER_VELOCITY=5 VELOCITY = 250\n",
                             "set_velocity_limit SQUARE_CORNER_VELOCITY=5 ACCEL=7000  VELOCITY=250.\n"}) {
        const GCodeProcessor p = analysed(text, &klipper);
        for (const MotionTimer &timer : p.time_processor().machines) {
            EXPECT_EQ(timer.acceleration, timer.max_acceleration) << text; // the configured maximum holds
            EXPECT_EQ(timer.travel_acceleration, 7000.f) << text;
        }
        const MachineEnvelopeConfig &l = p.time_processor().machine_limits;
        EXPECT_EQ(l.machine_max_jerk_x.values, std::vector<double>({5., 5.})) << text;
        EXPECT_EQ(l.machine_max_jerk_y.values, std::vector<double>({5., 5.})) << text;
        EXPECT_EQ(l.machine_max_speed_y.values, std::vector<double>({250., 250.})) << text;
    }
    // Only the blank-led name matches, and an empty value counts as 0.
    const GCodeProcessor empty = analysed("SET_VELOCITY_LIMIT XACCEL=9 ACCEL=\n", &klipper);
    EXPECT_EQ(empty.time_processor().machines[0].acceleration, 0.f);
    const PrintConfig marlin = config_with_flavor(gcfMarlinFirmware);
    EXPECT_EQ(analysed("SET_VELOCITY_LIMIT ACCEL=7000\n", &marlin).time_processor().machines[0].acceleration, 1500.f);
    // A long line is scanned in linear time.
    const std::string long_line = "SET_VELOCITY_LIMIT" + std::string(2000000, ' ') + "ACCEL=100\n";
    EXPECT_EQ(analysed(long_line, &klipper).time_processor().machines[0].acceleration, 100.f);
}

TEST(GCodeProcessorCommands, ToolSelection)
{
    const auto records = [](const GCodeProcessor &p, MoveType type) {
        return std::count_if(p.result().moves.begin(), p.result().moves.end(), [type](const MoveRecord &m) { return m.type == type; });
    };
    const PrintConfig one = config_with_flavor(gcfMarlinFirmware), klipper = config_with_flavor(gcfKlipper, 2);
    EXPECT_EQ(records(analysed("T1\n", &one), MoveType::ToolChange), 1);      // invalid, still stored
    EXPECT_EQ(analysed("T1\nG1 X1\n", &one).result().moves.back().extruder_id, 0);
    EXPECT_EQ(records(analysed("T255\n", &one), MoveType::ToolChange), 0);    // printer command
    EXPECT_EQ(records(analysed("T1000\n", &klipper), MoveType::ToolChange), 0);
    EXPECT_EQ(records(analysed("T0\n", &klipper), MoveType::ToolChange), 0);
    EXPECT_EQ(records(analysed("T-1\nTx\nT99999999999\n", &klipper), MoveType::ToolChange), 0);

    PrintConfig timed = klipper;
    timed.machine_load_filament_time.value   = 10.;
    timed.machine_unload_filament_time.value = 5.;
    timed.machine_tool_change_time.value     = 2.;
    const GCodeProcessor p = analysed("T1\nT0\nM702 C\nT1\n", &timed);
    EXPECT_EQ(records(p, MoveType::ToolChange), 3);
    EXPECT_EQ(p.result().print_statistics.total_filament_changes, 3u);
    // The first change follows an unloaded extruder; after M702 C again.
    EXPECT_FLOAT_EQ(total_time(p), 12.f + 17.f + 12.f);
    EXPECT_EQ(p.result().moves.back().extruder_id, 1);

    PrintConfig sailfish = config_with_flavor(gcfSailfish, 2);
    EXPECT_EQ(analysed("M108 T1\nG1 X1\n", &sailfish).result().moves.back().extruder_id, 1);
    EXPECT_EQ(analysed("M108 T1\nG1 X1\n", &klipper).result().moves.back().extruder_id, 0);
}

TEST(GCodeProcessorCommands, FirmwareRetractionUsesTheSettings)
{
    PrintConfig config = config_with_flavor(gcfMarlinFirmware);
    config.retraction_length.values     = {0.8};
    config.retract_restart_extra.values = {0.2};
    const GCodeProcessor p = analysed("M83\nG10\nG11\nG22\nG23\n", &config);
    const auto &m = p.result().moves;
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[1].type, MoveType::Retract);
    EXPECT_FLOAT_EQ(m[1].delta_extruder, -0.8f);
    EXPECT_EQ(m[2].type, MoveType::Unretract);
    EXPECT_FLOAT_EQ(m[2].delta_extruder, 1.f);
    EXPECT_EQ(m[3].type, MoveType::Retract);
    EXPECT_EQ(m[4].type, MoveType::Unretract);
}
