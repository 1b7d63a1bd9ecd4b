#include "fill/FillRectilinear.hpp"
#include "fill/ScanGraphTracer.hpp"
#include "fill/ScanLines.hpp"

#include "FillTestShapes.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/ExtrusionPath.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace Zintra;
using namespace Zintra::test;

namespace {

FillParams sparse_params(float density)
{
    FillParams params;
    params.density           = density;
    params.infill_anchor     = 1000.f;
    params.infill_anchor_max = 1000.f;
    return params;
}

// The distinct heights of the horizontal segments longer than min_length; the
// float quarter turn tilts a line by a unit or two.
std::set<coord_t> horizontal_rows(const Polylines &polylines, coord_t min_length)
{
    std::set<coord_t> rows;
    for (const Polyline &polyline : polylines)
        for (size_t i = 1; i < polyline.size(); ++i) {
            const Point &a = polyline.points[i - 1], &b = polyline.points[i];
            if (std::llabs(a.y - b.y) <= 2 && std::llabs(a.x - b.x) > min_length)
                rows.insert(a.y);
        }
    return rows;
}

Polylines fill_rect(FillRectilinear &fill, const ExPolygon &island, const FillParams &params)
{
    return fill.fill_surface(Surface(SurfaceType::internal, island), params);
}

} // namespace

TEST(FillRectilinear, SparseLinesShareOneGridAcrossIslandsAndLayers)
{
    FillRectilinear fill;
    fill.angle        = 0.f;
    fill.spacing      = 0.4;
    fill.layer_id     = 2; // even: the lines run along x
    fill.bounding_box = BoundingBox(Point(scaled(-50.), scaled(-50.)), Point(scaled(50.), scaled(50.)));
    const FillParams params = sparse_params(0.2f);
    const coord_t    ls     = coord_t(0.4 / mm_per_unit / double(0.2f));
    ASSERT_EQ(ls, 1999999);

    std::vector<std::set<coord_t>> rows_of_islands;
    for (const ExPolygon &island : { rect_mm(0, 0, 20, 20), rect_mm(-30.3, 7.1, -10.2, 31.7) }) {
        const Polylines lines = fill_rect(fill, island, params);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(all_points_inside(lines, island, 0));
        const std::set<coord_t> rows = horizontal_rows(lines, scaled(5.));
        ASSERT_GE(rows.size(), 8u);
        // The object box centre (0, 0) is the grid origin; rotating back may move a row by a unit.
        for (coord_t row : rows) {
            const coord_t off_grid = ((row % ls) + ls) % ls;
            EXPECT_TRUE(off_grid <= 2 || off_grid >= ls - 2) << row;
        }
        rows_of_islands.push_back(rows);
    }
    // One polyline zig-zags through every run of a convex island.
    EXPECT_EQ(fill_rect(fill, rect_mm(0, 0, 20, 20), params).size(), 1u);

    // Odd layers turn: the long segments run along y.
    fill.layer_id = 3;
    const Polylines odd = fill_rect(fill, rect_mm(0, 0, 20, 20), params);
    EXPECT_TRUE(horizontal_rows(odd, scaled(5.)).empty());
    // The aligned variant never turns.
    FillAlignedRectilinear aligned;
    aligned.spacing      = fill.spacing;
    aligned.bounding_box = fill.bounding_box;
    aligned.angle        = 0.f;
    for (size_t layer : { 1u, 2u }) {
        aligned.layer_id = layer;
        EXPECT_GE(horizontal_rows(fill_rect(aligned, rect_mm(0, 0, 20, 20), params), scaled(5.)).size(), 8u) << layer;
    }
}

TEST(FillRectilinear, SolidFillWidensTheSpacingToWholeLines)
{
    FillRectilinear fill;
    fill.angle   = -1.5707964f; // lines along y in the island's own frame
    fill.spacing = 0.45;
    fill.layer_id = 0;
    const Polylines lines = fill_rect(fill, rect_mm(0, 0, 10, 10), sparse_params(1.f));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_GT(fill.spacing, 0.45);
    EXPECT_LE(fill.spacing, 0.45 * 1.2);
    // keep_spacing leaves it alone.
    fill.spacing = 0.45;
    FillParams keep = sparse_params(1.f);
    keep.keep_spacing = true;
    fill_rect(fill, rect_mm(0, 0, 10, 10), keep);
    EXPECT_EQ(fill.spacing, 0.45);
}

TEST(FillRectilinear, DegenerateSettingsGiveNoLines)
{
    FillRectilinear fill;
    fill.angle = 0.f;
    struct Case { double spacing; float density; double overlap; };
    const Case cases[] = { { 0., 0.2f, 0. }, { -0.4, 0.2f, 0. }, { 0.4, 0.f, 0. }, { 0.4, -1.f, 0. }, { 0.4, 0.2f, 0.2 } };
    for (const Case &c : cases) {
        fill.spacing = c.spacing;
        fill.overlap = c.overlap;
        EXPECT_TRUE(fill_rect(fill, rect_mm(0, 0, 20, 20), sparse_params(c.density)).empty())
            << c.spacing << " " << c.density << " " << c.overlap;
    }
}

TEST(FillRectilinear, IslandWithHolesIsCoveredOnce)
{
    FillRectilinear fill;
    fill.angle    = 0.f;
    fill.spacing  = 0.5;
    fill.layer_id = 0;
    ExPolygon island = rect_mm(0, 0, 30, 30);
    island.holes     = { hole_mm(5, 5, 10, 25), hole_mm(15, 12, 25, 18) };
    const Polylines lines = fill_rect(fill, island, sparse_params(1.f));
    ASSERT_FALSE(lines.empty());
    // Lines run along y (layer 0, angle 0 + a quarter turn in the rotated frame).
    const double covered = total_length(lines);
    const double area    = island.area();
    // The length times the spacing approximates the filled area.
    EXPECT_NEAR(covered * scaled(fill.spacing), area, area * 0.12);
    for (const Polyline &polyline : lines)
        for (const Point &p : polyline.points) {
            EXPECT_FALSE(p.x > scaled(5.3) && p.x < scaled(9.7) && p.y > scaled(5.3) && p.y < scaled(24.7)) << p.x << "," << p.y;
            EXPECT_FALSE(p.x > scaled(15.3) && p.x < scaled(24.7) && p.y > scaled(12.3) && p.y < scaled(17.7));
        }
}

TEST(FillRectilinear, OversizedIslandFailsOnlyItsOwnFill)
{
    FillRectilinear fill;
    fill.angle    = 1.5707964f;
    fill.spacing  = 50.;
    fill.layer_id = 0;
    FillParams params = sparse_params(0.2f);
    params.flow       = Flow(0.45f, 0.2f, 0.4f);
    // An edge wider than the 32-bit height denominator cannot be sliced exactly.
    const Surface huge(SurfaceType::internal, ExPolygon(Polygon{ { 0, 0 }, { scaled(5000.), scaled(1.) }, { scaled(5000.), scaled(300.) }, { 0, scaled(300.) } }));
    EXPECT_THROW(fill.fill_surface(huge, params), InfillFailedException);
    ExtrusionEntitiesPtr out;
    fill.fill_into_collection(huge, params, out);
    EXPECT_TRUE(out.empty());
}

TEST(FillRectilinear, IntoCollectionSetsRoleFlowAndOrientation)
{
    FillRectilinear fill;
    fill.angle    = 0.f;
    fill.spacing  = 0.5;
    fill.layer_id = 0;
    FillParams params     = sparse_params(1.f);
    params.flow           = Flow(0.5f, 0.2f, 0.4f);
    params.extrusion_role = ExtrusionRole::TopSurface;
    params.reversible     = false;
    ExtrusionEntitiesPtr out;
    fill.fill_into_collection(Surface(SurfaceType::top, rect_mm(0, 0, 10, 10)), params, out);
    ASSERT_EQ(out.size(), 1u);
    auto *collection = dynamic_cast<ExtrusionEntityCollection *>(out.front());
    ASSERT_NE(collection, nullptr);
    EXPECT_FALSE(collection->no_sort);
    ASSERT_FALSE(collection->entities.empty());
    const Flow respaced = params.flow.with_spacing(float(fill.spacing));
    for (const ExtrusionEntity *entity : collection->entities) {
        const auto *path = dynamic_cast<const ExtrusionPath *>(entity);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->role(), ExtrusionRole::TopSurface);
        EXPECT_FALSE(path->can_reverse());
        EXPECT_FLOAT_EQ(path->width, respaced.width);
        EXPECT_DOUBLE_EQ(path->mm3_per_mm, respaced.mm3_per_mm());
        EXPECT_FLOAT_EQ(path->height, 0.2f);
    }
    // A fixed flow is taken as given.
    params.fixed_flow = true;
    fill.fill_into_collection(Surface(SurfaceType::internal, rect_mm(0, 0, 10, 10)), params, out);
    ASSERT_EQ(out.size(), 2u);
    const auto *fixed = static_cast<const ExtrusionPath *>(static_cast<ExtrusionEntityCollection *>(out.back())->entities.front());
    EXPECT_FLOAT_EQ(fixed->width, 0.5f);
    for (ExtrusionEntity *entity : out)
        delete entity;
}

TEST(ScanLines, VerticesOnScanLinesAndExactHeights)
{
    // A diamond whose left and right vertices sit on scan lines: the line
    // through a touching vertex gets no crossing, the ones through crossing
    // vertices one crossing each.
    const ExPolygon diamond(Polygon{ { 0, -100 }, { 100, 0 }, { 0, 100 }, { -100, 0 } });
    const InsetOutlines outlines(diamond, 0.f, 0, 0);
    const ScanLines lines = slice_by_scan_lines(outlines, 5, -100, 50);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].crossings.empty());
    EXPECT_TRUE(lines[4].crossings.empty());
    ASSERT_EQ(lines[2].crossings.size(), 2u);
    EXPECT_EQ(lines[2].crossings[0].y(), -100);
    EXPECT_EQ(lines[2].crossings[1].y(), 100);
    EXPECT_EQ(lines[2].crossings[0].kind, CrossingKind::OuterBottom);
    EXPECT_EQ(lines[2].crossings[1].kind, CrossingKind::OuterTop);
    // Heights are exact fractions, rounded half away from zero only when read.
    const ExPolygon slanted(Polygon{ { 0, 0 }, { 3, 1 }, { 3, 10 }, { 0, 10 } });
    const ScanLines one = slice_by_scan_lines(InsetOutlines(slanted, 0.f, 0, 0), 1, 1, 5);
    ASSERT_EQ(one[0].crossings.size(), 2u);
    EXPECT_EQ(one[0].crossings[0].y_num, 1);
    EXPECT_EQ(one[0].crossings[0].y_den, 3u);
    EXPECT_EQ(one[0].crossings[0].y(), 0);
}

TEST(ScanLines, GridSamplesLieStrictlyInside)
{
    ExPolygon island = rect_mm(0, 0, 10, 10);
    island.holes     = { hole_mm(3, 3, 7, 7) };
    const Points points = sample_grid_points(island, scaled(1.), get_bounding_box(island));
    // Lines at x = 0..9 mm; heights 1..9 mm strictly inside, minus the hole's strict inside and border.
    for (const Point &p : points) {
        EXPECT_GT(p.y, 0);
        EXPECT_LT(p.y, scaled(10.));
        EXPECT_FALSE(p.x > scaled(3.) && p.x < scaled(7.) && p.y >= scaled(3.) && p.y <= scaled(7.)) << p.x << "," << p.y;
    }
    // Lines x = 0..9 mm: nine points on the lines clear of the hole, four on the five lines through it.
    EXPECT_EQ(points.size(), size_t(9 * 5 + 4 * 5));
    EXPECT_TRUE(sample_grid_points(island, 0, get_bounding_box(island)).empty());
}

TEST(FillRectilinear, GapFillFollowsTargetRoleAndDensity)
{
    // A square with a tongue too thin for a line: the solid fill leaves it bare.
    const ExPolygon island(Polygon{ { 0, 0 }, { scaled(10.), 0 }, { scaled(10.), scaled(5.) }, { scaled(16.), scaled(5.) },
                                    { scaled(16.), scaled(5.3) }, { scaled(10.), scaled(5.3) }, { scaled(10.), scaled(10.) },
                                    { 0, scaled(10.) } });
    PrintObjectConfig object_config;
    PrintRegionConfig region_config;
    region_config.filter_out_gap_fill.value = 1.;
    struct Case
    {
        GapFillTarget target;
        SurfaceType   type;
        float         density;
        ExtrusionRole role;
        bool          expect_gap_fill;
    };
    const Case cases[] = {
        { gftTopBottom, SurfaceType::top, 1.f, ExtrusionRole::TopSurface, true },
        { gftNowhere, SurfaceType::top, 1.f, ExtrusionRole::TopSurface, false },
        { gftTopBottom, SurfaceType::internal_solid, 1.f, ExtrusionRole::InternalSolidInfill, false },
        { gftEverywhere, SurfaceType::internal_solid, 1.f, ExtrusionRole::InternalSolidInfill, true },
        { gftEverywhere, SurfaceType::top, 0.99995f, ExtrusionRole::TopSurface, false },
        { gftEverywhere, SurfaceType::bottom_bridge, 1.f, ExtrusionRole::Bridge, false },
    };
    for (const Case &c : cases) {
        FillRectilinear fill;
        fill.angle                    = 0.f;
        fill.spacing                  = 0.5;
        fill.layer_id                 = 0;
        fill.object_config            = &object_config;
        fill.no_overlap_areas         = { island };
        object_config.gap_fill_target.value = c.target;
        FillParams params     = sparse_params(c.density);
        params.flow           = Flow(0.5f, 0.2f, 0.4f);
        params.extrusion_role = c.role;
        params.config         = &region_config;
        ExtrusionEntitiesPtr out;
        fill.fill_into_collection(Surface(c.type, island), params, out);
        ASSERT_EQ(out.size(), 1u);
        size_t gap_paths = 0;
        for (const ExtrusionEntity *entity : static_cast<ExtrusionEntityCollection *>(out.front())->entities)
            if (entity->role() == ExtrusionRole::GapInfill) {
                ++gap_paths;
                // In the tongue.
                EXPECT_GT(entity->first_point().x, scaled(9.));
            }
        EXPECT_EQ(gap_paths > 0, c.expect_gap_fill) << int(c.target) << " " << int(c.type) << " " << c.density;
        for (ExtrusionEntity *entity : out)
            delete entity;
    }
    // Gap-fill lines shorter than the filter are dropped.
    region_config.filter_out_gap_fill.value = 20.;
    FillRectilinear fill;
    fill.spacing = 0.5;
    fill.object_config = &object_config;
    fill.no_overlap_areas = { island };
    object_config.gap_fill_target.value = gftEverywhere;
    FillParams params = sparse_params(1.f);
    params.flow       = Flow(0.5f, 0.2f, 0.4f);
    params.config     = &region_config;
    EXPECT_TRUE(fill.gap_fill_lines(Surface(SurfaceType::top, island), params, ExtrusionEntityCollection()).empty());
    region_config.filter_out_gap_fill.value = 0.;
    EXPECT_FALSE(fill.gap_fill_lines(Surface(SurfaceType::top, island), params, ExtrusionEntityCollection()).empty());
}

TEST(FillRectilinear, UnanchoredOrOverlongLinksLeaveSeparateLines)
{
    FillRectilinear fill;
    fill.angle    = 0.f;
    fill.layer_id = 0;
    fill.spacing  = 0.5;
    // No anchoring: the tracer never follows the outline between lines.
    FillParams unanchored        = sparse_params(0.25f);
    unanchored.infill_anchor_max = 0.f;
    const Polylines separate = fill_rect(fill, rect_mm(0, 0, 20, 20), unanchored);
    ASSERT_GT(separate.size(), 5u);
    for (const Polyline &line : separate)
        EXPECT_EQ(line.size(), 2u);
    // Links longer than the limit are not followed either; short ones are.
    fill.max_link_length = scaled(1.);
    EXPECT_EQ(fill_rect(fill, rect_mm(0, 0, 20, 20), sparse_params(0.25f)).size(), separate.size());
    fill.max_link_length = scaled(3.);
    EXPECT_EQ(fill_rect(fill, rect_mm(0, 0, 20, 20), sparse_params(0.25f)).size(), 1u);
}
