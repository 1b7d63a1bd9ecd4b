#include "fill/FillCrossHatch.hpp"

#include "FillTestShapes.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

bool all_straight(const Polylines &lines, bool horizontal)
{
    for (const Polyline &line : lines) {
        if (line.size() != 2)
            return false;
        if (horizontal ? line.points[0].y != line.points[1].y : line.points[0].x != line.points[1].x)
            return false;
    }
    return true;
}

Polylines cross_hatch(double z, float density, float anchor_max, const ExPolygon &island)
{
    FillCrossHatch fill;
    fill.angle    = 0.f;
    fill.spacing  = 0.45;
    fill.z        = z;
    fill.layer_id = 0;
    FillParams params;
    params.density           = density;
    params.infill_anchor     = anchor_max;
    params.infill_anchor_max = anchor_max;
    return fill.fill_surface(Surface(SurfaceType::internal, island), params);
}

} // namespace

TEST(FillCrossHatch, RepeatZonesAreStraightAndTurnThroughWaves)
{
    const double D = scaled(5.);
    // Repeat ratio 1: zones of D straight then 0.4 D of waves, the first straight zone ending at z = 0.1 D.
    const Polylines a = cross_hatch_pattern(0., 1., D, scaled(20.), scaled(20.));
    const Polylines b = cross_hatch_pattern(D, 1., D, scaled(20.), scaled(20.));
    const bool      a_horizontal = all_straight(a, true);
    ASSERT_TRUE(a_horizontal || all_straight(a, false));
    EXPECT_TRUE(all_straight(b, !a_horizontal)) << "consecutive repeat zones run at right angles";
    // Between them a transition layer lays waves.
    const Polylines wave = cross_hatch_pattern(0.3 * D, 1., D, scaled(20.), scaled(20.));
    ASSERT_FALSE(wave.empty());
    EXPECT_GT(wave.front().size(), 4u);
    const auto period = cross_hatch_wave_period(1., 8.);
    EXPECT_DOUBLE_EQ(period[1].x() - period[0].x(), 2.) << "45-degree slopes at full progress";
}

TEST(FillCrossHatch, FillsAroundHolesAndJoinsOnlyWhenAnchored)
{
    ExPolygon island = rect_mm(-30, -20, 10, 20);
    island.holes     = { hole_mm(-10, -5, 0, 5) };
    const Polylines loose = cross_hatch(2.0, 0.15f, 0.f, island);
    ASSERT_GT(loose.size(), 10u);
    for (const Polyline &line : loose) {
        EXPECT_GE(line.length(), 0.8 * scaled(0.45));
        for (const Point &p : line.points)
            EXPECT_FALSE(p.x > scaled(-10.) + 10 && p.x < -10 && p.y > scaled(-5.) + 10 && p.y < scaled(5.) - 10)
                << "point inside the hole";
    }
    EXPECT_TRUE(all_points_inside(loose, island, 10));
    const Polylines joined = cross_hatch(2.0, 0.15f, 20.f, island);
    EXPECT_LT(joined.size(), loose.size() / 2);
    EXPECT_GT(total_length(joined), total_length(loose));
}

TEST(FillCrossHatch, NoLinesForZeroSpacingOrDensity)
{
    EXPECT_TRUE(cross_hatch(1.0, 0.f, 20.f, rect_mm(0, 0, 10, 10)).empty());
    FillCrossHatch fill;
    fill.spacing = 0.;
    FillParams params;
    params.density = 0.2f;
    EXPECT_TRUE(fill.fill_surface(Surface(SurfaceType::internal, rect_mm(0, 0, 10, 10)), params).empty());
}
