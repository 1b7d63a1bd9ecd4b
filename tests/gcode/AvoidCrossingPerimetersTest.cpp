#include "gcode/AvoidCrossingPerimeters.hpp"

#include "HandBuiltPrint.hpp"
#include "geometry/Line.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

Polygon rectangle_mm(double x0, double y0, double x1, double y1)
{
    return Polygon(Points{ { scaled(x0), scaled(y0) }, { scaled(x1), scaled(y0) }, { scaled(x1), scaled(y1) }, { scaled(x0), scaled(y1) } });
}

// A 20 mm island with a 4 mm hole in its middle; perimeter spacing falls back to the 0.4 mm nozzle.
struct IslandWithHole : HandBuiltPrint
{
    PrintObject *object = add_object();
    Layer       *layer  = nullptr;
    Polygon      hole   = rectangle_mm(8, 8, 12, 12);
    AvoidCrossingPerimeters planner;

    IslandWithHole()
    {
        layer = object->add_layer(0, 0.2, 0.2, 0.1);
        layer->add_region(region(1, 1, 1));
        ExPolygon island(rectangle_mm(0, 0, 20, 20));
        island.holes.push_back(hole);
        island.holes.back().reverse();
        layer->lslices = { island };
        planner.prepare_layer(*layer);
    }

    Polyline plan(const Point &from, const Point &to, bool &could_skip_wipe, FloatOrPercent detour = {})
    {
        TravelContext context;
        context.layer = layer;
        context.last_pos = from;
        context.max_travel_detour_distance = detour;
        return planner.plan_travel(context, to, could_skip_wipe);
    }

    bool crosses_hole(const Polyline &route) const
    {
        for (size_t i = 1; i < route.size(); ++i)
            for (size_t e = 0; e < hole.size(); ++e) {
                Point hit;
                if (Line(route.points[i - 1], route.points[i]).intersection(Line(hole.points[e], hole.points[(e + 1) % hole.size()]), &hit))
                    return true;
            }
        return false;
    }
};

const Point across_from(scaled(4.), scaled(10.)), across_to(scaled(16.), scaled(10.));

} // namespace

TEST(AvoidCrossingPerimeters, TravelsInsideOneIslandStayStraight)
{
    IslandWithHole f;
    EXPECT_FLOAT_EQ(average_external_perimeter_width(*f.layer), 400000.f);
    EXPECT_EQ(f.planner.inside_islands().size(), 1u);
    bool skip = false;
    const Polyline route = f.plan({ scaled(2.), scaled(2.) }, { scaled(18.), scaled(2.) }, skip);
    EXPECT_EQ(route.points, (Points{ { scaled(2.), scaled(2.) }, { scaled(18.), scaled(2.) } }));
    EXPECT_TRUE(skip);
    EXPECT_TRUE(f.planner.internal_boundary().empty());

    // A layer without islands plans nothing.
    f.layer->lslices.clear();
    f.planner.prepare_layer(*f.layer);
    skip = false;
    EXPECT_EQ(f.plan(across_from, across_to, skip).size(), 2u);
    EXPECT_TRUE(skip);
}

TEST(AvoidCrossingPerimeters, CrossingTravelsWalkAroundTheHole)
{
    IslandWithHole f;
    bool skip = true;
    const Polyline route = f.plan(across_from, across_to, skip);
    ASSERT_GT(route.size(), 2u);
    EXPECT_EQ(route.points.front(), across_from);
    EXPECT_EQ(route.points.back(), across_to);
    EXPECT_FALSE(f.crosses_hole(route));
    EXPECT_FALSE(f.planner.internal_boundary().empty());
}

TEST(AvoidCrossingPerimeters, DetourLimitFallsBackToStraight)
{
    struct Case { FloatOrPercent limit; bool routed; };
    const std::vector<Case> cases = {
        { { 0., false }, true },   // 0 turns the limit off
        { { 10., true }, false },  // 10 % of 12 mm is less than the way round
        { { 90., true }, true },
        { { 0.5, false }, false }, // half a millimetre
        { { 50., false }, true },
    };
    for (const Case &c : cases) {
        IslandWithHole f;
        bool skip = true;
        const Polyline route = f.plan(across_from, across_to, skip, c.limit);
        EXPECT_EQ(route.size() > 2, c.routed) << c.limit.value << c.limit.percent;
        if (!c.routed) {
            EXPECT_FALSE(skip);
        }
    }
}

TEST(AvoidCrossingPerimeters, RoutesOutsideAroundHolesInWorldCoordinates)
{
    IslandWithHole f;
    f.planner.route_outside_once = true;
    bool skip = true;
    TravelContext context;
    context.layer = f.layer;
    // The generator's origin is the shift of the copy being printed.
    const Point shift = f.object->instances().front().shift;
    ASSERT_NE(shift, Point(0, 0));
    context.origin = Vec2d(unscaled(double(shift.x)), unscaled(double(shift.y)));
    context.last_pos = across_from;
    const Polyline route = f.planner.plan_travel(context, across_to, skip);
    EXPECT_FALSE(skip);
    EXPECT_EQ(route.points.front(), across_from);
    EXPECT_EQ(route.points.back(), across_to);
    EXPECT_FALSE(f.crosses_hole(route));
    EXPECT_FALSE(f.planner.external_boundary().empty());
    EXPECT_TRUE(f.planner.internal_boundary().empty());
}
