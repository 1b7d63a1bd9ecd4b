// A print object of the given footprint with hand-built layers and regions,
// whose fill surfaces the tests set themselves.
#pragma once

#include "model/ModelTestUtils.hpp"
#include "print/Print.hpp"
#include "print/PrintObject.hpp"

#include <memory>
#include <vector>

namespace Zintra::test {

// Straight-line patterns everywhere, 20 % sparse infill, no gap fill.
inline PrintRegionConfig zigzag_region_config()
{
    PrintRegionConfig config;
    config.sparse_infill_pattern.value         = ipRectilinear;
    config.top_surface_pattern.value           = ipRectilinear;
    config.bottom_surface_pattern.value        = ipRectilinear;
    config.internal_solid_infill_pattern.value = ipRectilinear;
    config.sparse_infill_density.value         = 20.;
    config.infill_direction.value              = 0.;
    config.solid_infill_direction.value        = 0.;
    return config;
}

struct FillLayerFixture
{
    Model        model;
    Print        print;
    PrintObject *object = nullptr;
    std::vector<std::unique_ptr<PrintRegion>> regions;

    explicit FillLayerFixture(double size_mm = 40.)
    {
        print.config().nozzle_diameter.values = { 0.4 };
        ModelObject *mo = add_cube_object(model, size_mm, size_mm, 10.);
        std::lock_guard<std::mutex> lock(print.state_mutex());
        object = print.add_object(std::make_unique<PrintObject>(&print, mo, Transform3d::Identity(),
                                                                PrintInstances{ { nullptr, mo->instances.front(), Point() } }));
        object->config().layer_height.value                        = 0.2;
        object->config().line_width                                = ConfigOptionFloatOrPercent(0.45, false);
        object->config().detect_narrow_internal_solid_infill.value = false;
        object->config().gap_fill_target.value                     = gftNowhere;
    }

    const PrintRegion *region(const PrintRegionConfig &config)
    {
        regions.push_back(std::make_unique<PrintRegion>(config));
        return regions.back().get();
    }

    Layer *layer(int id, double height = 0.2)
    {
        const double below = object->layers().empty() ? 0. : object->layers().back()->print_z;
        return object->add_layer(id, height, below + height, below + height / 2.);
    }
};

inline Surface make_surface(SurfaceType type, const ExPolygon &area, double bridge_angle = -1., double thickness = -1.)
{
    Surface surface(type, area);
    surface.bridge_angle = bridge_angle;
    surface.thickness    = thickness;
    return surface;
}

} // namespace Zintra::test
