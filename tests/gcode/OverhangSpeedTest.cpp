#include "GCodeGeneratorFixture.hpp"

using namespace Zintra;
using namespace Zintra::testing;

namespace {

class OverhangSpeed : public GeneratorTest
{
protected:
    void SetUp() override
    {
        GeneratorTest::SetUp();
        FullPrintConfig &config = gcode.full_config();
        config.overhang_1_4_speed.value = 50.;
        config.overhang_2_4_speed.value = 30.;
        config.overhang_3_4_speed.value = 20.;
        config.overhang_4_4_speed.value = 10.;
        config.bridge_speed.value       = 5.;
        for (auto *speed : {&config.overhang_1_4_speed, &config.overhang_2_4_speed, &config.overhang_3_4_speed,
                            &config.overhang_4_4_speed})
            speed->percent = false;
        // A 10 mm square printed below the current layer.
        below = std::make_unique<Layer>(0, nullptr, 0.2, 0.2, 0.1);
        below->lslices = {ExPolygon(Polygon({mm(0, 0), mm(10, 0), mm(10, 10), mm(0, 10)}))};
        layer->layer_below = below.get();
        gcode.overhang_estimator().prepare_layer(*layer);
    }

    std::unique_ptr<Layer> below;
};

} // namespace

TEST_F(OverhangSpeed, DegreeSpeedInterpolatesBetweenQuarters)
{
    struct Case
    {
        double degree;
        double three_quarter_speed;
        double expected;
    };
    for (const Case &c : {Case{2.5, 20., 25.}, Case{2.5, 0., 0.5 * (30. + 100.)}, Case{0.5, 20., 75.},
                          Case{5., 20., 5.}, Case{7., 20., 5.}, Case{-1., 20., 100.}, Case{3., 20., 20.}}) {
        gcode.full_config().overhang_3_4_speed.value = c.three_quarter_speed;
        EXPECT_DOUBLE_EQ(gcode.overhang_degree_speed(100., c.degree), c.expected) << c.degree;
    }
}

TEST_F(OverhangSpeed, EqualDistancesTakeTheHigherSpeed)
{
    const ExtrusionPath outside = path(ExtrusionRole::OuterWall, {mm(20, 5), mm(30, 5)});
    const auto points = gcode.overhang_estimator().estimate_path_speeds(
        outside, {50., 50.}, {{20., false}, {30., false}}, 100.f, 100.f, false);
    ASSERT_FALSE(points.empty());
    for (const auto &p : points)
        EXPECT_EQ(p.speed, 30.f);
}

TEST_F(OverhangSpeed, SupportedPointsKeepTheUnslowedSpeed)
{
    const ExtrusionPath inside = path(ExtrusionRole::OuterWall, {mm(2, 5), mm(8, 5)});
    const auto points = gcode.overhang_estimator().estimate_path_speeds(
        inside, {75., 0.}, {{50., true}, {10., true}}, 100.f, 60.4f, false);
    ASSERT_FALSE(points.empty());
    for (const auto &p : points) {
        EXPECT_EQ(p.speed, 60.f);
        EXPECT_GT(p.overlap, 0.99f);
    }
}

TEST_F(OverhangSpeed, WallRunningOffTheLayerBelowSlowsDownPointByPoint)
{
    FullPrintConfig &config = gcode.full_config();
    config.enable_overhang_speed.value  = true;
    config.overhang_speed_classic.value = false;
    config.adaptive_pressure_advance.values          = {true};
    config.enable_pressure_advance.values            = {true};
    config.adaptive_pressure_advance_overhangs.values = {true};
    config.gcode_comments.value = true;
    config.slowdown_for_curled_perimeters.value = false;
    config.outer_wall_speed.value = 60.;
    gcode.set_last_pos(mm(5, 5));
    const std::string text =
        gcode.emit_extrusion(path(ExtrusionRole::OuterWall, {mm(5, 5), mm(10, 5), mm(15, 5), mm(10, 8)}), "wall");
    EXPECT_EQ(text.find(";_EXTRUDE_SET_SPEED;_EXTERNAL_PERIMETER\n"), text.find("G1 F3600;") + 8) << text;
    EXPECT_NE(text.find("; Ramp down-variable\n; PA_CHANGE:T0 MM3MM:0.05 ACCEL:0 BR:0 RC:1 OV:1\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("; Ramp up-variable\n"), std::string::npos) << text;
    // Beyond the outline the bridge speed holds until the wall comes back over it.
    EXPECT_NE(text.find("G1 F300;_EXTRUDE_SET_SPEED;_EXTERNAL_PERIMETER\nG1 X10.9 Y5 E"), std::string::npos) << text;
}

TEST_F(OverhangSpeed, FirstLayerAndClassicModeKeepConstantSpeed)
{
    gcode.full_config().enable_overhang_speed.value  = true;
    gcode.full_config().overhang_speed_classic.value = true;
    ExtrusionPath wall = path(ExtrusionRole::OuterWall, {mm(5, 5), mm(15, 5)});
    wall.overhang_degree = 2;
    gcode.set_last_pos(mm(5, 5));
    const std::string text = gcode.emit_extrusion(wall, "wall");
    EXPECT_EQ(count(text, "G1 F"), 1u);
    EXPECT_NE(text.find("G1 F1800;"), std::string::npos) << text;
}

TEST_F(OverhangSpeed, PathWithoutWidthGetsNoEstimate)
{
    ExtrusionPath outside = path(ExtrusionRole::OuterWall, {mm(20, 5), mm(30, 5)});
    outside.width = 0.f;
    EXPECT_TRUE(gcode.overhang_estimator()
                    .estimate_path_speeds(outside, {50.}, {{20., false}}, 100.f, 100.f, true)
                    .empty());
}
