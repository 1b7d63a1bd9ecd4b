#include "fill/FillGroups.hpp"

#include "FillLayerFixture.hpp"
#include "FillTestShapes.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/ExtrusionPath.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace Zintra;
using namespace Zintra::test;

namespace {

std::vector<const ExtrusionPath *> paths_of(const ExtrusionEntityCollection &collection)
{
    std::vector<const ExtrusionPath *> out;
    for (const ExtrusionEntity *entity : collection.entities)
        if (const auto *nested = dynamic_cast<const ExtrusionEntityCollection *>(entity)) {
            const auto inner = paths_of(*nested);
            out.insert(out.end(), inner.begin(), inner.end());
        } else if (const auto *path = dynamic_cast<const ExtrusionPath *>(entity))
            out.push_back(path);
    return out;
}

} // namespace

TEST(FillGroups, BridgesFirstThenKeyOrderWithLaterGroupsClipped)
{
    FillLayerFixture f;
    f.layer(0);
    Layer       *layer  = f.layer(1);
    LayerRegion *region = layer->add_region(f.region(zigzag_region_config()));
    region->fill_surfaces.surfaces = {
        make_surface(SurfaceType::internal, rect_mm(0, 0, 20, 20)),
        make_surface(SurfaceType::top, rect_mm(-10, -10, -2, -2)),
        make_surface(SurfaceType::internal_bridge, rect_mm(5, 5, 15, 15), 0.5),
        make_surface(SurfaceType::internal_void, rect_mm(-20, 5, -15, 10)),
    };
    const std::vector<FillGroup> groups = group_fill_surfaces(*layer);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].params.extrusion_role, ExtrusionRole::InternalBridge);
    EXPECT_TRUE(groups[0].params.bridge);
    EXPECT_TRUE(groups[0].params.flow.bridge || groups[0].params.flow.height > 0.f);
    EXPECT_FLOAT_EQ(groups[0].params.bridge_angle, 0.5f);
    for (size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(groups[i].params.index, i);
    // The sparse group loses the bridged square.
    const FillGroup *sparse = nullptr;
    for (const FillGroup &group : groups)
        if (group.params.extrusion_role == ExtrusionRole::SparseInfill)
            sparse = &group;
    ASSERT_NE(sparse, nullptr);
    ASSERT_EQ(sparse->expolygons.size(), 1u);
    EXPECT_EQ(sparse->expolygons.front().holes.size(), 1u);
    EXPECT_NEAR(sparse->expolygons.front().area(), scaled(20.) * double(scaled(20.)) - scaled(10.) * double(scaled(10.)),
                1e-3 * scaled(20.) * double(scaled(20.)));
    EXPECT_FLOAT_EQ(sparse->params.density, 20.f);
    EXPECT_TRUE(sparse->params.alternate_angle);
}

TEST(FillGroups, PatternsRolesAndFlowsPerSurfaceType)
{
    struct Case
    {
        SurfaceType   type;
        int           layer;
        InfillPattern top_pattern;
        InfillPattern expected_pattern;
        ExtrusionRole expected_role;
        bool          expected_bridge;
    };
    const Case cases[] = {
        // A bottom bridge on the first layer is an ordinary bottom surface.
        { SurfaceType::bottom_bridge, 0, ipRectilinear, ipAlignedRectilinear, ExtrusionRole::BottomSurface, false },
        { SurfaceType::bottom_bridge, 2, ipMonotonicLine, ipMonotonic, ExtrusionRole::Bridge, true },
        { SurfaceType::bottom_bridge, 2, ipGyroid, ipRectilinear, ExtrusionRole::Bridge, true },
        // An internal bridge on the first layer: bridge pattern, solid role, no bridge flow.
        { SurfaceType::internal_bridge, 0, ipMonotonic, ipMonotonic, ExtrusionRole::InternalSolidInfill, false },
        { SurfaceType::internal_solid, 2, ipRectilinear, ipGrid, ExtrusionRole::InternalSolidInfill, false },
        { SurfaceType::top, 2, ipMonotonicLine, ipMonotonicLine, ExtrusionRole::TopSurface, false },
        { SurfaceType::bottom, 2, ipRectilinear, ipAlignedRectilinear, ExtrusionRole::BottomSurface, false },
    };
    for (const Case &c : cases) {
        FillLayerFixture  f;
        PrintRegionConfig config             = zigzag_region_config();
        config.top_surface_pattern.value     = c.top_pattern;
        config.bottom_surface_pattern.value  = ipAlignedRectilinear;
        config.internal_solid_infill_pattern.value = ipGrid;
        config.bridge_flow.value             = 1.;
        f.object->config().thick_bridges.value = true;
        Layer *layer = nullptr;
        for (int id = 0; id <= c.layer; ++id)
            layer = f.layer(id);
        layer->add_region(f.region(config))->fill_surfaces.surfaces = { make_surface(c.type, rect_mm(0, 0, 10, 10)) };
        const std::vector<FillGroup> groups = group_fill_surfaces(*layer);
        ASSERT_EQ(groups.size(), 1u);
        const FillGroupParams &key = groups.front().params;
        const std::string      label = std::to_string(int(c.type)) + " on layer " + std::to_string(c.layer);
        EXPECT_EQ(key.pattern, c.expected_pattern) << label;
        EXPECT_EQ(key.extrusion_role, c.expected_role) << label;
        EXPECT_EQ(key.bridge, c.expected_bridge) << label;
        EXPECT_FLOAT_EQ(key.density, 100.f) << label;
        EXPECT_FLOAT_EQ(key.spacing, key.flow.spacing) << label;
        if (c.expected_bridge) {
            // Thick bridges: a round bead of the nozzle.
            EXPECT_FLOAT_EQ(key.flow.width, 0.4f) << label;
            EXPECT_FLOAT_EQ(key.flow.height, 0.4f) << label;
        } else
            EXPECT_FLOAT_EQ(key.flow.height, 0.2f) << label;
    }
}

TEST(FillGroups, SparseDensityAnchorsAndCombinedLayers)
{
    FillLayerFixture  f;
    PrintRegionConfig config = zigzag_region_config();
    config.infill_anchor     = ConfigOptionFloatOrPercent(400., true);
    config.infill_anchor_max = ConfigOptionFloatOrPercent(2., false);
    f.layer(0);
    Layer *layer = f.layer(1);
    layer->add_region(f.region(config))->fill_surfaces.surfaces = {
        make_surface(SurfaceType::internal, rect_mm(0, 0, 10, 10), -1., 0.4),
    };
    std::vector<FillGroup> groups = group_fill_surfaces(*layer);
    ASSERT_EQ(groups.size(), 1u);
    const FillGroupParams &key = groups.front().params;
    // The spacing of the base layer height, the flow of the combined thickness.
    const Flow base = f.regions.back()->flow(*f.object, FlowRole::SparseInfill, 0.2, false);
    EXPECT_FLOAT_EQ(float(key.spacing), base.spacing);
    EXPECT_FLOAT_EQ(key.flow.height, 0.4f);
    EXPECT_FLOAT_EQ(key.infill_anchor_max, 2.f);
    EXPECT_NEAR(key.infill_anchor, 4. * base.spacing, 1e-5); // 400 % of the spacing, under the maximum
    EXPECT_FLOAT_EQ(key.sparse_infill_speed, float(config.sparse_infill_speed.value));

    // No sparse density: internal surfaces are not filled, solid ones still are.
    config.sparse_infill_density.value = 0.;
    Layer *next = f.layer(2);
    next->add_region(f.region(config))->fill_surfaces.surfaces = {
        make_surface(SurfaceType::internal, rect_mm(0, 0, 10, 10)),
        make_surface(SurfaceType::internal_solid, rect_mm(20, 0, 30, 10)),
    };
    groups = group_fill_surfaces(*next);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.front().params.extrusion_role, ExtrusionRole::InternalSolidInfill);
}

TEST(FillGroups, RegionsShareAGroupOnlyWithEqualKeys)
{
    FillLayerFixture f;
    Layer           *layer  = f.layer(0);
    PrintRegionConfig config = zigzag_region_config();
    LayerRegion *first  = layer->add_region(f.region(config));
    LayerRegion *second = layer->add_region(f.region(config));
    first->fill_surfaces.surfaces  = { make_surface(SurfaceType::internal, rect_mm(0, 0, 10, 10)) };
    second->fill_surfaces.surfaces = { make_surface(SurfaceType::internal, rect_mm(5, 0, 15, 10)) };
    first->fill_no_overlap_expolygons  = { rect_mm(0, 0, 10, 10) };
    second->fill_no_overlap_expolygons = { rect_mm(5, 0, 15, 10) };
    std::vector<FillGroup> groups = group_fill_surfaces(*layer);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.front().region_index, 0u);
    // United as one set, and their no-overlap areas united.
    ASSERT_EQ(groups.front().expolygons.size(), 1u);
    EXPECT_NEAR(groups.front().expolygons.front().area(), 15. * 10. * 1e12, 1e9);
    ASSERT_EQ(groups.front().no_overlap_areas.size(), 1u);

    config.sparse_infill_speed.value += 10.;
    layer = f.layer(1);
    layer->add_region(f.region(zigzag_region_config()))->fill_surfaces.surfaces = { make_surface(SurfaceType::internal, rect_mm(0, 0, 10, 10)) };
    layer->add_region(f.region(config))->fill_surfaces.surfaces = { make_surface(SurfaceType::internal, rect_mm(20, 0, 30, 10)) };
    groups = group_fill_surfaces(*layer);
    ASSERT_EQ(groups.size(), 2u);
    // A single island ahead of everything is left as it is; the last group is never clipped away.
    EXPECT_EQ(groups[0].expolygons.size(), 1u);
    EXPECT_EQ(groups[1].expolygons.size(), 1u);
}

TEST(LayerFills, IslandsGetLinesRolesAndThinFillsLast)
{
    FillLayerFixture f;
    Layer           *layer  = f.layer(0);
    LayerRegion     *region = layer->add_region(f.region(zigzag_region_config()));
    region->fill_surfaces.surfaces = {
        make_surface(SurfaceType::internal, rect_mm(0, 0, 10, 10)),
        make_surface(SurfaceType::internal, rect_mm(12, 0, 20, 10)),
        make_surface(SurfaceType::top, rect_mm(-15, -15, -5, -5)),
    };
    auto *thin = new ExtrusionPath(ExtrusionRole::GapInfill);
    thin->polyline = Polyline{ { 0, 0 }, { 1000, 0 } };
    region->thin_fills.entities.push_back(thin);
    // Old fills are replaced.
    region->fills.entities.push_back(new ExtrusionPath(ExtrusionRole::Ironing));

    layer->build_fills(nullptr, nullptr, nullptr);
    ASSERT_EQ(region->fills.entities.size(), 4u); // two sparse islands, one top island, one thin fill
    const auto *last = dynamic_cast<const ExtrusionEntityCollection *>(region->fills.entities.back());
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->entities.size(), 1u);
    EXPECT_EQ(last->entities.front()->role(), ExtrusionRole::GapInfill);
    size_t top_paths = 0, sparse_paths = 0;
    for (size_t i = 0; i + 1 < region->fills.entities.size(); ++i)
        for (const ExtrusionPath *path : paths_of(*static_cast<const ExtrusionEntityCollection *>(region->fills.entities[i]))) {
            if (path->role() == ExtrusionRole::TopSurface)
                ++top_paths;
            else {
                EXPECT_EQ(path->role(), ExtrusionRole::SparseInfill);
                ++sparse_paths;
            }
        }
    EXPECT_GT(top_paths, 0u);
    EXPECT_GT(sparse_paths, 0u);

    // Anchor lines come from the sparse groups only.
    const Polylines anchors = layer->sparse_infill_anchor_lines(nullptr, nullptr, nullptr);
    ASSERT_FALSE(anchors.empty());
    for (const Polyline &line : anchors)
        for (const Point &p : line.points)
            EXPECT_GE(p.x, scaled(-0.5));

    // A layer without fill surfaces keeps only its thin fills.
    region->fill_surfaces.clear();
    layer->build_fills(nullptr, nullptr, nullptr);
    EXPECT_EQ(region->fills.entities.size(), 1u);
}

TEST(LayerFills, PatternNotBuiltYetFailsTheLayerLoudly)
{
    FillLayerFixture  f;
    PrintRegionConfig config          = zigzag_region_config();
    config.sparse_infill_pattern.value = ipGyroid;
    Layer *layer = f.layer(0);
    layer->add_region(f.region(config))->fill_surfaces.surfaces = { make_surface(SurfaceType::internal, rect_mm(0, 0, 10, 10)) };
    EXPECT_THROW(layer->build_fills(nullptr, nullptr, nullptr), RuntimeError);
}

TEST(LayerFills, GapFillStaysInsideEachIslandsOwnNoOverlapArea)
{
    FillLayerFixture f;
    f.object->config().gap_fill_target.value = gftEverywhere;
    Layer       *layer  = f.layer(0);
    LayerRegion *region = layer->add_region(f.region(zigzag_region_config()));
    // Two top islands with thin tongues; each island's gap fill may only use its own area.
    const ExPolygon left(Polygon{ { 0, 0 }, { scaled(10.), 0 }, { scaled(10.), scaled(5.) }, { scaled(16.), scaled(5.) },
                                  { scaled(16.), scaled(5.3) }, { scaled(10.), scaled(5.3) }, { scaled(10.), scaled(10.) }, { 0, scaled(10.) } });
    ExPolygon right = left;
    right.translate(Point(scaled(30.), 0));
    region->fill_surfaces.surfaces   = { make_surface(SurfaceType::top, left), make_surface(SurfaceType::top, right) };
    region->fill_no_overlap_expolygons = { left, right };
    layer->build_fills(nullptr, nullptr, nullptr);
    ASSERT_EQ(region->fills.entities.size(), 2u);
    // One collection per island, in the order the union returns them.
    for (size_t i = 0; i < 2; ++i) {
        const auto    paths     = paths_of(*static_cast<const ExtrusionEntityCollection *>(region->fills.entities[i]));
        const coord_t x0        = paths.front()->polyline.points.front().x < scaled(20.) ? 0 : scaled(30.);
        size_t        gap_paths = 0;
        for (const ExtrusionPath *path : paths)
            if (path->role() == ExtrusionRole::GapInfill) {
                ++gap_paths;
                for (const Point &p : path->polyline.points) {
                    EXPECT_GE(p.x, x0 + scaled(9.));
                    EXPECT_LE(p.x, x0 + scaled(16.));
                }
            }
        EXPECT_GT(gap_paths, 0u) << i;
    }
}

TEST(LayerFills, IslandThatCannotBeSlicedLosesOnlyItsOwnInfill)
{
    FillLayerFixture  f;
    PrintRegionConfig config     = zigzag_region_config();
    config.infill_direction.value = 90.; // scan lines along y: the long edge spans x
    Layer       *layer  = f.layer(0);
    LayerRegion *region = layer->add_region(f.region(config));
    // An edge wider in x than the exact crossing heights can hold.
    const ExPolygon huge(Polygon{ { 0, scaled(100.) }, { scaled(5000.), scaled(101.) }, { scaled(5000.), scaled(400.) }, { 0, scaled(400.) } });
    region->fill_surfaces.surfaces = { make_surface(SurfaceType::internal, huge),
                                       make_surface(SurfaceType::internal, rect_mm(0, 0, 10, 10)) };
    layer->build_fills(nullptr, nullptr, nullptr);
    ASSERT_EQ(region->fills.entities.size(), 1u);
    for (const ExtrusionPath *path : paths_of(*static_cast<const ExtrusionEntityCollection *>(region->fills.entities.front())))
        for (const Point &p : path->polyline.points)
            EXPECT_LE(p.y, scaled(10.));
}

TEST(LayerFills, DefaultPatternsFillEverySurfaceType)
{
    FillLayerFixture f;
    Layer           *layer  = f.layer(3);
    LayerRegion     *region = layer->add_region(f.region(PrintRegionConfig()));
    region->fill_surfaces.surfaces = {
        make_surface(SurfaceType::internal, rect_mm(0, 0, 20, 20)),
        make_surface(SurfaceType::top, rect_mm(30, 0, 40, 10)),
        make_surface(SurfaceType::bottom, rect_mm(-20, 0, -10, 10)),
        make_surface(SurfaceType::internal_solid, rect_mm(0, 30, 20, 50)),
        make_surface(SurfaceType::internal_bridge, rect_mm(30, 30, 40, 40)),
    };
    layer->build_fills(nullptr, nullptr, nullptr);
    std::set<ExtrusionRole> roles;
    for (const ExtrusionEntity *entity : region->fills.entities)
        for (const ExtrusionPath *path : paths_of(*static_cast<const ExtrusionEntityCollection *>(entity)))
            roles.insert(path->role());
    for (const ExtrusionRole role : { ExtrusionRole::SparseInfill, ExtrusionRole::TopSurface, ExtrusionRole::BottomSurface,
                                      ExtrusionRole::InternalSolidInfill, ExtrusionRole::InternalBridge })
        EXPECT_TRUE(roles.count(role)) << int(role);
}
