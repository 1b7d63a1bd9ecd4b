#include "perimeters/ExtraWallOrdering.hpp"
#include "perimeters/OverhangExtraWalls.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

namespace {

Polygon rect_mm(double x0, double y0, double x1, double y1)
{
    return Polygon({Point(scaled(x0), scaled(y0)), Point(scaled(x1), scaled(y0)), Point(scaled(x1), scaled(y1)),
                    Point(scaled(x0), scaled(y1))});
}

ExtrusionPath path_of(Points points)
{
    ExtrusionPath path(ExtrusionRole::OverhangWall);
    path.polyline = Polyline(std::move(points));
    return path;
}

const Flow bridge_flow(0.4f, 0.4f, Flow::bridge_extrusion_spacing(0.4f), 0.4f, true);

} // namespace

TEST(ExtraWallOrdering, JoinsTouchingEnds)
{
    const Polyline a(Points{Point(0, 0), Point(10, 0)});
    Polylines      joined = join_polyline_ends({a, Polyline(Points{Point(10, 0), Point(20, 0)})}, 1.);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].points, (Points{Point(0, 0), Point(10, 0), Point(20, 0)}));
    joined = join_polyline_ends({a, Polyline(Points{Point(20, 0), Point(10, 0)})}, 1.);
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].last_point(), Point(20, 0));
    // Apart by more than the limit: both stay.
    EXPECT_EQ(join_polyline_ends({a, Polyline(Points{Point(15, 0), Point(20, 0)})}, 1.).size(), 2u);
    EXPECT_TRUE(join_polyline_ends({}, 1.).empty());
}

TEST(ExtraWallOrdering, OrdersOutwardJoinsAndDropsShortPaths)
{
    const double s = 100.;
    // An anchored path, a neighbour 120 away leaning on it, a far path.
    const ExtrusionPaths paths{path_of({Point(0, 0), Point(1000, 0)}), path_of({Point(1000, 120), Point(0, 120)}),
                               path_of({Point(5000, 5000), Point(5300, 5000)})};
    const ExtrusionPaths ordered = order_extra_wall_paths(paths, 1, s);
    // The neighbour starts within 2 spacings of the first one's end: one path.
    // The far path is exactly 3 spacings long and is dropped.
    ASSERT_EQ(ordered.size(), 1u);
    EXPECT_EQ(ordered[0].polyline.points.size(), 4u);
    EXPECT_EQ(ordered[0].first_point(), Point(0, 0));
    EXPECT_TRUE(order_extra_wall_paths({}, 0, s).empty());
}

TEST(OverhangExtraWalls, PrincipalAxesAndBridgingDirection)
{
    const auto [least, most] = principal_axes({rect_mm(0, 0, 10, 2)});
    EXPECT_FLOAT_EQ(least.x(), 0.f);
    EXPECT_GT(least.y(), 0.f);
    EXPECT_GT(most.x(), 0.f);
    EXPECT_TRUE(principal_axes({}).first.isZero());

    const BridgingDirection none = bridging_direction_of_edges({}, {});
    EXPECT_EQ(none.direction, Vec2d(1., 0.));
    // A slab anchored on both long sides floats only at its short ends: lines across it cost nothing.
    const BridgingDirection across =
        estimate_bridging_direction({rect_mm(0, 0, 10, 4)}, {rect_mm(-1, -1, 11, 0), rect_mm(-1, 4, 11, 5)});
    EXPECT_NEAR(std::abs(across.direction.y()), 1., 1e-6);
}

TEST(OverhangExtraWalls, RingsGrowOutOfTheAnchoredPart)
{
    // The upper half of the infill area hangs in the air.
    const ExPolygons   infill{ExPolygon(rect_mm(0, 0, 10, 20))};
    OverhangExtraWalls extra = build_overhang_extra_walls(infill, {rect_mm(-1, -1, 11, 10)}, 2, bridge_flow);
    ASSERT_FALSE(extra.regions.empty());
    size_t paths = 0;
    for (const ExtrusionPaths &region : extra.regions)
        for (const ExtrusionPath &path : region) {
            EXPECT_EQ(path.role(), ExtrusionRole::OverhangWall);
            EXPECT_FLOAT_EQ(path.width, bridge_flow.width);
            ++paths;
        }
    EXPECT_GT(paths, 0u);
    EXPECT_FALSE(extra.filled.empty());

    // A spacing of zero would never grow a ring: nothing is built.
    EXPECT_TRUE(build_overhang_extra_walls(infill, {rect_mm(-1, -1, 11, 10)}, 2, Flow(0.f, 0.4f, 0.f, 0.4f, true)).regions.empty());
    // Wholly supported: nothing to do.
    EXPECT_TRUE(build_overhang_extra_walls(infill, {rect_mm(-1, -1, 11, 21)}, 2, bridge_flow).regions.empty());
}
