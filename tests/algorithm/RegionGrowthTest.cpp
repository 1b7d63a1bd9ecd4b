#include "algorithm/RegionGrowth.hpp"

#include "geometry/BoundingBox.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zintra;

namespace {

// An axis-aligned square in millimetres.
ExPolygon rectangle(double x0, double y0, double x1, double y1)
{
    return ExPolygon(Polygon({ Point(scaled(x0), scaled(y0)), Point(scaled(x1), scaled(y0)), Point(scaled(x1), scaled(y1)),
                               Point(scaled(x0), scaled(y1)) }));
}

double area_mm2(const ExPolygons &expolygons)
{
    double area = 0.;
    for (const ExPolygon &e : expolygons)
        area += e.area();
    return area * mm_per_unit * mm_per_unit;
}

BoundingBox box_of(const std::vector<GrownArea> &areas)
{
    BoundingBox box;
    for (const GrownArea &area : areas)
        box.merge(area.polygon.bounding_box());
    return box;
}

} // namespace

TEST(RegionGrowth, PlansSplitTheDistanceIntoSteps)
{
    struct Case
    {
        float  distance;
        size_t max_steps;
        float  tiny, step;
        size_t extra;
        float  radius;
    };
    const Case cases[] = {
        { 40000.f, 5, 8000.f, 32000.f, 0, 44000.f },
        { 450000.f, 5, 50000.f, 200000.f, 1, 495000.f },
        { 1000000.f, 5, 50000.f, 237500.f, 3, 1100000.f },
        { 1000000.f, 0, 50000.f, 237500.f, 3, 1100000.f },
        { 2000000.f, 5, 50000.f, 390000.f, 4, 2200000.f },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.distance);
        const GrowthParameters p = GrowthParameters::make(c.distance, 100000.f, c.max_steps);
        EXPECT_FLOAT_EQ(p.tiny_growth, c.tiny);
        EXPECT_FLOAT_EQ(p.first_step, c.step);
        EXPECT_FLOAT_EQ(p.next_step, c.step);
        EXPECT_EQ(p.extra_steps, c.extra);
        EXPECT_NEAR(p.search_radius, c.radius, 1.);
        EXPECT_DOUBLE_EQ(p.arc_tolerance, 100000.);
    }
}

TEST(RegionGrowth, PlansWithoutDistanceOrStepGrowNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> cases[] = { { 0.f, 100000.f }, { -5.f, 100000.f }, { nan, 100000.f },
                                              { 1000000.f, 0.f }, { 1000000.f, -1.f }, { 1000000.f, nan } };
    const ExPolygons sources{ rectangle(0., 0., 10., 10.) }, boundaries{ rectangle(10., 0., 30., 10.) };
    for (const auto &[distance, step] : cases) {
        SCOPED_TRACE(testing::Message() << distance << " / " << step);
        const GrowthParameters p = GrowthParameters::make(distance, step, 5);
        EXPECT_EQ(p.extra_steps, 0u);
        EXPECT_EQ(p.first_step, 0.f);
        EXPECT_FALSE(std::isnan(p.search_radius));
        EXPECT_TRUE(grow_areas(sources, boundaries, p).empty());
    }
}

TEST(RegionGrowth, GrowsIntoTheNeighbourOnlyAndMerges)
{
    const ExPolygons sources{ rectangle(0., 0., 10., 10.) };
    // A far boundary that is not touched and a neighbour on the right.
    const ExPolygons boundaries{ rectangle(50., 0., 60., 10.), rectangle(10., 0., 30., 10.) };
    const std::vector<GrowthSeed> seeds = find_growth_seeds(sources, boundaries, 50000.f, true);
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(seeds[0].source, 0u);
    EXPECT_EQ(seeds[0].boundary, 1u);

    const std::vector<GrownArea> grown = grow_areas(sources, boundaries, 1000000.f, 100000.f, 5);
    ASSERT_FALSE(grown.empty());
    const BoundingBox box = box_of(grown);
    // About 1 mm into the neighbour, never outside it.
    EXPECT_NEAR(double(box.max.x) * mm_per_unit, 11., 0.1);
    EXPECT_GE(box.min.y, 0);
    EXPECT_LE(box.max.y, scaled(10.));
    const ExPolygons merged = merge_grown_areas(sources, grown);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_NEAR(area_mm2(merged), 110., 2.);
}

TEST(RegionGrowth, SourcesWithoutContactOrInsideABoundary)
{
    // Not touching: no seeds, the source merges back unchanged.
    const ExPolygons lonely{ rectangle(0., 0., 10., 10.) };
    const ExPolygons far{ rectangle(20., 0., 30., 10.) };
    EXPECT_TRUE(find_growth_seeds(lonely, far, 50000.f, true).empty());
    const ExPolygons merged = merge_grown_areas(lonely, grow_areas(lonely, far, 1000000.f, 100000.f, 5));
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_NEAR(area_mm2(merged), 100., 1e-9);

    // Wholly inside: one seed, its whole grown outline.
    const ExPolygons inner{ rectangle(10., 10., 12., 12.) };
    const ExPolygons around{ rectangle(0., 0., 30., 30.) };
    const std::vector<GrowthSeed> seeds = find_growth_seeds(inner, around, 50000.f, true);
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(seeds[0].boundary, 0u);
    EXPECT_EQ(seeds[0].path.front(), seeds[0].path.back());
}

TEST(RegionGrowth, SplitOutlineGivesOneSeedPerCrossing)
{
    // The source's first contour point (its lower-left corner) lies inside the
    // boundary, which covers the whole left edge.
    const ExPolygons sources{ rectangle(0., 0., 10., 10.) };
    const ExPolygons boundaries{ rectangle(-5., -5., 3., 15.) };
    const std::vector<GrowthSeed> seeds = find_growth_seeds(sources, boundaries, 50000.f, true);
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_GT(seeds[0].path.size(), 3u);
}

TEST(RegionGrowth, GrowthNeverJumpsAGap)
{
    const ExPolygons sources{ rectangle(0., 0., 10., 10.) };
    // Two neighbours apart by 0.2 mm; the growth of 2 mm must stay in the first.
    const ExPolygons boundaries{ rectangle(10., 0., 11., 10.), rectangle(11.2, 0., 20., 10.) };
    const std::vector<GrownArea> grown = grow_areas(sources, boundaries, 2000000.f, 100000.f, 5);
    ASSERT_FALSE(grown.empty());
    for (const GrownArea &area : grown)
        EXPECT_EQ(area.boundary, 0u);
    EXPECT_LE(box_of(grown).max.x, scaled(11.));
}
