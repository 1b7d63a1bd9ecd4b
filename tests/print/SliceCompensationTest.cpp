#include "print/SliceCompensation.hpp"

#include "LayerFixture.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

double width_mm(const BoundingBox &box) { return double(box.max.x - box.min.x) * mm_per_unit; }

// A 10 mm square with a round hole of 5 mm diameter in its middle.
ExPolygon square_with_round_hole()
{
    Polygon hole = Polygon::circle(double(scaled(2.5)), double(scaled(0.001)));
    hole.translate(mm(5, 5));
    hole.make_clockwise();
    return ExPolygon(rectangle(0, 0, 10, 10).contour, { hole });
}

const ExPolygon *island_containing(const ExPolygons &islands, const Point &p)
{
    for (const ExPolygon &island : islands)
        if (island.contains(p, false))
            return &island;
    return nullptr;
}

} // namespace

TEST(SliceCompensation, ContoursAndHolesMoveByTheirOwnAmounts)
{
    const ExPolygons island{ square_with_round_hole() };

    const ExPolygons bigger_hole = offset_contours_and_holes(0.f, float(scaled(0.1)), island);
    ASSERT_EQ(bigger_hole.size(), 1u);
    EXPECT_NEAR(width_mm(bigger_hole[0].contour.bounding_box()), 10., 1e-6);
    ASSERT_EQ(bigger_hole[0].holes.size(), 1u);
    EXPECT_NEAR(width_mm(bigger_hole[0].holes[0].bounding_box()), 5.2, 0.01);

    const ExPolygons bigger_contour = offset_contours_and_holes(float(scaled(0.5)), 0.f, island);
    ASSERT_EQ(bigger_contour.size(), 1u);
    EXPECT_NEAR(width_mm(bigger_contour[0].contour.bounding_box()), 11., 1e-6);
    EXPECT_NEAR(width_mm(bigger_contour[0].holes[0].bounding_box()), 5., 0.01);

    // A shrink that removes the contour removes the island with its hole.
    const ExPolygons two{ island[0], rectangle(20, 0, 21, 1) };
    const ExPolygons shrunk = offset_contours_and_holes(-float(scaled(0.6)), 0.f, two);
    ASSERT_EQ(shrunk.size(), 1u);
    EXPECT_EQ(shrunk[0].holes.size(), 1u);
}

TEST(SliceCompensation, ElephantFootFallsOffOverItsLayers)
{
    const SliceCompensation values{ 0.f, 0.f, float(scaled(0.2)), 3 };
    EXPECT_NEAR(values.elephant_foot_at(0) * mm_per_unit, 0.2, 1e-6);
    EXPECT_NEAR(values.elephant_foot_at(1) * mm_per_unit, 0.13333, 1e-5);
    EXPECT_NEAR(values.elephant_foot_at(2) * mm_per_unit, 0.06667, 1e-5);
    EXPECT_EQ(values.elephant_foot_at(3), 0.f);
    EXPECT_EQ((SliceCompensation{ 0.f, 0.f, 0.f, 3 }.elephant_foot_at(0)), 0.f);
}

TEST(SliceCompensation, SingleRegionLayers)
{
    RegionFixture f;
    Layer &first = *f.first->layer();
    f.first->slices.set({ square_with_round_hole() }, SurfaceType::top);

    // Nothing to correct: the slices stay as they are, only the islands are rebuilt.
    compensate_layer_slices(first, 0, SliceCompensation{}, nullptr);
    EXPECT_EQ(f.first->slices.surfaces[0].surface_type, SurfaceType::top);
    ASSERT_EQ(first.lslices.size(), 1u);

    ExPolygons uncompensated;
    const SliceCompensation values{ float(scaled(0.1)), 0.f, float(scaled(0.2)), 3 };
    compensate_layer_slices(first, 0, values, &uncompensated);
    // The stored islands carry the hole compensation, the slices also the shrink.
    ASSERT_EQ(uncompensated.size(), 1u);
    EXPECT_NEAR(width_mm(uncompensated[0].holes[0].bounding_box()), 5.2, 0.01);
    ASSERT_EQ(f.first->slices.size(), 1u);
    const Surface &slice = f.first->slices.surfaces[0];
    EXPECT_EQ(slice.surface_type, SurfaceType::internal);
    EXPECT_NEAR(width_mm(slice.expolygon.contour.bounding_box()), 9.6, 0.02);
    EXPECT_NEAR(width_mm(slice.expolygon.holes[0].bounding_box()), 5.6, 0.03);
    EXPECT_NEAR(width_mm(first.lslices[0].contour.bounding_box()), 9.6, 0.02);
}

TEST(SliceCompensation, GrownRegionsGiveTheSharedAreaToTheFirst)
{
    RegionFixture f;
    Layer &layer = *f.second->layer();
    LayerRegion *other = layer.add_region(&f.region);
    f.second->slices.set({ rectangle(0, 0, 5, 10) }, SurfaceType::internal);
    other->slices.set({ rectangle(5, 0, 10, 10) }, SurfaceType::internal);

    compensate_layer_slices(layer, 1, SliceCompensation{ 0.f, float(scaled(0.5)), 0.f, 0 }, nullptr);
    const BoundingBox a = get_bounding_box(*f.second), b = get_bounding_box(*other);
    EXPECT_NEAR(double(a.max.x) * mm_per_unit, 5.5, 1e-3);
    EXPECT_NEAR(double(b.min.x) * mm_per_unit, 5.5, 1e-3);
    EXPECT_NEAR(double(b.max.x) * mm_per_unit, 10.5, 1e-3);
    ASSERT_EQ(layer.lslices.size(), 1u);
}

TEST(SliceCompensation, MultiRegionElephantFootStoresTheMergedOutline)
{
    RegionFixture f;
    Layer &layer = *f.first->layer();
    LayerRegion *other = layer.add_region(&f.region);
    f.first->slices.set({ rectangle(0, 0, 5, 10) }, SurfaceType::internal);
    other->slices.set({ rectangle(5, 0, 10, 10), rectangle(20, 0, 30, 10) }, SurfaceType::internal);

    ExPolygons uncompensated;
    compensate_layer_slices(layer, 0, SliceCompensation{ 0.f, -float(scaled(0.1)), float(scaled(0.2)), 1 }, &uncompensated);
    ASSERT_EQ(uncompensated.size(), 2u);
    const ExPolygon *joined = island_containing(uncompensated, mm(5, 5));
    ASSERT_NE(joined, nullptr);
    EXPECT_NEAR(width_mm(joined->contour.bounding_box()), 10., 1e-3);
    // Shrunk by the foot and the contour compensation together.
    EXPECT_NEAR(double(get_bounding_box(*f.first).min.x) * mm_per_unit, 0.3, 0.02);
    EXPECT_NEAR(double(get_bounding_box(*other).max.x) * mm_per_unit, 29.7, 0.02);
    EXPECT_EQ(layer.lslices.size(), 2u);
}
