#include "FillLayerFixture.hpp"
#include "FillTestShapes.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/ExtrusionPath.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;
using namespace Zintra::test;

namespace {

PrintRegionConfig ironing_config(IroningType type)
{
    PrintRegionConfig config      = zigzag_region_config();
    config.ironing_type.value     = type;
    config.ironing_pattern.value  = ipRectilinear;
    config.ironing_spacing.value  = 0.1;
    config.ironing_flow.value     = 10.;
    config.ironing_angle.value    = -1.;
    config.top_shell_layers.value = 3;
    config.bottom_shell_layers.value = 3;
    return config;
}

std::vector<const ExtrusionPath *> ironing_paths(const LayerRegion &region)
{
    std::vector<const ExtrusionPath *> out;
    for (const ExtrusionEntity *entity : region.fills.entities) {
        const auto *collection = dynamic_cast<const ExtrusionEntityCollection *>(entity);
        if (collection == nullptr)
            continue;
        EXPECT_TRUE(collection->no_sort);
        for (const ExtrusionEntity *member : collection->entities)
            out.push_back(static_cast<const ExtrusionPath *>(member));
    }
    return out;
}

BoundingBox box_of(const std::vector<const ExtrusionPath *> &paths)
{
    BoundingBox box;
    for (const ExtrusionPath *path : paths)
        box.merge(path->polyline.points);
    return box;
}

struct IroningLayer
{
    FillLayerFixture f;
    Layer           *layer = nullptr;
    LayerRegion     *region = nullptr;

    explicit IroningLayer(const PrintRegionConfig &config, int layers = 1)
    {
        for (int id = 0; id < layers; ++id)
            layer = f.layer(id);
        region = layer->add_region(f.region(config));
        layer->lslices = { rect_mm(0, 0, 30, 10) };
    }
};

} // namespace

TEST(LayerIroning, TopSurfacesGetThinTightLinesInsideTheOutline)
{
    IroningLayer l(ironing_config(itTopSurfaces), 2);
    l.region->slices.surfaces = { make_surface(SurfaceType::top, rect_mm(0, 0, 10, 10)),
                                  make_surface(SurfaceType::internal, rect_mm(10, 0, 30, 10)) };
    l.layer->build_ironing();
    const auto paths = ironing_paths(*l.region);
    ASSERT_FALSE(paths.empty());
    const double e = 0.2 * 0.01 * 10. * 0.1 / 0.4;
    for (const ExtrusionPath *path : paths) {
        EXPECT_EQ(path->role(), ExtrusionRole::Ironing);
        EXPECT_TRUE(path->can_reverse());
        EXPECT_FLOAT_EQ(path->height, float(e));
        EXPECT_FLOAT_EQ(path->width, float(0.4 + e * (1. - M_PI / 4.)));
        EXPECT_DOUBLE_EQ(path->mm3_per_mm, e * 0.4);
    }
    // Only the top square, kept half a nozzle away from the layer outline.
    const BoundingBox box = box_of(paths);
    EXPECT_GE(box.min.x, scaled(0.2) - 10);
    EXPECT_LE(box.max.x, scaled(10.) + 10);
    EXPECT_GE(box.min.y, scaled(0.2) - 10);
    EXPECT_LE(box.max.y, scaled(9.8) + 10);
}

TEST(LayerIroning, WhichRegionsAndAreasQualify)
{
    struct Case
    {
        const char *name;
        IroningType type;
        double      sparse_density;
        int         layers;     // the ironed layer is the last; "topmost" needs no layer above
        bool        layer_above;
        bool        expect_lines;
        double      min_x_mm;   // ironing reaches at least this far left
    };
    const Case cases[] = {
        { "no ironing", itNoIroning, 20., 1, false, false, 0. },
        { "topmost with a layer above", itTopmostOnly, 20., 1, true, false, 0. },
        { "topmost on the top layer", itTopmostOnly, 20., 1, false, true, 20. },
        // Solid with dense infill: the whole slices, sparse area included.
        { "solid, dense infill", itAllSolid, 100., 1, false, true, 0. },
        // Solid with sparse infill: top, bottom and internal solid only.
        { "solid, sparse infill", itAllSolid, 20., 1, false, true, 10. },
    };
    for (const Case &c : cases) {
        PrintRegionConfig config           = ironing_config(c.type);
        config.sparse_infill_density.value = c.sparse_density;
        IroningLayer l(config, c.layers);
        if (c.layer_above)
            l.layer->layer_above = l.layer; // any layer above
        l.region->slices.surfaces = { make_surface(SurfaceType::internal, rect_mm(0, 0, 10, 10)),
                                      make_surface(SurfaceType::bottom, rect_mm(10, 0, 20, 10)),
                                      make_surface(SurfaceType::top, rect_mm(20, 0, 30, 10)) };
        l.region->fill_surfaces.surfaces = { make_surface(SurfaceType::internal, rect_mm(0, 0, 10, 10)),
                                             make_surface(SurfaceType::internal_solid, rect_mm(10, 0, 20, 10)) };
        l.layer->build_ironing();
        l.layer->layer_above = nullptr;
        const auto paths = ironing_paths(*l.region);
        EXPECT_EQ(!paths.empty(), c.expect_lines) << c.name;
        if (paths.empty())
            continue;
        const BoundingBox box = box_of(paths);
        EXPECT_NEAR(double(box.min.x), double(scaled(c.min_x_mm == 0. ? 0.2 : c.min_x_mm)), double(scaled(0.25))) << c.name;
        EXPECT_GE(box.max.x, scaled(29.)) << c.name;
    }
}

TEST(LayerIroning, EqualRegionsShareARunInTheFirstRegion)
{
    FillLayerFixture f;
    Layer           *layer = f.layer(0);
    PrintRegionConfig config = ironing_config(itTopSurfaces);
    config.solid_infill_filament.value = 5; // past the nozzle list: the first nozzle
    LayerRegion *first  = layer->add_region(f.region(config));
    LayerRegion *second = layer->add_region(f.region(config));
    layer->lslices = { rect_mm(0, 0, 20, 10) };
    first->slices.surfaces  = { make_surface(SurfaceType::top, rect_mm(0, 0, 10, 10)) };
    second->slices.surfaces = { make_surface(SurfaceType::top, rect_mm(10, 0, 20, 10)) };
    layer->build_ironing();
    EXPECT_TRUE(second->fills.entities.empty());
    const auto paths = ironing_paths(*first);
    ASSERT_FALSE(paths.empty());
    // United before clipping: one area across both regions.
    EXPECT_EQ(first->fills.entities.size(), 1u);
    EXPECT_FLOAT_EQ(paths.front()->width, float(0.4 + (0.2 * 0.01 * 10. * 0.1 / 0.4) * (1. - M_PI / 4.)));

    // A spacing of zero irons nothing, and ends.
    config.ironing_spacing.value = 0.;
    Layer *next = f.layer(1);
    next->lslices = { rect_mm(0, 0, 20, 10) };
    LayerRegion *region = next->add_region(f.region(config));
    region->slices.surfaces = { make_surface(SurfaceType::top, rect_mm(0, 0, 10, 10)) };
    next->build_ironing();
    EXPECT_TRUE(ironing_paths(*region).empty());
}
