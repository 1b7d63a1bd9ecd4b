#include "print/Layer.hpp"
#include "print/Print.hpp"

#include "model/ModelTestUtils.hpp"
#include "print/ExtrusionLoop.hpp"
#include "clipping/ClipperUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

ExPolygon rect_mm(double x0, double y0, double x1, double y1)
{
    return ExPolygon(Polygon({Point(scaled(x0), scaled(y0)), Point(scaled(x1), scaled(y0)),
                              Point(scaled(x1), scaled(y1)), Point(scaled(x0), scaled(y1))}));
}

PrintRegionConfig walls_config(const char *outer_width, double density)
{
    PrintRegionConfig config;
    config.wall_loops.value = 2;
    config.sparse_infill_density.value = density;
    config.outer_wall_line_width.deserialize(outer_width);
    config.inner_wall_line_width.deserialize("0.45");
    config.detect_overhang_wall.value = false;
    config.counterbore_hole_bridging.value = chbNone;
    return config;
}

struct LayerFixture
{
    Model        model;
    Print        print;
    PrintObject *object = nullptr;

    LayerFixture()
    {
        print.config().nozzle_diameter.values = {0.4};
        print.config().spiral_mode.value = false;
        ModelObject *mo = test::add_cube_object(model);
        std::lock_guard<std::mutex> lock(print.state_mutex());
        object = print.add_object(std::make_unique<PrintObject>(&print, mo, Transform3d::Identity(),
                                                                PrintInstances{{nullptr, mo->instances.front(), Point()}}));
        object->config().layer_height.value = 0.2;
        object->config().raft_layers.value = 0;
    }
};

size_t loop_count(const LayerRegion &region)
{
    size_t count = 0;
    for (const ExtrusionEntity *island : region.perimeters.entities)
        count += static_cast<const ExtrusionEntityCollection *>(island)->entities.size();
    return count;
}

double area_mm2(const ExPolygons &expolygons)
{
    double area = 0.;
    for (const ExPolygon &e : expolygons)
        area += e.area() * mm_per_unit * mm_per_unit;
    return area;
}

} // namespace

TEST(LayerWallGroups, RegionsOfEqualWallSettingsShareOnePass)
{
    LayerFixture      f;
    const PrintRegion a(walls_config("0.45", 15.)), b(walls_config("100%", 15.)), c(walls_config("0.45", 40.));
    Layer             layer(1, f.object, 0.2, 0.4, 0.3);
    LayerRegion      *ra = layer.add_region(&a);
    LayerRegion      *rb = layer.add_region(&b);
    LayerRegion      *rc = layer.add_region(&c);
    // A and C touch and become one island; B sits apart and differs only in
    // how its outer width is written.
    ra->slices.append_expolygons({rect_mm(0, 0, 10, 10)}, SurfaceType::internal);
    rc->slices.append_expolygons({rect_mm(10, 0, 20, 10)}, SurfaceType::internal);
    rb->slices.append_expolygons({rect_mm(30, 0, 40, 10)}, SurfaceType::internal);
    layer.make_perimeters();

    // C has the denser infill and prints the shared walls: two loops around the merged island.
    EXPECT_EQ(loop_count(*rc), 2u);
    EXPECT_TRUE(ra->perimeters.empty());
    EXPECT_EQ(loop_count(*rb), 2u);
    // The shared infill area is split by each member's slices.
    EXPECT_GT(area_mm2(ra->fill_expolygons), 50.);
    EXPECT_GT(area_mm2(rc->fill_expolygons), 50.);
    EXPECT_LT(area_mm2(ra->fill_expolygons), 100.);
    EXPECT_EQ(ra->fill_surfaces.size(), ra->fill_expolygons.size());
    EXPECT_FALSE(rc->fill_no_overlap_expolygons.empty());
    // A region alone keeps its own fill areas.
    EXPECT_EQ(rb->fill_surfaces.size(), 1u);
    EXPECT_EQ(rb->fill_expolygons.size(), 1u);
    EXPECT_EQ(rb->fill_no_overlap_expolygons.size(), 1u);

    // Running the walls again replaces every output instead of adding to it.
    layer.make_perimeters();
    EXPECT_EQ(loop_count(*rb), 2u);
    EXPECT_EQ(rb->fill_surfaces.size(), 1u);
    EXPECT_EQ(rb->fill_no_overlap_expolygons.size(), 1u);
    EXPECT_EQ(loop_count(*rc), 2u);
}

TEST(LayerWallGroups, RegionsWithoutSlicesAreCleared)
{
    LayerFixture      f;
    const PrintRegion a(walls_config("0.45", 15.));
    Layer             layer(0, f.object, 0.2, 0.2, 0.1);
    LayerRegion      *region = layer.add_region(&a);
    region->perimeters.entities.push_back(new ExtrusionLoop());
    region->thin_fills.entities.push_back(new ExtrusionLoop());
    layer.make_perimeters();
    EXPECT_TRUE(region->perimeters.empty());
    EXPECT_TRUE(region->thin_fills.empty());
}

TEST(LayerWallGroups, OverhangFlowFollowsThickBridges)
{
    LayerFixture      f;
    PrintRegionConfig config = walls_config("0.45", 15.);
    config.bridge_flow.value = 1.;
    const PrintRegion region_settings(config);
    Layer             layer(1, f.object, 0.2, 0.4, 0.3);
    const LayerRegion *region = layer.add_region(&region_settings);
    f.object->config().thick_bridges.value = true;
    const Flow round = region->bridge_extrusion_flow(FlowRole::InnerWall, f.object->config().thick_bridges.value);
    EXPECT_FLOAT_EQ(round.width, 0.4f);
    EXPECT_FLOAT_EQ(round.height, 0.4f);
    EXPECT_TRUE(round.bridge);
    f.object->config().thick_bridges.value = false;
    const Flow flat = region->bridge_extrusion_flow(FlowRole::InnerWall, f.object->config().thick_bridges.value);
    EXPECT_FALSE(flat.bridge);
    EXPECT_NEAR(flat.mm3_per_mm(), region->flow(FlowRole::InnerWall).mm3_per_mm(), 1e-6);
}

TEST(LayerWallGroups, SpiralLayersAndFirstLayerFlows)
{
    LayerFixture f;
    f.print.config().spiral_mode.value = true;
    f.print.config().initial_layer_line_width = ConfigOptionFloatOrPercent(0.6, false);
    PrintRegionConfig config = walls_config("0.45", 15.);
    config.bottom_shell_layers.value = 2;
    config.bottom_shell_thickness.value = 0.6;
    const PrintRegion settings(config);
    // Two blocks joined by a web that the first shell cuts: a spiral layer walls only the larger.
    const ExPolygon dumbbell = union_to_expolygons(ExPolygons{rect_mm(0, 0, 10, 10), rect_mm(10, 4.9, 30, 5.1),
                                                              rect_mm(30, 0, 50, 10)})
                                   .front();
    struct Case
    {
        size_t id;
        double print_z;
        bool   spiral;
    };
    for (const Case &c : {Case{1, 1.0, false}, Case{2, 0.5999, true}, Case{2, 0.5998, false}}) {
        Layer        layer(c.id, f.object, 0.2, c.print_z, c.print_z - 0.1);
        LayerRegion *region = layer.add_region(&settings);
        region->slices.append_expolygons({dumbbell}, SurfaceType::internal);
        layer.make_perimeters();
        // Without spiral: two loops per block and the centre line of the web.
        EXPECT_EQ(loop_count(*region), c.spiral ? 2u : 5u) << "layer " << c.id << " at " << c.print_z;
    }
    Layer first(0, f.object, 0.2, 0.2, 0.1);
    const LayerRegion *region = first.add_region(&settings);
    EXPECT_FLOAT_EQ(region->flow(FlowRole::OuterWall).width, 0.6f);
    Layer second(1, f.object, 0.2, 0.4, 0.3);
    EXPECT_FLOAT_EQ(second.add_region(&settings)->flow(FlowRole::OuterWall).width, 0.45f);
}
