// A layer region's flows and its wall entry: fills a wall generator record
// for the region and runs the wall pass.
#include "perimeters/PerimeterGenerator.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"
#include "print/SupportFlows.hpp"

#include <cmath>

namespace Zintra {

Flow LayerRegion::flow(FlowRole role) const { return flow(role, m_layer->height); }

Flow LayerRegion::flow(FlowRole role, double layer_height) const
{
    return m_region->flow(*m_layer->object(), role, layer_height, m_layer->id() == 0);
}

Flow LayerRegion::overhang_wall_flow() const
{
    const PrintObject &object = *m_layer->object();
    const float        ratio = float(m_region->config().bridge_flow.value);
    if (object.config().thick_bridges.value) {
        const float nozzle = nozzle_diameter_of(object.print()->config(), int(m_region->extruder(FlowRole::InnerWall)));
        const float diameter = std::sqrt(ratio) * nozzle;
        return Flow(diameter, diameter, Flow::bridge_extrusion_spacing(diameter), nozzle, true);
    }
    const Flow inner = flow(FlowRole::InnerWall);
    return inner.with_cross_section(float(inner.mm3_per_mm() * ratio));
}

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
    generator.overhang_wall_flow = overhang_wall_flow();
    generator.solid_fill_flow = flow(FlowRole::SolidInfill);
    // Until the variable-width pass exists, "arachne" layers take the classic pass too.
    generator.make_classic_walls();
}

} // namespace Zintra
