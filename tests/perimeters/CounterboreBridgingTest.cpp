#include "perimeters/BridgeDirectionDetector.hpp"
#include "perimeters/PerimeterGenerator.hpp"

#include "clipping/ClipperUtils.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Zintra;

namespace {

ExPolygon rect_mm(double x0, double y0, double x1, double y1)
{
    return ExPolygon(Polygon({Point(scaled(x0), scaled(y0)), Point(scaled(x1), scaled(y0)),
                              Point(scaled(x1), scaled(y1)), Point(scaled(x0), scaled(y1))}));
}

ExPolygon with_hole(ExPolygon outer, const ExPolygon &hole)
{
    Polygon h = hole.contour;
    h.make_clockwise();
    outer.holes.push_back(h);
    return outer;
}

double area_mm2(const ExPolygon &e) { return e.area() * mm_per_unit * mm_per_unit; }

constexpr coord_t spacing = 407000;

// The bridging step alone, on a working list of surfaces over a lower layer.
struct Bridging
{
    PrintRegionConfig         region;
    PrintObjectConfig         object;
    PrintConfig               print;
    SurfaceCollection         slices, fill_surfaces;
    ExPolygons                fill_areas, lower;
    ExtrusionEntityCollection walls, gaps;

    explicit Bridging(CounterboreHoleBridgingOption mode)
    {
        region.counterbore_hole_bridging.value = mode;
        region.bridge_angle.value = 0.;
    }

    void run(Surfaces &surfaces)
    {
        PerimeterGenerator g(&slices, nullptr, 0.2, Flow(0.45f, 0.2f, 0.4f), &region, &object, &print, false, &walls,
                             &gaps, &fill_surfaces, &fill_areas);
        g.lower_islands = &lower;
        g.bridge_unsupported_areas(surfaces, spacing, scaled(0.45));
    }
};

// A 20 mm block whose 4 mm hole sits over a 10 mm hole in the layer below.
Surfaces counterbore_floor() { return {Surface(SurfaceType::internal, with_hole(rect_mm(0, 0, 20, 20), rect_mm(8, 8, 12, 12)))}; }
ExPolygons counterbore_below() { return {with_hole(rect_mm(0, 0, 20, 20), rect_mm(5, 5, 15, 15))}; }

} // namespace

TEST(BridgeDirectionDetector, AnchorsAndAngles)
{
    const ExPolygons banks{rect_mm(-3, -1, 0.5, 3), rect_mm(9.5, -1, 13, 3)};
    BridgeDirectionDetector across(rect_mm(0, 0, 10, 2), banks, spacing);
    ASSERT_TRUE(across.find_angle());
    // Only lines along the long side end on both banks.
    EXPECT_NEAR(std::sin(across.angle()), 0., 1e-3);
    EXPECT_FALSE(across.covered_area().empty());
    // The free long sides run along the bridges; across them they hang.
    EXPECT_TRUE(across.unanchored_edges().empty());
    EXPECT_FALSE(across.unanchored_edges(std::numbers::pi / 2.).empty());

    BridgeDirectionDetector forced(rect_mm(0, 0, 10, 10), ExPolygons{rect_mm(-5, -5, 15, 1), rect_mm(-5, 9, 15, 15)}, spacing);
    ASSERT_TRUE(forced.find_angle(std::numbers::pi / 6.));
    EXPECT_DOUBLE_EQ(forced.angle(), std::numbers::pi / 6.);

    const std::vector<double> angles = forced.candidate_angles();
    EXPECT_DOUBLE_EQ(angles.front(), 0.);
    EXPECT_LT(angles.back(), std::numbers::pi - 0.01);

    BridgeDirectionDetector floating(rect_mm(0, 0, 10, 10), ExPolygons{rect_mm(50, 50, 60, 60)}, spacing);
    EXPECT_FALSE(floating.find_angle());
    EXPECT_EQ(floating.angle(), -1.);
    EXPECT_TRUE(floating.covered_area().empty());
    // A zero spacing would never advance the test lines or the strips.
    EXPECT_TRUE(rect_mm(0, 0, 10, 2).spaced_trapezoids(0).empty());
    EXPECT_FALSE(rect_mm(0, 0, 10, 2).spaced_trapezoids(spacing).empty());
    BridgeDirectionDetector zero(rect_mm(0, 0, 10, 2), banks, 0);
    EXPECT_FALSE(zero.find_angle());
}

TEST(CounterboreBridging, NothingWithoutModeOrLowerLayer)
{
    for (CounterboreHoleBridgingOption mode : {chbNone, chbFilled}) {
        Bridging bridging(mode);
        if (mode == chbNone)
            bridging.lower = counterbore_below();
        Surfaces surfaces = counterbore_floor();
        bridging.run(surfaces);
        ASSERT_EQ(surfaces.size(), 1u);
        EXPECT_EQ(surfaces[0].expolygon.holes.size(), 1u);
        EXPECT_TRUE(bridging.fill_surfaces.empty());
    }
    // Wholly on the layer below: unchanged.
    Bridging supported(chbFilled);
    supported.lower = {rect_mm(-1, -1, 21, 21)};
    Surfaces surfaces = counterbore_floor();
    supported.run(surfaces);
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_TRUE(supported.fill_surfaces.empty());
}

TEST(CounterboreBridging, SacrificialLayerClosesTheFloorAndNestsInnerSurfaces)
{
    Bridging bridging(chbFilled);
    bridging.lower = counterbore_below();
    Surfaces surfaces = counterbore_floor();
    // A pin standing in the small hole, printed by the same pass.
    surfaces.emplace_back(SurfaceType::internal, rect_mm(8.5, 8.5, 11.5, 11.5));
    bridging.run(surfaces);

    // The floor grown 1 mm into the block, its hole closed: a 12 mm disc with the shrunk pin as its hole.
    ASSERT_EQ(bridging.fill_surfaces.size(), 1u);
    const ExPolygon &disc = bridging.fill_surfaces.surfaces[0].expolygon;
    EXPECT_NEAR(double(disc.contour.bounding_box().size().x) * mm_per_unit, 12., 0.05);
    ASSERT_EQ(disc.holes.size(), 1u);
    EXPECT_LT(disc.holes[0].area(), 0.);

    ASSERT_EQ(surfaces.size(), 2u);
    // The block now walls around the disc.
    ASSERT_EQ(surfaces[0].expolygon.holes.size(), 1u);
    EXPECT_NEAR(area_mm2(surfaces[0].expolygon), 400. - 144., 1.);
    // The pin shrank by 1 mm plus a spacing and grew back by a spacing.
    EXPECT_NEAR(area_mm2(surfaces[1].expolygon), 1., 0.05);
}

TEST(CounterboreBridging, PartialBridgingCutsOnlyReachableStrips)
{
    Bridging bridging(chbBridges);
    bridging.lower = counterbore_below();
    Surfaces surfaces = counterbore_floor();
    bridging.run(surfaces);
    ASSERT_FALSE(bridging.fill_surfaces.empty());
    double cut = 0.;
    for (const Surface &s : bridging.fill_surfaces.surfaces) {
        EXPECT_EQ(s.surface_type, SurfaceType::internal);
        cut += area_mm2(s.expolygon);
    }
    double left = 0.;
    for (const Surface &s : surfaces)
        left += area_mm2(s.expolygon);
    // The strips come out of the block; the floor parts no bridge reaches
    // are left unprinted on this layer.
    EXPECT_GT(cut, 1.);
    EXPECT_LE(cut + left, 400. - 16. + 0.5);
    EXPECT_GT(left, 200.);
}
