// A layer region's wall entry: fills a wall generator record for the region
// and runs the wall pass.
#include "perimeters/PerimeterGenerator.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"
#include "print/SupportFlows.hpp"

#include <cmath>

namespace Zintra {

void LayerRegion::make_perimeters(const SurfaceCollection &slices, const std::vector<LayerRegion *> &compatible_regions,
                                  SurfaceCollection &fill_surfaces, ExPolygons &fill_no_overlap)
{
    perimeters.clear();
    thin_fills.clear();
    const PrintObject       &object = *m_layer->object();
    const PrintConfig       &print_config = object.print()->config();
    const PrintRegionConfig &config = m_region->config();
    const bool spiral_layer = print_config.spiral_mode.value &&
                              m_layer->id() >= size_t(std::max(config.bottom_shell_layers.value, 0)) &&
                              m_layer->print_z >= config.bottom_shell_thickness.value - 0.0001;

    PerimeterGenerator generator(&slices, &compatible_regions, m_layer->height, flow(FlowRole::InnerWall), &config,
                                 &object.config(), &print_config, spiral_layer, &perimeters, &thin_fills,
                                 &fill_surfaces, &fill_no_overlap);
    if (m_layer->layer_above)
        generator.upper_islands = &m_layer->layer_above->lslices;
    if (m_layer->layer_below)
        generator.lower_islands = &m_layer->layer_below->lslices;
    generator.layer_id = int32_t(m_layer->id());
    generator.outer_wall_flow = flow(FlowRole::OuterWall);
    generator.overhang_wall_flow = bridge_extrusion_flow(FlowRole::InnerWall, m_layer->object()->config().thick_bridges.value);
    generator.solid_fill_flow = flow(FlowRole::SolidInfill);
    if (object.config().wall_generator.value == pgtArachne && !spiral_layer)
        generator.make_variable_width_walls();
    else
        generator.make_classic_walls();
}

} // namespace Zintra
