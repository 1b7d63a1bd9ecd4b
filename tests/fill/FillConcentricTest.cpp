#include "fill/FillConcentric.hpp"
#include "fill/FillGroups.hpp"

#include "FillLayerFixture.hpp"
#include "FillTestShapes.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/ExtrusionLoop.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;
using namespace Zintra::test;

namespace {

FillParams params_of(float density, bool keep_spacing = false)
{
    FillParams params;
    params.density = density;
    params.keep_spacing = keep_spacing;
    params.layer_height = 0.2;
    params.flow = Flow(0.45f, 0.2f, 0.4f);
    params.extrusion_role = ExtrusionRole::InternalSolidInfill;
    return params;
}

// Half the side of each loop's bounding box, in mm, outermost first.
std::vector<double> half_sides(const Polylines &loops)
{
    std::vector<double> out;
    for (const Polyline &loop : loops)
        out.push_back(unscaled(double(loop.bounding_box().size().x)) / 2.);
    return out;
}

} // namespace

TEST(FillConcentric, LoopSpacingPerDensity)
{
    struct Case
    {
        float  density;
        double spacing_mm;
        double expected_step; // mm between loops
    };
    // Solid: 0.5 mm widened so that whole loops fit 10 mm; half density doubles the step.
    for (const Case &c : {Case{1.f, 0.5, unscaled(double(Fill::adjust_solid_spacing(scaled(10.), scaled(0.5))))},
                          Case{0.5f, 0.4, 0.8}}) {
        FillConcentric fill;
        fill.spacing = c.spacing_mm;
        Polylines loops;
        fill.fill_island(params_of(c.density), 1, {0.f, Point()}, rect_mm(0, 0, 10, 10), loops);
        ASSERT_GT(loops.size(), 3u);
        const std::vector<double> sides = half_sides(loops);
        EXPECT_NEAR(sides.front(), 5., 1e-3) << "the first loop is the outline itself";
        for (size_t i = 1; i < sides.size(); ++i)
            EXPECT_NEAR(sides[i - 1] - sides[i], c.expected_step, 0.01) << "density " << c.density;
        if (c.density == 1.f)
            EXPECT_NEAR(fill.spacing, c.expected_step, 1e-6);
        else
            EXPECT_EQ(fill.spacing, c.spacing_mm);
        for (const Polyline &loop : loops)
            EXPECT_EQ(loop.points.front(), loop.points.back());
    }
}

TEST(FillConcentric, ClipLengthAndNoDensity)
{
    FillConcentric fill;
    fill.spacing = 0.4;
    Polylines all;
    fill.fill_island(params_of(0.5f), 1, {0.f, Point()}, rect_mm(0, 0, 4, 4), all);
    // A clip longer than the small inner loops removes them and shortens the rest.
    fill.loop_clip_length = scaled(6.);
    Polylines clipped;
    fill.fill_island(params_of(0.5f), 1, {0.f, Point()}, rect_mm(0, 0, 4, 4), clipped);
    EXPECT_LT(clipped.size(), all.size());
    EXPECT_FALSE(clipped.empty());
    EXPECT_NEAR(clipped.front().length(), all.front().length() - double(scaled(6.)), 2.);

    Polylines none;
    fill.fill_island(params_of(0.f), 1, {0.f, Point()}, rect_mm(0, 0, 4, 4), none);
    ThickPolylines none_thick;
    fill.fill_island_thick(params_of(-1.f), 1, {0.f, Point()}, rect_mm(0, 0, 4, 4), none_thick);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(none_thick.empty());
}

TEST(FillConcentric, SolidVariableWidthLoopsWithoutPrintConfig)
{
    FillConcentric fill;
    fill.spacing = 0.4;
    ExPolygon ring = rect_mm(0, 0, 10, 10);
    ring.holes.push_back(hole_mm(4, 4, 6, 6));
    ThickPolylines loops;
    fill.fill_island_thick(params_of(1.f), 1, {0.f, Point()}, ring, loops);
    ASSERT_FALSE(loops.empty());
    for (const ThickPolyline &loop : loops) {
        ASSERT_GE(loop.points.size(), 2u);
        ASSERT_GE(loop.widths.size(), 2 * (loop.points.size() - 1));
        // Beads are centred on the island edge; corners round off by less than 0.1 mm.
        for (const Point &p : loop.points)
            EXPECT_TRUE(offset_to_expolygons(ring, float(scaled(0.1)))[0].contains(p, true)) << p.x << " " << p.y;
        for (double w : loop.widths)
            EXPECT_GT(w, 0.);
    }
    // A second island joins the first one's loops in one travel order.
    const size_t first_count = loops.size();
    fill.fill_island_thick(params_of(1.f), 1, {0.f, Point()}, rect_mm(20, 0, 24, 4), loops);
    EXPECT_GT(loops.size(), first_count);
}

TEST(FillConcentric, StartShiftStaysOnTheLoop)
{
    const Points square{Point(0, 0), Point(scaled(10.), 0), Point(scaled(10.), scaled(10.)), Point(0, scaled(10.)),
                        Point(0, 0)};
    EXPECT_EQ(loop_start_index(square, Point(1, 1), false, 0.4, true), 0);
    // Shifting past half a 0.4 mm nozzle moves one corner along.
    EXPECT_EQ(loop_start_index(square, Point(1, 1), true, 0.4, true), 1);
    EXPECT_EQ(loop_start_index(square, Point(1, 1), true, 0.4, false), 3);
    // A shift longer than the whole loop still ends on one of its points.
    const int index = loop_start_index(square, Point(1, 1), true, 100., true);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, 4);
}

TEST(FillConcentric, InternalVariantFillsTheNoOverlapAreas)
{
    FillConcentricInternal fill;
    fill.spacing = 0.4;
    FillParams params = params_of(1.f);
    params.extrusion_role = ExtrusionRole::InternalSolidInfill;
    ExtrusionEntitiesPtr out;
    fill.fill_into_collection(Surface(SurfaceType::internal_solid, rect_mm(0, 0, 10, 10)), params, out);
    EXPECT_TRUE(out.empty()) << "no areas, no collection";

    fill.no_overlap_areas = {rect_mm(0, 0, 30, 2), rect_mm(0, 5, 30, 6)};
    fill.fill_into_collection(Surface(SurfaceType::internal_solid, rect_mm(0, 0, 10, 10)), params, out);
    ASSERT_EQ(out.size(), 1u);
    const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(out.front());
    ASSERT_NE(collection, nullptr);
    EXPECT_TRUE(collection->no_sort);
    EXPECT_GE(collection->entities.size(), 2u);
    double top = 0.;
    for (const ExtrusionEntity *e : collection->entities)
        top = std::max(top, unscaled(double(e->as_polyline().bounding_box().max.y)));
    EXPECT_GT(top, 5.);
    EXPECT_LT(top, 6.);
    for (ExtrusionEntity *e : out)
        delete e;
}

TEST(FillConcentric, DriverFillsConcentricSurfacesAndNarrowSolidStrips)
{
    FillLayerFixture f(120.);
    f.object->config().detect_narrow_internal_solid_infill.value = true;
    PrintRegionConfig config = zigzag_region_config();
    config.top_surface_pattern.value = ipConcentric;
    f.layer(0);
    Layer       *layer = f.layer(1);
    LayerRegion *region = layer->add_region(f.region(config));
    region->fill_surfaces.surfaces = {
        make_surface(SurfaceType::top, rect_mm(0, 0, 20, 20)),
        make_surface(SurfaceType::internal_solid, rect_mm(0, 40, 100, 42)),
    };
    region->fill_no_overlap_expolygons = {rect_mm(0, 0, 20, 20), rect_mm(0, 40, 100, 42)};
    layer->build_fills(nullptr, nullptr, nullptr);
    bool top = false, narrow = false;
    for (const ExtrusionEntity *e : region->fills.entities) {
        const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(e);
        ASSERT_NE(collection, nullptr);
        for (const ExtrusionEntity *inner : collection->entities) {
            const BoundingBox box = inner->as_polyline().bounding_box();
            if (inner->role() == ExtrusionRole::TopSurface)
                top = true;
            else if (box.min.y > scaled(39.))
                narrow = true;
        }
    }
    EXPECT_TRUE(top);
    EXPECT_TRUE(narrow);
}

TEST(FillConcentric, ConcentricIroningFollowsTheTopOutline)
{
    FillLayerFixture  f;
    PrintRegionConfig config = zigzag_region_config();
    config.ironing_type.value = itTopSurfaces;
    config.ironing_pattern.value = ipConcentric;
    config.ironing_spacing.value = 0.1;
    config.ironing_flow.value = 10.;
    f.layer(0);
    Layer       *layer = f.layer(1);
    LayerRegion *region = layer->add_region(f.region(config));
    layer->lslices = {rect_mm(0, 0, 10, 10)};
    region->slices.surfaces = {make_surface(SurfaceType::top, rect_mm(0, 0, 10, 10))};
    layer->build_ironing();
    size_t closed = 0;
    for (const ExtrusionEntity *e : region->fills.entities)
        for (const ExtrusionEntity *path : static_cast<const ExtrusionEntityCollection *>(e)->entities) {
            EXPECT_EQ(path->role(), ExtrusionRole::Ironing);
            const Polyline line = path->as_polyline();
            closed += line.points.front() == line.points.back() ? 1 : 0;
        }
    // Loops 0.1 mm apart over a 9.6 mm square.
    EXPECT_GT(closed, 30u);
}
