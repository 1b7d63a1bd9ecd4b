#include "GCodeGeneratorFixture.hpp"

using namespace Zintra;
using namespace Zintra::testing;

namespace {

class Travel : public GeneratorTest
{};

} // namespace

TEST_F(Travel, ShortTravelNeitherRetractsNorLifts)
{
    gcode.set_last_pos(mm(0, 0));
    const std::string text = gcode.travel_to(mm(0.5, 0), ExtrusionRole::InnerWall, "");
    EXPECT_EQ(text, "G1 X.5 Y0 F7200\n");
    EXPECT_EQ(gcode.last_pos(), mm(0.5, 0));
    EXPECT_EQ(gcode.writer().lifted(), 0.);
}

TEST_F(Travel, TwoPointTravelGoesToNominalZ)
{
    gcode.set_last_pos(mm(0, 0));
    gcode.set_nominal_z(0.6);
    gcode.full_config().retraction_minimum_travel.values = {100.};
    EXPECT_EQ(gcode.travel_to(mm(5, 0), ExtrusionRole::InnerWall, ""), "G1 X5 Y0 Z.6 F7200\n");
}

TEST_F(Travel, LongTravelRetractsAndCarriesOutTheScheduledLift)
{
    gcode.set_last_pos(mm(0, 0));
    gcode.full_config().z_hop_types.values = {1};
    const std::string text = gcode.travel_to(mm(20, 0), ExtrusionRole::InnerWall, "");
    EXPECT_NE(text.find("G1 E-.8 F"), std::string::npos) << text;
    EXPECT_NE(text.find("G1 Z.8"), std::string::npos) << text;
    EXPECT_NEAR(gcode.writer().lifted(), 0.4, 1e-9);
}

TEST_F(Travel, LiftKindFollowsTheHopType)
{
    struct Case
    {
        int      hop_type;
        LiftKind expected;
    };
    // Without a print nothing counts as printed below, so the automatic type slopes.
    for (const Case &c : {Case{0, LiftKind::Slope}, Case{1, LiftKind::Normal}, Case{2, LiftKind::Slope},
                          Case{3, LiftKind::Spiral}, Case{7, LiftKind::Normal}}) {
        gcode.full_config().z_hop_types.values = {c.hop_type};
        LiftKind kind = LiftKind::Spiral;
        ASSERT_TRUE(gcode.needs_retraction(Polyline{mm(0, 0), mm(10, 0)}, ExtrusionRole::InnerWall, kind));
        EXPECT_EQ(kind, c.expected) << "hop type " << c.hop_type;
    }
}

TEST_F(Travel, TravelEqualToTheMinimumRetracts)
{
    LiftKind kind = LiftKind::Spiral;
    EXPECT_TRUE(gcode.needs_retraction(Polyline{mm(0, 0), mm(1, 0)}, ExtrusionRole::InnerWall, kind));
    EXPECT_FALSE(gcode.needs_retraction(Polyline{mm(0, 0), mm(0.999, 0)}, ExtrusionRole::InnerWall, kind));
}

TEST_F(Travel, SpiralVaseTravelsKeepTheirHeight)
{
    gcode.spiral_vase_active = true;
    gcode.set_last_pos(mm(0, 0));
    gcode.full_config().retraction_minimum_travel.values = {100.};
    EXPECT_EQ(gcode.travel_to(mm(5, 0), ExtrusionRole::InnerWall, "x"), "G1 X5 Y0 F7200\n");
}

TEST_F(Travel, WipeSplitsTheRetraction)
{
    FullPrintConfig &config = gcode.full_config();
    config.wipe.values                = {true};
    config.retract_before_wipe.values = {70.};
    config.wipe_speed.value           = 80.;
    config.wipe_speed.percent         = false;
    config.role_based_wipe_speed.value = false;
    config.retraction_speed.values    = {30.};
    apply();
    gcode.set_last_pos(mm(0, 0));
    gcode.wipe().path = Polyline{mm(0, 0), mm(10, 0)};

    // 1 mm of wipe at 80 mm/s absorbs 0.375 mm at 30 mm/s, more than the 0.24 mm left.
    const auto [before, during] = gcode.wipe().retract_split(gcode, false);
    EXPECT_DOUBLE_EQ(before, 0.8 * 0.7);
    EXPECT_NEAR(during, 0.24, 1e-12);

    const std::string text = gcode.retract();
    EXPECT_NE(text.find("G1 E-.56"), std::string::npos) << text;
    EXPECT_NE(text.find(";WIPE_START\nG1 F4800;_WIPE\n"), std::string::npos) << text;
    EXPECT_NE(text.find("G1 X1 Y0 E-.24"), std::string::npos) << text;
    EXPECT_NE(text.find(";WIPE_END\n"), std::string::npos);
    EXPECT_EQ(gcode.last_pos(), mm(1, 0));
    EXPECT_FALSE(gcode.wipe().has_path());
    // The wipe used up the whole length: no retraction after it.
    EXPECT_EQ(text.substr(text.find(";WIPE_END")).find("G1 E"), std::string::npos);
}

TEST_F(Travel, NoWipeDistanceRetractsInPlace)
{
    gcode.full_config().wipe.values          = {true};
    gcode.full_config().wipe_distance.values = {0.};
    apply();
    gcode.wipe().path = Polyline{mm(0, 0), mm(10, 0)};
    const std::string text = gcode.retract();
    EXPECT_EQ(text.find("WIPE_START"), std::string::npos);
    EXPECT_NE(text.find("G1 E-.8"), std::string::npos);
}

TEST_F(Travel, TopOnlyLiftFollowsTheLastNonGapFillRole)
{
    FullPrintConfig &config = gcode.full_config();
    config.retract_lift_enforce.values = {1};
    config.z_hop_types.values          = {1};
    gcode.set_last_pos(mm(0, 0));
    auto extrude_then_retract = [&](ExtrusionRole role) {
        gcode.emit_extrusion(path(role, {gcode.last_pos(), gcode.last_pos() + mm(1, 0)}), "x");
        gcode.retract();
        const double to_lift = gcode.writer().to_lift();
        gcode.unretract();
        return to_lift;
    };
    EXPECT_EQ(extrude_then_retract(ExtrusionRole::SparseInfill), 0.);
    extrude_then_retract(ExtrusionRole::TopSurface);
    EXPECT_NEAR(extrude_then_retract(ExtrusionRole::GapInfill), 0.4, 1e-9);
}

TEST_F(Travel, OriginChangeKeepsNozzleAndWipePathOnTheBed)
{
    gcode.set_origin(Vec2d(10, 0));
    gcode.set_last_pos(mm(1, 1));
    gcode.wipe().path = Polyline{mm(1, 1), mm(2, 1)};
    const Vec2d before = gcode.point_to_gcode(gcode.last_pos());
    gcode.set_origin(15, 5);
    EXPECT_EQ(gcode.point_to_gcode(gcode.last_pos()), before);
    EXPECT_EQ(gcode.wipe().path.points[1], mm(-3, -4));
    EXPECT_EQ(gcode.gcode_to_point(15.5f, 5.f), mm(0.5, 0));
}

TEST_F(Travel, PointConversionSubtractsTheExtruderOffset)
{
    gcode.full_config().extruder_offset.values = {Vec2d(1, 2)};
    gcode.set_origin(Vec2d(10, 10));
    EXPECT_EQ(gcode.point_to_gcode(Point(1234567, 0)), Vec2d(10 + 1.234567 - 1, 8));
    EXPECT_EQ(gcode.point_to_gcode_quantized(Point(1234567, 0)), Vec2d(std::round(10.234567 * 1000) * 0.001, 8));
}
