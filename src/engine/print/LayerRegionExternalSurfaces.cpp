// External surfaces of a layer region: tops, bottoms and bridges grow a little
// into the internal areas next to them so that their solid infill is anchored,
// and the fill surfaces are rebuilt from the result.
#include "print/ExpansionZones.hpp"

#include "clipping/ClipperUtils.hpp"
#include "print/Print.hpp"

#include <boost/log/trivial.hpp>

#include <cmath>
#include <numbers>

namespace Zintra {

Surfaces grow_surfaces_of_type(SurfaceCollection &surfaces, SurfaceType type, ExpansionZones &zones, float closing_radius,
                               double bridge_angle)
{
    double           unused_thickness = -1.;
    const ExPolygons sources          = surfaces.take_by_types({ type }, unused_thickness);
    if (sources.empty())
        return {};
    std::vector<GrownArea> pieces;
    size_t                 offset = 0;
    for (ExpansionZone &zone : zones) {
        std::vector<GrownArea> grown = grow_areas(sources, zone.expolygons, zone.parameters);
        zone.expanded_into           = !grown.empty();
        for (GrownArea &piece : grown) {
            piece.boundary += uint32_t(offset);
            pieces.push_back(std::move(piece));
        }
        offset += zone.expolygons.size();
    }
    const ExPolygons closed =
        offset_twice_to_expolygons(merge_grown_areas(sources, std::move(pieces)), closing_radius, -closing_radius);
    for (ExpansionZone &zone : zones)
        if (zone.expanded_into)
            zone.expolygons = difference_to_expolygons(zone.expolygons, closed);
    Surfaces out;
    for (const ExPolygon &expolygon : closed) {
        out.emplace_back(type, expolygon);
        out.back().bridge_angle = bridge_angle;
    }
    return out;
}

void LayerRegion::process_external_surfaces(const Layer * /*lower_layer*/, const Polygons * /*lower_layer_covered*/)
{
    const PrintRegionConfig &config = m_region->config();
    const coord_t outer_width   = scaled(double(flow(FlowRole::OuterWall).width));
    const coord_t outer_spacing = scaled(double(flow(FlowRole::OuterWall).spacing));
    const coord_t inner_spacing = scaled(double(flow(FlowRole::InnerWall).spacing));
    const int     walls         = config.wall_loops.value;
    // The width of the wall band an external surface grows under.
    const float shell_width = walls >= 1 ? 0.5f * float(outer_width) + float(outer_spacing) + float((walls - 1) * inner_spacing) : 100.f;
    const float near_distance = walls >= 1 ? float(inner_spacing) : 100.f;
    const float far_distance  = float(std::sqrt(2.) * double(shell_width));
    constexpr float growth_step = 100000.f;
    constexpr size_t max_steps  = 5;
    const float closing_factor  = 0.55f * 0.65f * 1.05f;
    const float closing_radius  = closing_factor * float(scaled(double(flow(FlowRole::SolidInfill).spacing)));
    const GrowthParameters near_plan = GrowthParameters::make(near_distance, growth_step, max_steps);
    const GrowthParameters far_plan  = GrowthParameters::make(far_distance, growth_step, max_steps);

    double     thickness = -1.;
    ExPolygons shells    = union_to_expolygons(fill_surfaces.take_by_types({ SurfaceType::internal_solid }, thickness));
    ExPolygons sparse    = union_to_expolygons(fill_surfaces.take_by_types({ SurfaceType::internal }, thickness));
    ExPolygons tops      = union_to_expolygons(fill_surfaces.take_by_types({ SurfaceType::top }, thickness));
    ExpansionZones zones{ { std::move(shells), far_plan, false }, { std::move(sparse), near_plan, false },
                          { std::move(tops), far_plan, false } };

    BOOST_LOG_TRIVIAL(trace) << "Processing external surface, detecting bridges. layer" << m_layer->print_z;
    Surfaces bridges = config.bridge_angle.value > 0.
                           ? grow_surfaces_of_type(fill_surfaces, SurfaceType::bottom_bridge, zones, closing_radius,
                                                   config.bridge_angle.value * std::numbers::pi / 180.)
                           : grow_bridges_with_directions(fill_surfaces, zones, closing_radius);
    BOOST_LOG_TRIVIAL(trace) << "Processing external surface, detecting bridges - done";

    // What bridges left of the tops is the top area the tops grow from.
    fill_surfaces.remove_types({ SurfaceType::top });
    for (const ExPolygon &expolygon : zones[2].expolygons) {
        fill_surfaces.surfaces.emplace_back(SurfaceType::top, expolygon);
        fill_surfaces.surfaces.back().thickness = thickness;
    }
    zones.pop_back();

    Surfaces bottoms = grow_surfaces_of_type(fill_surfaces, SurfaceType::bottom, zones, closing_radius, -1.);
    Surfaces tops_out = grow_surfaces_of_type(fill_surfaces, SurfaceType::top, zones, closing_radius, -1.);

    if (!m_layer->object()->print()->config().spiral_mode.value && config.sparse_infill_density.value > 0.) {
        // Sparse pieces too small for a pattern are printed solid.
        const double min_area = config.minimum_sparse_infill_area.value / mm_per_unit / mm_per_unit;
        ExPolygons   small;
        ExPolygons  &sparse_zone = zones[1].expolygons;
        for (auto it = sparse_zone.begin(); it != sparse_zone.end();)
            if (it->area() <= min_area) {
                small.push_back(std::move(*it));
                it = sparse_zone.erase(it);
            } else
                ++it;
        if (!small.empty())
            zones[0].expolygons = union_to_expolygons(zones[0].expolygons, small);
    }

    fill_surfaces.clear();
    for (const auto &[zone, type] : { std::pair{ 0, SurfaceType::internal_solid }, std::pair{ 1, SurfaceType::internal } })
        for (const ExPolygon &expolygon : zones[size_t(zone)].expolygons) {
            fill_surfaces.surfaces.emplace_back(type, expolygon);
            fill_surfaces.surfaces.back().thickness = thickness;
        }
    append_surfaces(fill_surfaces.surfaces, std::move(bridges));
    append_surfaces(fill_surfaces.surfaces, std::move(bottoms));
    append_surfaces(fill_surfaces.surfaces, std::move(tops_out));
}

} // namespace Zintra
