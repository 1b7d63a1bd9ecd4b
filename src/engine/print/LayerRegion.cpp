// The flows of a layer region and the small operations on its slices and
// fill surfaces that the object steps call.
#include "print/Layer.hpp"

#include "clipping/ClipperUtils.hpp"
#include "geometry/SVG.hpp"
#include "geometry/SurfaceSVG.hpp"
#include "print/Print.hpp"

#include <boost/format.hpp>

#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace Zintra {

namespace {

void export_svg(const std::string &path, const Surfaces &filled, const Surfaces *outlined)
{
    BoundingBox box = get_bounding_box(filled);
    const Point legend = SVG::surface_legend_size();
    box.max.x = std::max(box.max.x, box.min.x + legend.x);
    box.max.y += legend.y;
    SVG svg(path, box, scaled(1.), true);
    for (const Surface &surface : filled)
        svg.draw(surface, surface_type_to_color_name(surface.surface_type), 0.5f);
    if (outlined != nullptr)
        for (const Surface &surface : *outlined)
            svg.draw_outline(surface, surface_type_to_color_name(surface.surface_type), surface_type_to_color_name(surface.surface_type),
                             double(scaled(0.05)));
    else
        for (const Surface &surface : filled)
            svg.draw_outline(surface, "black", "blue", double(scaled(0.05)));
    SVG::draw_surface_legend(svg, Point(box.min.x, box.max.y));
}

// The running file number of a name; the first call for a name gives 0.
int next_svg_number(const std::string &kind, const std::string &name)
{
    static std::mutex                 mutex;
    static std::map<std::string, int> counters;
    std::lock_guard<std::mutex> lock(mutex);
    return counters[kind + '\n' + name]++;
}

} // namespace

Flow LayerRegion::flow(FlowRole role) const { return flow(role, m_layer->height); }

Flow LayerRegion::flow(FlowRole role, double layer_height) const
{
    return m_region->flow(*m_layer->object(), role, layer_height, m_layer->id() == 0);
}

Flow LayerRegion::bridge_extrusion_flow(FlowRole role, bool thick_bridges) const
{
    const double ratio = m_region->config().bridge_flow.value;
    if (thick_bridges) {
        const std::vector<double> &nozzles = m_layer->object()->print()->config().nozzle_diameter.values;
        const size_t index  = size_t(m_region->extruder(role)) - 1;
        const float  nozzle = float(index < nozzles.size() ? nozzles[index] : nozzles.empty() ? 0. : nozzles.front());
        const float  diameter = float(std::sqrt(ratio)) * nozzle;
        return Flow(diameter, diameter, Flow::bridge_extrusion_spacing(diameter), nozzle, true);
    }
    const Flow line = flow(role);
    return line.with_cross_section(float(line.mm3_per_mm() * ratio));
}

double LayerRegion::solid_spacing_squared() const
{
    const double spacing = double(coord_t(double(flow(FlowRole::SolidInfill).spacing) / mm_per_unit));
    return spacing * spacing;
}

void LayerRegion::adjust_fill_surface_types()
{
    const PrintRegionConfig &config = m_region->config();
    const bool spiral = m_layer->object()->print()->config().spiral_mode.value;
    const auto retype = [this](std::initializer_list<SurfaceType> from, SurfaceType to) {
        for (Surface &surface : fill_surfaces.surfaces)
            if (std::find(from.begin(), from.end(), surface.surface_type) != from.end())
                surface.surface_type = to;
    };
    if (!spiral && config.top_shell_layers.value == 0)
        retype({ SurfaceType::top }, SurfaceType::internal);
    if (config.bottom_shell_layers.value == 0)
        retype({ SurfaceType::bottom, SurfaceType::bottom_bridge }, SurfaceType::internal);
    if (!spiral && std::abs(config.sparse_infill_density.value - 100.) < 0.0001)
        retype({ SurfaceType::internal }, SurfaceType::internal_solid);
}

void LayerRegion::clip_fill_surfaces()
{
    constexpr size_t type_count = 8;
    std::array<SurfacesPtr, type_count> groups;
    for (Surface &surface : slices.surfaces)
        if (size_t(surface.surface_type) < type_count)
            groups[size_t(surface.surface_type)].push_back(&surface);
    fill_surfaces.clear();
    for (size_t type = 0; type < type_count; ++type)
        if (!groups[type].empty())
            fill_surfaces.append_expolygons(intersection_to_expolygons(groups[type], fill_expolygons), SurfaceType(type));
}

void LayerRegion::trim_slices(const Polygons &trimming)
{
    slices.set(intersection_to_expolygons(slices.surfaces, trimming), SurfaceType::internal);
}

void LayerRegion::foot_compensation_step(float step, const Polygons &trimming)
{
    const Polygons inside = intersection_polygons(slices.surfaces, trimming);
    const Polygons thin   = difference_polygons(slices.surfaces, shrink_then_grow_polygons(slices.surfaces, step, step));
    slices.set(union_to_expolygons(union_polygons(inside, thin)), SurfaceType::internal);
}

ExPolygons LayerRegion::slices_to_expolygons() const { return to_expolygons(slices.surfaces); }

void LayerRegion::export_slices_to_svg(const std::string &path) const { export_svg(path, slices.surfaces, &fill_surfaces.surfaces); }

void LayerRegion::export_fill_surfaces_to_svg(const std::string &path) const { export_svg(path, fill_surfaces.surfaces, nullptr); }

void LayerRegion::export_slices_to_svg_numbered(const std::string &name) const
{
    export_slices_to_svg((boost::format("LayerRegion-slices-%s-%d.svg") % name % next_svg_number("slices", name)).str());
}

void LayerRegion::export_fill_surfaces_to_svg_numbered(const std::string &name) const
{
    export_fill_surfaces_to_svg(
        (boost::format("LayerRegion-fill_surfaces-%s-%d.svg") % name % next_svg_number("fill_surfaces", name)).str());
}

} // namespace Zintra
