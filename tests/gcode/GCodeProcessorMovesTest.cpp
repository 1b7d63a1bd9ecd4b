#include "gcode/GCodeProcessor.hpp"

#include "gcode/GCodeCommentTags.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Zintra;

namespace {

// The export road: the text as the generator writes it, then finalised.
struct Analysis
{
    GCodeProcessor processor;

    explicit Analysis(const std::string &text, bool finish = true)
    {
        processor.initialize("in-memory.gcode");
        processor.analyse_text(text);
        if (finish)
            processor.finalize(false);
    }
    const std::vector<MoveRecord> &moves() const { return processor.result().moves; }
    const MoveRecord &last() const { return moves().back(); }
    float time() const { return processor.result().print_statistics.modes[0].time; }
};

} // namespace

TEST(GCodeProcessorMoves, PositioningModesAndUnits)
{
    struct Case
    {
        const char *text;
        Vec3f       position;
        float       delta_e;
    } cases[] = {
        {"G1 X5\nG91\nG1 X10\n", {15.f, 0.f, 0.f}, 0.f},
        {"G1 X5\nG91\nG1 X10\nG90\nG1 X10\n", {10.f, 0.f, 0.f}, 0.f},
        {"G20\nG1 X10\n", {254.f, 0.f, 0.f}, 0.f},
        // Extrusions at Z 0 are stored at their layer height.
        {"G1 X1 E2\nM83\nG1 X2 E2\n", {2.f, 0.f, 0.2f}, 2.f},         // relative E only
        {"G1 X1 E2\nM82\nG91\nG1 X2 E2\n", {3.f, 0.f, 0.2f}, 2.f},    // G91 makes E relative too
        {"G1 X10 Y10\nG92 X0 Y0\nG1 X1\n", {11.f, 10.f, 0.f}, 0.f},   // the origin moved
        {"G1 X10 E5\nG92 E0\nG1 X20 E1\n", {20.f, 0.f, 0.2f}, 1.f},
    };
    for (const Case &c : cases) {
        Analysis a(c.text);
        EXPECT_TRUE(a.last().position.isApprox(c.position)) << c.text << a.last().position.transpose();
        EXPECT_FLOAT_EQ(a.last().delta_extruder, c.delta_e) << c.text;
    }
}

TEST(GCodeProcessorMoves, ClassificationOfLinearMoves)
{
    struct Case
    {
        const char *text;
        MoveType    type;
    } cases[] = {
        {"G1 E-1\n", MoveType::Retract},   {"G1 E1\n", MoveType::Unretract},
        {"G1 Z1 E1\n", MoveType::Travel},  {"G1 X1 E-1\n", MoveType::Travel},
        {"G1 X1 E1\n", MoveType::Extrude}, {"G1 X1\n", MoveType::Travel},
        {"; WIPE_START\nG1 X1 E-1\n", MoveType::Wipe},
    };
    for (const Case &c : cases) {
        Analysis a(c.text);
        ASSERT_EQ(a.moves().size(), 2u) << c.text;
        EXPECT_EQ(a.last().type, c.type) << c.text;
    }
}

TEST(GCodeProcessorMoves, LinesThatStoreNothing)
{
    // A repeat of the position, lower-case axis letters, comments that are not
    // whole tag lines, commands of the wrong length and unreadable numbers.
    for (const char *text : {"G1 X0 Y0 F600\n", "g1 x10\n", " ; FEATURE: Outer wall\nG4\n", ";\n", ";A\n",
                             "G01 X5\n", "G1 Xnan\n", "G1 Xinf Y1e39\n", "M1000\n", "Q1 X5\n"}) {
        Analysis a(text);
        EXPECT_EQ(a.moves().size(), 1u) << text;
        EXPECT_EQ(a.time(), 0.f) << text;
    }
    Analysis a("G1 X0 F1200\nG1 X60\n");
    EXPECT_FLOAT_EQ(a.last().feedrate, 20.f); // the repeat still set the feed rate
}

TEST(GCodeProcessorMoves, WidthAndHeightOfExtrusions)
{
    const auto width_for = [](const char *role) {
        Analysis a(std::string(";") + " FEATURE: " + role + "\n;" + " LAYER_HEIGHT: 0.2\nG1 Z0.2\nG1 X10 E0.1\n");
        return a.last().width;
    };
    const double r = 0.875;
    EXPECT_NEAR(width_for("Outer wall"), std::numbers::pi * (1.05 * r) * (1.05 * r) * 0.1 / 2., 1e-5);
    EXPECT_NEAR(width_for("Inner wall"), std::numbers::pi * r * r * 0.1 / 2. + 0.2 * 0.21460183, 1e-5);
    EXPECT_NEAR(width_for("Bridge"), 1.75 * std::sqrt(0.1 / 10.), 1e-5);

    Analysis first("G1 X10 E0.5\n");
    EXPECT_FLOAT_EQ(first.last().height, 0.2f);
    EXPECT_FLOAT_EQ(first.last().position.z(), 0.2f);
    EXPECT_GT(first.last().mm3_per_mm, 0.f);

    // Widths are held to max(4 h, 2).
    Analysis wide(";" " LAYER_HEIGHT: 0.2\n;" " LINE_WIDTH: 3\nG1 X10 E1\n");
    EXPECT_FLOAT_EQ(wide.last().width, 2.f);
    Analysis tall(";" " LAYER_HEIGHT: 0.6\n;" " LINE_WIDTH: 3\nG1 X10 E1\n");
    EXPECT_FLOAT_EQ(tall.last().width, 2.4f);

    // Heights follow the Z steps between extrusions.
    Analysis layers("G1 Z0.3\nG1 X10 E1\nG1 Z0.5\nG1 X20 E2\n");
    EXPECT_NEAR(layers.last().height, 0.2f, 1e-6);
}

TEST(GCodeProcessorMoves, TimeOfASingleMoveFollowsTheTrapezoid)
{
    // No configuration: travel acceleration 1250 held to the X limit of 1000,
    // X jerk 10 mm/s. 100 mm at 100 mm/s from and to 10 mm/s:
    // 2 x 90/1000 s ramps and 90.1 mm cruising.
    Analysis a("G1 X100 F6000\n");
    EXPECT_NEAR(a.time(), 0.18 + 0.901, 1e-4);
    Analysis waits("G4 S2\nG29\nG1 X100 F6000\nM400 P500\n");
    EXPECT_NEAR(waits.time(), 262.5 + 1.081, 1e-3);
    ASSERT_FALSE(a.processor.result().print_statistics.modes[0].move_times.empty());
    EXPECT_EQ(a.processor.result().print_statistics.modes[0].move_times[0].first, MoveType::Travel);
}

TEST(GCodeProcessorMoves, GentleTurnsWithoutConfigurationTakeTime)
{
    // A turn under 29 degrees is held to sqrt(a r); with the reset's zero
    // acceleration it stood still for 0 s.
    Analysis a("G1 X0 Y0 F3000\nG1 X20 Y0 E1\nG1 X40 Y2 E2\nG1 X60 Y6 E3\n");
    EXPECT_GT(a.time(), 60. / 50.);
    EXPECT_LT(a.time(), 3.);
    for (const MoveRecord &move : a.moves())
        EXPECT_TRUE(std::isfinite(move.layer_duration));
}

TEST(GCodeProcessorMoves, OuterWallLoopsLeaveASeam)
{
    const std::string loop = ";" " FEATURE: Outer wall\nG1 X0 Y0 Z0.2\nG1 X10 Y0 E1\nG1 X10 Y10 E2\nG1 X0 Y10 E3\n";
    const auto seams = [](const Analysis &a) {
        return std::count_if(a.moves().begin(), a.moves().end(), [](const MoveRecord &m) { return m.type == MoveType::Seam; });
    };
    Analysis closed(loop + "G1 X0 Y0.1 E4\nG1 X5 Y5\n");
    ASSERT_EQ(seams(closed), 1);
    const auto seam = std::find_if(closed.moves().begin(), closed.moves().end(),
                                   [](const MoveRecord &m) { return m.type == MoveType::Seam; });
    EXPECT_TRUE(seam->position.isApprox(Vec3f(0.f, 0.05f, 0.2f))) << seam->position.transpose();
    EXPECT_EQ(seams(Analysis(loop + "G1 X0 Y2 E4\nG1 X5 Y5\n")), 0);
    // An overhang section inside the loop does not end it.
    EXPECT_EQ(seams(Analysis(loop + ";" " FEATURE: Overhang wall\nG1 X0 Y5 E4\n;" " FEATURE: Outer wall\n"
                                    "G1 X0 Y0.1 E5\nG1 X5 Y5\n")),
              1);
}

TEST(GCodeProcessorMoves, ArcsBecomeOneRecordWithPoints)
{
    Analysis quarter("G1 X10 Y0 Z0.2\nG3 X0 Y10 I-10 J0 E1 F600\n");
    ASSERT_EQ(quarter.moves().size(), 3u);
    const MoveRecord &arc = quarter.last();
    EXPECT_EQ(arc.path_type, MovePathType::ArcCCW);
    EXPECT_EQ(arc.type, MoveType::Extrude);
    EXPECT_TRUE(arc.arc_center.isApprox(Vec3f(0.f, 0.f, 0.2f)));
    EXPECT_EQ(arc.interpolation_points.size(), size_t((std::numbers::pi / 2.) / (2. * std::acos(9.9875 / 10.))));
    for (const Vec3f &p : arc.interpolation_points)
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 10.f, 1e-3);
    // 15.708 mm of arc at 10 mm/s, the ends ramped.
    EXPECT_GT(quarter.time(), 1.5);
    EXPECT_LT(quarter.time(), 2.5);

    Analysis circle("G1 X10 Y0\nG2 X10 Y0 I-10 J0 F600\nG1 X10 Y0 Z0.4\n");
    EXPECT_EQ(circle.moves()[2].type, MoveType::Travel);
    EXPECT_EQ(circle.moves()[2].interpolation_points.size(), size_t(2. * std::numbers::pi / (2. * std::acos(9.9875 / 10.))));

    Analysis helix("G1 X10 Y0\nG3 X-10 Y0 Z2 I-10 J0 E1\n");
    const auto &points = helix.last().interpolation_points;
    ASSERT_GE(points.size(), 2u);
    EXPECT_NEAR(points[1].z() - points[0].z(), points[0].z(), 1e-5);
    EXPECT_LT(points.back().z(), 2.f);

    Analysis tiny("G2 X0.02 Y0 I0.01 J0 E0.01\n");
    EXPECT_TRUE(tiny.last().interpolation_points.empty());

    // The radius form, P2 and P1 off the start point move without a record.
    for (const char *text : {"G2 X5 Y5 R5\nG1 X6 Y5\n", "G2 X0 Y0 I1 J0 P2\nG1 X1\n", "G2 X1 Y0 I1 J0 P1\nG1 X2\n"}) {
        Analysis a(text);
        ASSERT_EQ(a.moves().size(), 2u) << text;
        EXPECT_EQ(a.last().path_type, MovePathType::Noop) << text;
    }

    // A radius near 4e5 mm makes the angular step 0 in floats; the points stay capped.
    Analysis huge("G1 X400000 Y0\nG3 X400000 Y0 I-400000 J0 E1\n");
    EXPECT_EQ(huge.last().interpolation_points.size(), GCodeProcessor::max_arc_interpolation_points);
}

TEST(GCodeProcessorMoves, NonFiniteAndExtremeNumbersNeverReachARecord)
{
    Analysis a("G1 X3e38 E3e38\nG91\nG1 X3e38 E3e38\nG1 X-3e38 Y3e38\nG2 X1 Y1 I3e38 J3e38 E1\n"
               "G20\nG1 X3e38 Z3e38 E-3e38\nG4 S3e38\nG4 S3e38\nM140 S3e38\nM109 T1e30 R200\nG1 X1 E-3e38\n");
    const PrintStatistics &statistics = a.processor.result().print_statistics;
    EXPECT_TRUE(std::isfinite(statistics.modes[0].time));
    for (const auto &[filament, volume] : statistics.total_volumes_per_filament)
        EXPECT_FALSE(std::isnan(volume));
    // An absurd extruder offset from a configuration moves nothing to infinity.
    GCodeProcessor shifted;
    PrintConfig    config;
    config.extruder_offset.values = {Vec2d(3e38, -3e38)};
    shifted.apply_print_config(config);
    shifted.initialize("x.gcode");
    shifted.analyse_text("G1 X3e38 Y-3e38 E1\nG2 X3e38 Y-3e38 I1 J0 E1\n");
    EXPECT_TRUE(shifted.result().moves.back().position.allFinite());
    for (const MoveRecord &m : shifted.result().moves)
        EXPECT_TRUE(m.arc_center.allFinite());
    for (const MoveRecord &m : a.moves()) {
        for (float v : {m.position.x(), m.position.y(), m.position.z(), m.delta_extruder, m.feedrate, m.width,
                        m.height, m.mm3_per_mm, m.layer_duration, m.arc_center.x()})
            EXPECT_TRUE(std::isfinite(v));
        for (const Vec3f &p : m.interpolation_points)
            EXPECT_TRUE(p.allFinite());
    }
}
