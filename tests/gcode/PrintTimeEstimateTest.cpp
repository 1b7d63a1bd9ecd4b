#include "gcode/GCodeProcessor.hpp"
#include "gcode/PrintTimeEstimate.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

namespace {

struct EstimateFixture
{
    TimeProcessor processor;

    EstimateFixture()
    {
        MachineEnvelopeConfig &l = processor.machine_limits;
        l.machine_max_speed_x.values = l.machine_max_speed_y.values = {500., 50.};
        l.machine_max_speed_z.values = {12.};
        l.machine_max_speed_e.values = {120.};
        l.machine_max_acceleration_x.values = l.machine_max_acceleration_y.values = {20000.};
        l.machine_max_acceleration_z.values = {500.};
        l.machine_max_acceleration_e.values = {5000.};
        l.machine_max_jerk_x.values = l.machine_max_jerk_y.values = {10.};
        l.machine_max_jerk_z.values = {0.4};
        l.machine_max_jerk_e.values = {2.5};
        l.machine_min_travel_rate.values = l.machine_min_extruding_rate.values = {0.};
    }

    // A move along the XY direction (cx, cy) of the given length.
    StraightMove xy_move(MoveType type, float cx, float cy, float length, float feedrate, float de = 0.f)
    {
        StraightMove m;
        m.type            = type;
        m.role            = type == MoveType::Extrude ? ExtrusionRole::OuterWall : ExtrusionRole::None;
        m.delta           = {cx * length, cy * length, 0.f, de};
        m.length          = length;
        m.feedrate        = feedrate;
        m.g1_line_id      = ++line;
        m.entry_direction = m.exit_direction = Vec3f(cx, cy, 0.f);
        return m;
    }
    uint32_t line = 0;
};

} // namespace

TEST(PrintTimeEstimate, SingleTravelIsOneTrapezoid)
{
    EstimateFixture f;
    f.processor.add_move(f.xy_move(MoveType::Travel, 1.f, 0.f, 100.f, 100.f));
    // A lone block pending at the end is accounted all the same.
    f.processor.synchronize(0.f);
    // Starts and stops at the X jerk of 10 mm/s under the 1250 mm/s² travel
    // acceleration: 2 × 0.072 s ramps over 3.96 mm each, 92.08 mm at 100 mm/s.
    const MotionTimer &t = f.processor.machines[0];
    EXPECT_NEAR(t.time, 0.144 + 0.9208, 1e-4);
    EXPECT_NEAR(t.move_times[size_t(MoveType::Travel)], t.time, 1e-6);
    ASSERT_EQ(t.layer_times.size(), 1u);
    ASSERT_EQ(t.g1_times.size(), 1u);
    EXPECT_EQ(t.g1_times[0].g1_line_id, 1u);
}

TEST(PrintTimeEstimate, WaitsCountWithoutPendingMoves)
{
    EstimateFixture f;
    f.processor.synchronize(2.5f);
    EXPECT_FLOAT_EQ(f.processor.machines[0].time, 2.5f);
    f.processor.record_custom_gcode_time(0);
    ASSERT_EQ(f.processor.machines[0].custom_gcode_timer.times.size(), 1u);
    EXPECT_FLOAT_EQ(f.processor.machines[0].custom_gcode_timer.times[0].second, 2.5f);
}

TEST(PrintTimeEstimate, BlocksAreAccountedInBatches)
{
    EstimateFixture f;
    for (int i = 0; i < 300; ++i)
        f.processor.add_move(f.xy_move(MoveType::Extrude, i % 2 ? 1.f : -1.f, 0.f, 5.f, 60.f, 0.2f));
    const MotionTimer &t = f.processor.machines[0];
    EXPECT_EQ(t.g1_times.size(), 193u);
    EXPECT_EQ(t.blocks.size(), 107u);
    f.processor.synchronize(0.f);
    EXPECT_EQ(t.g1_times.size(), 300u);
    EXPECT_TRUE(t.blocks.empty());
    for (size_t i = 1; i < t.g1_times.size(); ++i)
        EXPECT_GT(t.g1_times[i].elapsed_time, t.g1_times[i - 1].elapsed_time);
    EXPECT_NEAR(t.role_times[size_t(ExtrusionRole::OuterWall)], t.time, 1e-3);
}

TEST(PrintTimeEstimate, SpeedLimitsAndCurves)
{
    EstimateFixture f;
    f.processor.machines[1].enabled = true;
    // E at 100 mm/s exceeds its 120 limit only through the override: all axes slow together.
    f.processor.machines[0].extrude_factor_override = 2.f;
    f.processor.add_move(f.xy_move(MoveType::Extrude, 1.f, 0.f, 10.f, 100.f, 10.f));
    const MotionState &normal = f.processor.machines[0].current;
    EXPECT_NEAR(normal.feedrate, 60.f, 1e-4);
    EXPECT_NEAR(normal.axis_feedrate[0], 60., 1e-4);
    EXPECT_NEAR(normal.axis_feedrate[3], 120., 1e-4);
    // The silent mode reads entry 1 of the X speed list.
    EXPECT_NEAR(f.processor.machines[1].current.feedrate, 50.f, 1e-4);

    // A 10° turn: the default print acceleration bounds the speed to
    // sqrt(1500 · radius), radius = 0.5 / sin 5° for a 1 mm chord.
    EstimateFixture g;
    g.processor.add_move(g.xy_move(MoveType::Extrude, 1.f, 0.f, 1.f, 200.f, 0.05f));
    const float angle = float(10. * M_PI / 180.);
    g.processor.add_move(g.xy_move(MoveType::Extrude, std::cos(angle), std::sin(angle), 1.f, 200.f, 0.05f));
    const double radius = 0.5 / std::sin(5. * M_PI / 180.);
    EXPECT_NEAR(g.processor.machines[0].current.feedrate, std::sqrt(1500. * radius), 0.05);
}

TEST(PrintTimeEstimate, StartGCodeTravelsStayOutOfMoveTimes)
{
    EstimateFixture f;
    StraightMove travel  = f.xy_move(MoveType::Travel, 0.f, 1.f, 50.f, 150.f);
    travel.prepare_stage = true;
    travel.layer_id      = 3;
    f.processor.add_move(travel);
    f.processor.synchronize(0.f);
    const MotionTimer &t = f.processor.machines[0];
    EXPECT_GT(t.time, 0.f);
    EXPECT_FLOAT_EQ(t.prepare_time, t.time);
    EXPECT_EQ(t.move_times[size_t(MoveType::Travel)], 0.f);
    ASSERT_EQ(t.layer_times.size(), 3u);
    EXPECT_FLOAT_EQ(t.layer_times[2], t.time);
}

TEST(PrintTimeEstimate, LimitListsFallBack)
{
    MachineEnvelopeConfig l;
    l.machine_max_speed_x.values = {300.};
    l.machine_max_jerk_e.values.clear();
    l.machine_min_travel_rate.values.clear();
    l.machine_min_extruding_rate.values = {5., 2.};
    EXPECT_EQ(axis_max_speed(l, 1, 0), 300.f);
    EXPECT_EQ(axis_max_jerk(l, 0, 3), 0.f);
    EXPECT_EQ(axis_max_speed(l, 0, 4), 0.f);
    EXPECT_EQ(min_travel_feedrate(l, 0, 1.f), 1.f);
    EXPECT_EQ(min_extruding_feedrate(l, 1, 1.f), 2.f);
    EXPECT_EQ(min_extruding_feedrate(l, 0, 10.f), 10.f);
}

TEST(PrintTimeEstimate, ZeroAccelerationRunsAtCruiseSpeed)
{
    EstimateFixture f;
    f.processor.machine_limits.machine_max_acceleration_x.values.clear();
    f.processor.add_move(f.xy_move(MoveType::Travel, 1.f, 0.f, 30.f, 60.f));
    f.processor.synchronize(0.f);
    EXPECT_NEAR(f.processor.machines[0].time, 0.5f, 1e-6);
}

namespace {

struct FeedingProcessor : GCodeProcessor
{
    TimeProcessor &times() { return m_time_processor; }
};

} // namespace

TEST(PrintTimeEstimate, ProcessorQueries)
{
    FeedingProcessor p;
    EXPECT_TRUE(p.time_processor().machines[0].enabled);
    EXPECT_FALSE(p.time_processor().machines[1].enabled);
    p.enable_silent_estimate(true);
    EXPECT_TRUE(p.time_processor().machines[1].enabled);

    p.times().synchronize(30.f);
    p.times().record_custom_gcode_time(1);
    p.times().synchronize(90.f);
    p.times().record_custom_gcode_time(0);
    p.times().synchronize(60.f);

    EXPECT_FLOAT_EQ(p.estimated_time(0), 180.f);
    EXPECT_EQ(p.estimated_time_text(0), "3m0s");
    EXPECT_EQ(p.estimated_time_text(2), "N/A");
    const auto events = p.custom_gcode_times(1, true);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, 1);
    EXPECT_FLOAT_EQ(events[0].duration, 30.f);
    EXPECT_FLOAT_EQ(events[0].remaining, 180.f);
    EXPECT_FLOAT_EQ(events[1].remaining, 150.f);
    EXPECT_EQ(p.custom_gcode_times(0, false)[1].remaining, 0.f);
    EXPECT_TRUE(p.custom_gcode_times(2, true).empty());
    EXPECT_TRUE(p.move_times_list(0).empty()); // waits belong to no move type
    EXPECT_EQ(p.filament_load_time(), 0.f);
}

TEST(PrintTimeEstimate, UnreadableMovesAreIgnored)
{
    EstimateFixture f;
    StraightMove bad = f.xy_move(MoveType::Travel, 1.f, 0.f, 10.f, NAN);
    f.processor.add_move(bad);
    bad          = f.xy_move(MoveType::Travel, 1.f, 0.f, 10.f, 60.f);
    bad.delta[3] = INFINITY;
    f.processor.add_move(bad);
    f.processor.add_move(f.xy_move(MoveType::Travel, 1.f, 0.f, 0.f, 60.f));
    EXPECT_TRUE(f.processor.machines[0].blocks.empty());
    f.processor.add_move(f.xy_move(MoveType::Travel, 1.f, 0.f, 10.f, 60.f));
    f.processor.synchronize(0.f);
    EXPECT_TRUE(std::isfinite(f.processor.machines[0].time));
    EXPECT_GT(f.processor.machines[0].time, 0.f);
}
