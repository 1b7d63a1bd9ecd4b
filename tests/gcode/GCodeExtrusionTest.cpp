#include "GCodeGeneratorFixture.hpp"

#include "print/ExtrusionLoopSloped.hpp"
#include "gcode/ToolOrdering.hpp"
#include "print/Print.hpp"
#include "print/PrintRegion.hpp"

using namespace Zintra;
using namespace Zintra::testing;

namespace {

class Extrusion : public GeneratorTest
{
protected:
    void SetUp() override
    {
        GeneratorTest::SetUp();
        FullPrintConfig &config = gcode.full_config();
        config.outer_wall_speed.value           = 100.;
        config.inner_wall_speed.value           = 80.;
        config.sparse_infill_speed.value        = 120.;
        config.initial_layer_speed.value        = 40.;
        config.initial_layer_infill_speed.value = 60.;
        config.skirt_speed.value                = 0.;
        gcode.set_last_pos(mm(0, 0));
    }

    // The F word of the feed-rate line that carries the set-speed marker.
    static std::string marked_feed_rate(const std::string &text)
    {
        const size_t end   = text.find(";_EXTRUDE_SET_SPEED");
        const size_t start = text.rfind("G1 F", end);
        return text.substr(start + 3, end - start - 3);
    }
};

} // namespace

TEST_F(Extrusion, PathWritesTagsMarkersAndMoves)
{
    const std::string text = gcode.emit_extrusion(path(ExtrusionRole::OuterWall, {mm(0, 0), mm(10, 0), mm(10, 10)}),
                                                  "perimeter");
    EXPECT_EQ(text, ";TYPE:Outer wall\n"
                    ";WIDTH:0.45\n"
                    ";HEIGHT:0.2\n"
                    "G1 F6000;_EXTRUDE_SET_SPEED;_EXTERNAL_PERIMETER\n"
                    "G1 X10 Y0 E.20788\n"
                    "G1 X10 Y10 E.20788\n"
                    ";_EXTRUDE_END\n");
    EXPECT_EQ(gcode.last_pos(), mm(10, 10));
    EXPECT_EQ(gcode.last_extrusion_role(), ExtrusionRole::OuterWall);

    // The same role and width again: no tags, and no travel from where the nozzle is.
    const std::string again =
        gcode.emit_extrusion(path(ExtrusionRole::OuterWall, {mm(10, 10), mm(0, 10)}), "perimeter");
    EXPECT_EQ(again.find(";TYPE:"), std::string::npos);
    EXPECT_EQ(again.find(";WIDTH:"), std::string::npos);
    EXPECT_EQ(again.find("travel"), std::string::npos);
}

TEST_F(Extrusion, FirstPathAfterLayerChangeAlwaysTravels)
{
    gcode.full_config().retraction_minimum_travel.values = {100.};
    gcode.move_to_layer(0.6);
    const std::string text = gcode.emit_extrusion(path(ExtrusionRole::InnerWall, {mm(0, 0), mm(5, 0)}), "perimeter");
    EXPECT_EQ(text.rfind("G1 X0 Y0 Z.6 F7200\n", 0), 0u) << text;
    EXPECT_FALSE(gcode.layer_lift_pending());
}

TEST_F(Extrusion, FeedRateByLayerAndRole)
{
    struct Case
    {
        const char   *name;
        ExtrusionRole role;
        size_t        layer_id;
        double        print_z;
        double        requested;
        int           slow_down_layers;
        double        skirt_speed;
        const char   *expected_f;
    };
    const Case cases[] = {
        {"first layer wall", ExtrusionRole::OuterWall, 0, 0.2, -1, 0, 0, "F2400"},
        {"first layer bottom surface", ExtrusionRole::BottomSurface, 0, 0.2, -1, 0, 0, "F3600"},
        {"slow-down layer 1 of 3", ExtrusionRole::OuterWall, 1, 0.4, -1, 3, 0, "F3600"},
        {"skirt speed beats the first layer", ExtrusionRole::Skirt, 0, 0.2, 30, 0, 50, "F3000"},
        {"given speed", ExtrusionRole::Skirt, 2, 0.6, 30, 0, 0, "F1800"},
    };
    for (const Case &c : cases) {
        gcode.full_config().slow_down_layers.value = c.slow_down_layers;
        gcode.full_config().skirt_speed.value      = c.skirt_speed;
        set_layer(c.layer_id, c.print_z, 0.2);
        gcode.set_last_pos(mm(0, 0));
        const std::string text = gcode.emit_extrusion(path(c.role, {mm(0, 0), mm(5, 0)}), "x", c.requested);
        EXPECT_EQ(marked_feed_rate(text), c.expected_f) << c.name;
    }
}

TEST_F(Extrusion, VolumetricLimitResolvesAZeroSpeed)
{
    gcode.full_config().filament_max_volumetric_speed.values = {12.};
    gcode.full_config().sparse_infill_speed.value            = 0.;
    const std::string text = gcode.emit_extrusion(path(ExtrusionRole::SparseInfill, {mm(0, 0), mm(5, 0)}, 0.12), "x");
    EXPECT_EQ(marked_feed_rate(text), "F6000");
}

TEST_F(Extrusion, SpeedThatIsNotPositiveIsAnError)
{
    // No volumetric limit to fall back on: F0 would stall the printer.
    gcode.full_config().sparse_infill_speed.value = 0.;
    EXPECT_THROW(gcode.emit_extrusion(path(ExtrusionRole::SparseInfill, {mm(0, 0), mm(5, 0)}), "x"), InvalidArgument);
    // A zero flow cannot set a volumetric speed either.
    gcode.full_config().filament_max_volumetric_speed.values = {12.};
    EXPECT_THROW(gcode.emit_extrusion(path(ExtrusionRole::SparseInfill, {mm(0, 0), mm(5, 0)}, 0.), "x"),
                 InvalidArgument);
    EXPECT_THROW(gcode.emit_extrusion(path(ExtrusionRole::Brim, {mm(0, 0), mm(5, 0)}), "x"), InvalidArgument);
}

TEST_F(Extrusion, AccelerationAndPressureAdvanceMarkers)
{
    FullPrintConfig &config = gcode.full_config();
    config.default_acceleration.value      = 1000;
    config.outer_wall_acceleration.value   = 500;
    config.adaptive_pressure_advance.values = {true};
    config.enable_pressure_advance.values   = {true};
    config.gcode_flavor.value               = gcfKlipper;
    apply();
    ExtrusionLoop loop({path(ExtrusionRole::OuterWall, {mm(0, 0), mm(10, 0), mm(10, 10)}, 0.04),
                        path(ExtrusionRole::OuterWall, {mm(10, 10), mm(0, 10)}, 0.1),
                        path(ExtrusionRole::OuterWall, {mm(0, 10), mm(0, 0)}, 0.1)});
    gcode.loop_clipping = false;
    const std::string text = gcode.extrude_loop(loop, "perimeter");
    EXPECT_NE(text.find("SET_VELOCITY_LIMIT ACCEL=500"), std::string::npos) << text;
    // One request for the loop, with its length-weighted flow.
    EXPECT_EQ(count(text, "PA_CHANGE"), 1u);
    EXPECT_NE(text.find("; PA_CHANGE:T0 MM3MM:0.07 ACCEL:500 BR:0 RC:1 OV:0\n"), std::string::npos) << text;
}

TEST_F(Extrusion, ZeroFlowPathWritesNoPressureAdvanceMarker)
{
    gcode.full_config().adaptive_pressure_advance.values = {true};
    gcode.full_config().enable_pressure_advance.values   = {true};
    const std::string text =
        gcode.emit_extrusion(path(ExtrusionRole::InnerWall, {mm(0, 0), mm(5, 0)}, 0.), "x", 50.);
    EXPECT_EQ(text.find("PA_CHANGE"), std::string::npos);
}

TEST_F(Extrusion, RoleChangeTemplateSeesBothRoles)
{
    gcode.full_config().change_extrusion_role_gcode.value = "; {last_extrusion_role} -> {extrusion_role} @{layer_num}";
    gcode.set_layer_index(4);
    gcode.emit_extrusion(path(ExtrusionRole::InnerWall, {mm(0, 0), mm(5, 0)}), "x");
    const std::string text = gcode.emit_extrusion(path(ExtrusionRole::TopSurface, {mm(5, 0), mm(5, 5)}), "x", 50.);
    EXPECT_NE(text.find("; Perimeter -> TopSolidInfill @5\n"), std::string::npos) << text;
}

TEST_F(Extrusion, ArcFittedPathWritesArcs)
{
    gcode.full_config().enable_arc_fitting.value = true;
    ExtrusionPath arc = path(ExtrusionRole::InnerWall, {});
    for (int i = 0; i <= 64; ++i) {
        const double a = M_PI * i / 64;
        arc.polyline.points.push_back(mm(10 * std::cos(a), 10 * std::sin(a)));
    }
    arc.polyline.simplify_by_fitting_arc(scaled(0.05));
    ASSERT_FALSE(arc.polyline.fit_spans.empty());
    gcode.set_last_pos(arc.first_point());
    const std::string text = gcode.emit_extrusion(arc, "x", 50.);
    // One counter-clockwise half circle of about 10 mm radius instead of 64 segments.
    EXPECT_NE(text.find("G3 X-10 Y0 I-10 J"), std::string::npos) << text;
    EXPECT_EQ(count(text, "\nG"), 2u) << text;
}

TEST_F(Extrusion, SlopedPathRisesToTheLayerHeight)
{
    const ExtrusionPath base = path(ExtrusionRole::OuterWall, {mm(0, 0), mm(5, 0), mm(10, 0)});
    ExtrusionPathSloped sloped(base.polyline, base, SlopeRatios{0., 0.5}, SlopeRatios{1., 1.});
    gcode.set_last_pos(mm(0, 0));
    const std::string text = gcode.emit_extrusion(sloped, "x", 50.);
    // From 0.2 mm below the layer's 0.4 mm up to it, travelling down to the start.
    EXPECT_NE(text.find("Z.2"), std::string::npos) << text;
    EXPECT_NE(text.find("G1 X5 Y0 Z.3 E.07795"), std::string::npos) << text;
    EXPECT_NE(text.find("G1 X10 Y0 Z.4 E.10394"), std::string::npos) << text;
}

TEST_F(Extrusion, LoopClippingSmallPerimeterSpeedAndWipeDirection)
{
    FullPrintConfig &config = gcode.full_config();
    config.seam_gap.value                  = 1.;
    config.seam_gap.percent                = false;
    config.small_perimeter_threshold.value = 10. / (2 * M_PI) + 1e-9;
    config.small_perimeter_speed.value     = 0.;
    config.small_perimeter_speed.percent   = false;
    gcode.wipe().enabled = true;
    // A 10 mm loop, which counts as small; its overhang path keeps the given speed.
    ExtrusionPath overhang = path(ExtrusionRole::OuterWall, {mm(2.5, 2.5), mm(0, 2.5)});
    overhang.overhang_degree = 2;
    ExtrusionLoop loop({path(ExtrusionRole::OuterWall, {mm(0, 0), mm(2.5, 0), mm(2.5, 2.5)}), overhang,
                        path(ExtrusionRole::OuterWall, {mm(0, 2.5), mm(0, 0)})});
    gcode.set_last_pos(mm(0, 0));
    const std::string text = gcode.extrude_loop(loop, "perimeter");
    EXPECT_EQ(count(text, "G1 F3000;_EXTRUDE_SET_SPEED"), 2u) << text;
    EXPECT_EQ(count(text, "G1 F6000;_EXTRUDE_SET_SPEED"), 1u) << text;
    // Clipped by the 1 mm seam gap: the last move stops 1 mm short of the start.
    EXPECT_NE(text.find("G1 X0 Y1 E"), std::string::npos) << text;
    EXPECT_EQ(gcode.wipe().path.points.front(), mm(0, 0));
    EXPECT_EQ(gcode.wipe().path.points.back(), mm(0, 1));

    gcode.emit_extrusion(path(ExtrusionRole::InnerWall, {mm(0, 1), mm(3, 1)}), "x");
    gcode.extrude_path(path(ExtrusionRole::InnerWall, {mm(3, 1), mm(6, 1)}), "x");
    EXPECT_EQ(gcode.wipe().path.points.front(), mm(6, 1));
}

TEST_F(Extrusion, LoopClippedAwayWritesNothing)
{
    gcode.full_config().seam_gap.value   = 50.;
    gcode.full_config().seam_gap.percent = false;
    ExtrusionLoop loop({path(ExtrusionRole::InnerWall, {mm(0, 0), mm(1, 0), mm(1, 1), mm(0, 0)})});
    EXPECT_EQ(gcode.extrude_loop(loop, "perimeter"), "");
}

TEST_F(Extrusion, InwardMoveWhenLeavingAnOuterWall)
{
    FullPrintConfig &config = gcode.full_config();
    config.wipe_on_loops.value = true;
    config.wall_loops.value    = 2;
    config.nozzle_diameter.values = {0.4};
    gcode.loop_clipping = false;
    ExtrusionLoop loop({path(ExtrusionRole::OuterWall, {mm(0, 0), mm(10, 0), mm(10, 10), mm(0, 10), mm(0, 0)})});
    const std::string text = gcode.extrude_loop(loop, "perimeter");
    // A fifth of the nozzle along the first segment, turned a third of the corner inwards.
    const size_t at = text.find("G1 X.077 Y.021\n");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(at + 15, text.size());

    config.wall_loops.value = 1;
    EXPECT_EQ(gcode.extrude_loop(loop, "perimeter").find("G1 X.077"), std::string::npos);
}

TEST_F(Extrusion, ScarfSeamOnlyWhereTheTypeAllows)
{
    FullPrintConfig &config = gcode.full_config();
    config.seam_slope_type.value        = sstExternal;
    config.seam_slope_conditional.value = false;
    config.seam_slope_min_length.value  = 5.;
    config.seam_slope_steps.value       = 5;
    config.seam_gap.value               = 0.5;
    config.seam_gap.percent             = false;
    config.scarf_joint_speed.value      = 100.;
    config.scarf_joint_speed.percent    = true;
    const Points square = {mm(0, 0), mm(10, 0), mm(10, 10), mm(0, 10), mm(0, 0)};
    ExtrusionLoop outer({path(ExtrusionRole::OuterWall, square)});
    ExtrusionLoop hole({path(ExtrusionRole::OuterWall, square)}, WallLoopRole::hole);

    const std::string sloped = gcode.extrude_loop(outer, "perimeter");
    EXPECT_NE(sloped.find(" Z.2"), std::string::npos) << sloped;
    gcode.set_last_pos(mm(0, 0));
    const std::string flat = gcode.extrude_loop(hole, "perimeter");
    EXPECT_EQ(flat.find(" Z.2"), std::string::npos) << flat;
    EXPECT_NE(flat.find("G1 X0 Y.5 E"), std::string::npos) << flat;
}

TEST_F(Extrusion, EntitiesOfAnUnknownKindAreRejected)
{
    ExtrusionEntityCollection collection;
    EXPECT_THROW(gcode.extrude_entity(collection, "x"), InvalidArgument);
    ExtrusionEntityCollection support;
    support.entities.push_back(new ExtrusionPath(path(ExtrusionRole::Support, {mm(0, 0), mm(5, 0)})));
    auto *nested = new ExtrusionEntityCollection;
    nested->entities.push_back(new ExtrusionPath(path(ExtrusionRole::SupportInterface, {mm(5, 0), mm(5, 5)})));
    support.entities.push_back(nested);
    gcode.full_config().support_speed.value           = 50.;
    gcode.full_config().support_interface_speed.value = 40.;
    const std::string text = gcode.extrude_support(support);
    EXPECT_NE(text.find(";TYPE:Support\n"), std::string::npos);
    EXPECT_NE(text.find(";TYPE:Support interface\n"), std::string::npos);
}

TEST_F(Extrusion, OverhangFanTagsAroundBridges)
{
    gcode.full_config().enable_overhang_bridge_fan.values = {true};
    gcode.full_config().overhang_fan_threshold.values     = {2};
    gcode.full_config().bridge_speed.value                = 30.;
    const std::string bridge = gcode.emit_extrusion(path(ExtrusionRole::Bridge, {mm(0, 0), mm(5, 0)}), "x");
    EXPECT_NE(bridge.find(";_OVERHANG_FAN_START\n"), std::string::npos);
    const std::string wall = gcode.emit_extrusion(path(ExtrusionRole::InnerWall, {mm(5, 0), mm(9, 0)}), "x");
    EXPECT_NE(wall.find(";_OVERHANG_FAN_END\n"), std::string::npos);
}

TEST(RolePlaceholderName, NamesEveryRole)
{
    EXPECT_EQ(GCode::role_placeholder_name(ExtrusionRole::InternalBridge), "BridgeInfill");
    EXPECT_EQ(GCode::role_placeholder_name(ExtrusionRole::PrimeTower), "WipeTower");
    EXPECT_EQ(GCode::role_placeholder_name(ExtrusionRole::Multiple), "Mixed");
    EXPECT_EQ(GCode::role_placeholder_name(ExtrusionRole::None), "Mixed");
}

TEST_F(Extrusion, SkirtLoopsOfEachHeight)
{
    Print print;
    print.config().skirt_height.value = 2;
    gcode.set_print(&print);
    gcode.full_config().support_speed.value = 40.;
    gcode.full_config().retraction_minimum_travel.values = {1000.};
    ExtrusionEntityCollection skirt;
    for (double size : {20., 22.}) {
        ExtrusionPath side = path(ExtrusionRole::Skirt, {mm(0, 0), mm(size, 0), mm(size, size), mm(0, size), mm(0, 0)});
        skirt.entities.push_back(new ExtrusionLoop({side}, WallLoopRole::skirt));
    }
    auto skirt_at = [&](size_t id, double print_z) {
        set_layer(id, print_z, 0.2);
        LayerTools tools(print_z);
        tools.skirt_printed  = true;
        tools.extruder_order = {0};
        return gcode.extrude_skirt(skirt, Vec2d::Zero(), tools, *layer, 0);
    };
    const std::string first = skirt_at(0, 0.2);
    EXPECT_EQ(count(first, "G1 F2400;_EXTRUDE_SET_SPEED"), 2u) << first;
    EXPECT_TRUE(gcode.travel_planner().skip_once);
    EXPECT_FALSE(gcode.travel_planner().route_outside);

    // Above the first layer only the outermost loop, once per height, reversed on odd layers.
    gcode.set_last_pos(mm(0, 0));
    const std::string second = skirt_at(1, 0.4);
    EXPECT_EQ(count(second, "_EXTRUDE_SET_SPEED"), 1u);
    EXPECT_NE(second.find("G1 X0 Y22 E"), std::string::npos) << second;
    EXPECT_EQ(skirt_at(1, 0.4), "");
    EXPECT_EQ(skirt_at(2, 0.6), "");
    EXPECT_EQ(gcode.skirt_heights, (std::vector<double>{0.2, 0.4}));
    gcode.set_print(nullptr);
}

TEST_F(Extrusion, TravelClearsThePlannerOneShotFlags)
{
    gcode.travel_planner().route_outside_once = true;
    gcode.travel_planner().skip_once          = true;
    gcode.travel_to(mm(3, 0), ExtrusionRole::InnerWall, "");
    EXPECT_FALSE(gcode.travel_planner().route_outside_once);
    EXPECT_FALSE(gcode.travel_planner().skip_once);
}

TEST_F(Extrusion, IslandRegionsPrintUnderTheirOwnSettings)
{
    PrintRegionConfig slow = gcode.full_config(), fast = gcode.full_config();
    slow.inner_wall_speed.value = 20.;
    fast.inner_wall_speed.value = 90.;
    fast.sparse_infill_speed.value = 150.;
    fast.ironing_speed.value       = 15.;
    const PrintRegion slow_region(slow), fast_region(fast);
    const std::vector<const PrintRegion *> print_regions = {&slow_region, &fast_region};

    const ExtrusionPath wall_a = path(ExtrusionRole::InnerWall, {mm(0, 0), mm(5, 0)});
    const ExtrusionPath wall_b = path(ExtrusionRole::InnerWall, {mm(5, 0), mm(5, 5)});
    const ExtrusionPath far_infill  = path(ExtrusionRole::SparseInfill, {mm(50, 0), mm(60, 0)});
    const ExtrusionPath near_infill = path(ExtrusionRole::SparseInfill, {mm(6, 5), mm(9, 5)});
    const ExtrusionPath ironing     = path(ExtrusionRole::Ironing, {mm(9, 5), mm(9, 9)});
    std::vector<IslandRegionExtrusions> regions(2);
    regions[0].perimeter_entities = {&wall_a};
    regions[1].perimeter_entities = {&wall_b};
    regions[1].infill_entities    = {&far_infill, &ironing, &near_infill};

    const std::string walls = gcode.extrude_perimeters(print_regions, regions);
    EXPECT_LT(walls.find("G1 F1200;_EXTRUDE_SET_SPEED"), walls.find("G1 F5400;_EXTRUDE_SET_SPEED")) << walls;
    // The nearer infill first, and no ironing among the infill.
    const std::string infill = gcode.extrude_infill(print_regions, regions, false);
    EXPECT_LT(infill.find("G1 X9 Y5"), infill.find("G1 X60 Y0")) << infill;
    EXPECT_EQ(infill.find("Ironing"), std::string::npos);
    const std::string iron = gcode.extrude_infill(print_regions, regions, true);
    EXPECT_NE(iron.find(";TYPE:Ironing\n"), std::string::npos);
    EXPECT_NE(iron.find("G1 F900;"), std::string::npos) << iron;
}
