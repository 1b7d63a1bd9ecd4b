#include "fill/NarrowSolidFill.hpp"

#include "FillLayerFixture.hpp"
#include "FillTestShapes.hpp"
#include "clipping/ClipperUtils.hpp"

#include <gtest/gtest.h>

#include <chrono>

using namespace Zintra;
using namespace Zintra::test;

namespace {

FillGroup solid_group(ExPolygons islands, InfillPattern pattern = ipRectilinear)
{
    FillGroupParams params;
    params.pattern = pattern;
    params.spacing = 0.45;
    params.angle   = 0.f;
    FillGroup group(params);
    group.surface.surface_type = SurfaceType::internal_solid;
    group.expolygons           = std::move(islands);
    return group;
}

double area_of(const ExPolygons &expolygons)
{
    double area = 0.;
    for (const ExPolygon &e : expolygons)
        area += e.area();
    return area;
}

} // namespace

TEST(NarrowSolidFill, OnlyStraightLinePatternsAreExamined)
{
    for (InfillPattern pattern : { ipConcentric, ipGyroid, ipGrid }) {
        const auto [rest, narrow] = split_narrow_solid_fill(1, solid_group({ rect_mm(0, 0, 100, 2) }, pattern));
        EXPECT_TRUE(rest.empty() && narrow.empty()) << int(pattern);
    }
    // No spacing, no hatch lines: nothing to decide.
    FillGroup unspaced = solid_group({ rect_mm(0, 0, 100, 2) });
    unspaced.params.spacing = 0.;
    const auto [rest, narrow] = split_narrow_solid_fill(1, unspaced);
    EXPECT_TRUE(rest.empty() && narrow.empty());
}

TEST(NarrowSolidFill, StripAcrossTheLinesIsNarrowAlongThemIsNot)
{
    const ExPolygon strip = rect_mm(0, 0, 100, 2);
    // Layer 1 turns the lines by a quarter: they cross the strip.
    const auto [rest, narrow] = split_narrow_solid_fill(1, solid_group({ strip }));
    EXPECT_TRUE(rest.empty());
    EXPECT_NEAR(area_of(narrow), strip.area(), strip.area() * 1e-6);
    // Layer 0: the lines run along the strip, all long; the slivers join the wide area.
    const auto [rest0, narrow0] = split_narrow_solid_fill(0, solid_group({ strip }));
    EXPECT_TRUE(rest0.empty());
    EXPECT_TRUE(narrow0.empty());
    // The aligned pattern never turns.
    const auto [rest12, narrow12] = split_narrow_solid_fill(1, solid_group({ strip }, ipAlignedRectilinear));
    EXPECT_TRUE(narrow12.empty());
}

TEST(NarrowSolidFill, WideAreaWithANarrowArmSplitsInTwo)
{
    const ExPolygons island = union_to_expolygons(ExPolygons{ rect_mm(0, 0, 30, 30), rect_mm(30, 14, 80, 16) });
    const auto [rest, narrow] = split_narrow_solid_fill(1, solid_group(island));
    ASSERT_FALSE(rest.empty());
    ASSERT_FALSE(narrow.empty());
    const BoundingBox narrow_box = get_bounding_box(narrow);
    EXPECT_GT(narrow_box.min.x, scaled(29.));
    EXPECT_GT(area_of(rest), 30. * 30. * 1e12 * 0.95);
}

TEST(NarrowSolidFill, BraidedShortColumnsStayFast)
{
    // A perforated solid layer: staggered holes make every hatch line short,
    // and each short piece overlaps two on the next line.
    ExPolygon plate = rect_mm(0, 0, 60, 60);
    for (int row = 0; row < 40; ++row)
        for (int col = 0; col < 40; ++col) {
            const double x = 1. + col * 1.45 + (row % 2) * 0.7, y = 1. + row * 1.45;
            plate.holes.push_back(hole_mm(x, y, x + 0.5, y + 0.5));
        }
    const auto start = std::chrono::steady_clock::now();
    const auto [rest, narrow] = split_narrow_solid_fill(1, solid_group({ plate }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 20.);
    EXPECT_FALSE(narrow.empty());
}

TEST(NarrowSolidFill, GroupingHandsNarrowPartsToTheInternalConcentricFill)
{
    for (bool detect : { false, true }) {
        FillLayerFixture f(120.);
        f.object->config().detect_narrow_internal_solid_infill.value = detect;
        f.layer(0);
        Layer *layer = f.layer(1);
        layer->add_region(f.region(zigzag_region_config()))->fill_surfaces.surfaces = {
            make_surface(SurfaceType::internal_solid, rect_mm(0, 0, 30, 30)),
            make_surface(SurfaceType::internal_solid, rect_mm(0, 40, 100, 42)),
        };
        const std::vector<FillGroup> groups = group_fill_surfaces(*layer);
        if (!detect) {
            ASSERT_EQ(groups.size(), 1u);
            EXPECT_EQ(groups[0].params.pattern, ipRectilinear);
            continue;
        }
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0].params.pattern, ipRectilinear);
        EXPECT_EQ(groups[1].params.pattern, ipConcentricInternal);
        EXPECT_EQ(groups[1].surface.surface_type, SurfaceType::internal_solid);
        EXPECT_GT(get_bounding_box(groups[1].expolygons).min.y, scaled(39.));
        EXPECT_LT(get_bounding_box(groups[0].expolygons).max.y, scaled(31.));
    }
}
