#include "print/PrintRegion.hpp"

#include "print/Print.hpp"
#include "print/SupportFlows.hpp"

namespace Zintra {

namespace {

const ConfigOptionFloatOrPercent &role_width(const PrintRegionConfig &config, FlowRole role)
{
    switch (role) {
    case FlowRole::OuterWall: return config.outer_wall_line_width;
    case FlowRole::InnerWall: return config.inner_wall_line_width;
    case FlowRole::SparseInfill: return config.sparse_infill_line_width;
    case FlowRole::SolidInfill: return config.internal_solid_infill_line_width;
    case FlowRole::TopSolidInfill: return config.top_surface_line_width;
    default: throw InvalidArgument("Unknown role");
    }
}

} // namespace

void PrintRegion::update_config(const PrintRegionConfig &from, const t_config_option_keys &keys)
{
    m_config.copy_listed_options(from, keys);
    m_config_hash = m_config.options_hash();
}

unsigned int PrintRegion::extruder(FlowRole role) const
{
    switch (role) {
    case FlowRole::OuterWall:
    case FlowRole::InnerWall: return unsigned(m_config.wall_filament.value);
    case FlowRole::SparseInfill: return unsigned(m_config.sparse_infill_filament.value);
    case FlowRole::SolidInfill:
    case FlowRole::TopSolidInfill: return unsigned(m_config.solid_infill_filament.value);
    default: throw InvalidArgument("Unknown role");
    }
}

Flow PrintRegion::flow(const PrintObject &object, FlowRole role, double layer_height, bool first_layer) const
{
    const PrintConfig &print_config = object.print()->config();
    const ConfigOptionFloatOrPercent *width = &role_width(m_config, role);
    if (first_layer && print_config.initial_layer_line_width.value > 0.)
        width = &print_config.initial_layer_line_width;
    else if (width->value == 0.)
        width = &object.config().line_width;
    return Flow::new_from_config_width(role, *width, nozzle_diameter_of(print_config, int(extruder(role))), float(layer_height));
}

void PrintRegion::collect_region_extruders(const Print &print, std::vector<unsigned int> &extruders) const
{
    collect_region_extruders(print.config(), m_config, print.has_brim(), extruders);
}

void PrintRegion::collect_region_extruders(const PrintConfig &print_config, const PrintRegionConfig &region_config, bool has_brim,
                                           std::vector<unsigned int> &extruders)
{
    const size_t filament_count = print_config.filament_diameter.values.size();
    const auto add = [&](int one_based) {
        const unsigned int index = one_based >= 2 ? unsigned(one_based - 1) : 0u;
        extruders.push_back(index < filament_count ? index : 0u);
    };
    if (region_config.wall_loops.value > 0 || has_brim)
        add(region_config.wall_filament.value);
    if (region_config.sparse_infill_density.value > 0.)
        add(region_config.sparse_infill_filament.value);
    if (region_config.top_shell_layers.value > 0 || region_config.bottom_shell_layers.value > 0)
        add(region_config.solid_infill_filament.value);
}

} // namespace Zintra
