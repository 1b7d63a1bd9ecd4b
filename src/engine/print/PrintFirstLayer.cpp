// The skirt, the brim's flow and the outlines of everything printed on the first layer.
#include "print/Print.hpp"

#include "clipping/ClipperUtils.hpp"
#include "geometry/ConvexHull.hpp"
#include "print/Skirt.hpp"
#include "print/SupportFlows.hpp"

#include <cmath>

namespace Zintra {

namespace {

// A list value with the first entry standing in for an index past the end.
double first_element_fallback(const std::vector<double> &values, size_t index)
{
    return values.empty() ? 0. : index < values.size() ? values[index] : values.front();
}

} // namespace

void Print::make_skirt()
{
    double skirt_z = 0.;
    for (const PrintObject *object : m_objects) {
        const size_t n = object->layers().size();
        if (n == 0)
            continue;
        const size_t k = has_infinite_skirt() ? n : std::min(n, size_t(std::max(m_config.skirt_height.value, 1)));
        skirt_z        = std::max(skirt_z, object->layers()[k - 1]->print_z);
    }

    Points                                          points;
    std::vector<std::pair<PrintObject *, Polygon>> object_hulls;
    for (PrintObject *object : m_objects) {
        Points object_points;
        for (const Layer *layer : object->layers()) {
            if (layer->print_z > skirt_z)
                break;
            for (const ExPolygon &island : layer->lslices)
                object_points.insert(object_points.end(), island.contour.points.begin(), island.contour.points.end());
        }
        for (const SupportLayer *layer : object->support_layers()) {
            if (layer->print_z > skirt_z)
                break;
            layer->support_fills.collect_points(object_points);
        }
        object_hulls.emplace_back(object, convex_hull(object_points));
        for (const PrintInstance &instance : object->instances())
            for (const Point &p : object_points)
                points.push_back(p + instance.shift);
    }
    const Points tower = first_layer_wipe_tower_corners();
    points.insert(points.end(), tower.begin(), tower.end());
    if (m_config.draft_shield.value == dsDisabled)
        points.insert(points.end(), first_layer_convex_hull.points.begin(), first_layer_convex_hull.points.end());
    if (points.size() < 3)
        return;

    throw_if_canceled();
    const Polygon hull = convex_hull(std::move(points));
    const Flow    flow = skirt_flow();
    SkirtLoopSettings settings;
    settings.spacing    = float(double(flow.spacing) / mm_per_unit);
    settings.width      = flow.width;
    settings.mm3_per_mm = flow.mm3_per_mm();
    settings.height     = float(m_config.initial_layer_print_height.value);
    settings.loops      = m_config.skirt_loops.value;
    settings.min_length = m_config.min_skirt_length.value;
    for (unsigned int e : extruders()) {
        const double diameter = first_element_fallback(m_config.filament_diameter.values, e);
        settings.filament_per_mm.push_back(settings.mm3_per_mm * first_element_fallback(m_config.filament_flow_ratio.values, e) /
                                           (M_PI / 4. * diameter * diameter));
    }
    const auto  cancel = [this] { throw_if_canceled(); };
    const float start  = float((m_config.skirt_distance.value - double(flow.spacing) / 2.) / mm_per_unit);

    float distance = start;
    if (m_config.skirt_type.value == stCombined)
        append_skirt_loops(hull, distance, settings, skirt, cancel);
    else
        skirt.clear();
    skirt.reverse();
    for (const Polygon &outline : grow_skirt_hull(hull, distance + settings.spacing / 2.f))
        skirt_convex_hull.insert(skirt_convex_hull.end(), outline.points.begin(), outline.points.end());

    if (m_config.skirt_type.value == stPerObject)
        for (auto &[object, object_hull] : object_hulls) {
            object->skirt.clear();
            float object_distance = start;
            append_skirt_loops(object_hull, object_distance, settings, object->skirt, cancel);
            object->skirt.reverse();
        }
}

Flow Print::brim_flow() const
{
    const PrintObjectConfig &object_config = m_objects.empty() ? m_default_object_config : m_objects.front()->config();
    const PrintRegionConfig &region_config = m_print_regions.empty() ? m_default_region_config : m_print_regions.front()->config();
    const ConfigOptionFloatOrPercent &width = m_config.initial_layer_line_width.value > 0.   ? m_config.initial_layer_line_width
                                              : region_config.inner_wall_line_width.value > 0. ? region_config.inner_wall_line_width
                                                                                                : object_config.line_width;
    return Flow::new_from_config_width(FlowRole::InnerWall, width, nozzle_diameter_of(m_config, region_config.wall_filament.value),
                                       float(m_config.initial_layer_print_height.value));
}

Polygons Print::first_layer_islands() const
{
    Polygons islands;
    for (const PrintObject *object : m_objects) {
        Polygons object_islands;
        if (!object->layers().empty())
            for (const ExPolygon &island : object->layers().front()->lslices)
                object_islands.push_back(island.contour);
        if (!object->support_layers().empty()) {
            const SupportLayer &support = *object->support_layers().front();
            if (support.support_type == 0)
                support.support_fills.append_spacing_polygons(object_islands, float(scaled_epsilon()));
            else
                for (const ExPolygon &island : support.support_islands)
                    object_islands.push_back(island.contour);
        }
        for (const PrintInstance &instance : object->instances())
            for (Polygon island : object_islands) {
                island.translate(instance.shift);
                islands.push_back(std::move(island));
            }
    }
    return islands;
}

void Print::finalize_first_layer_convex_hull()
{
    Points &points = first_layer_convex_hull.points;
    points.insert(points.end(), skirt_convex_hull.begin(), skirt_convex_hull.end());
    if (points.empty())
        for (const Polygon &island : first_layer_islands())
            points.insert(points.end(), island.points.begin(), island.points.end());
    const Points tower = first_layer_wipe_tower_corners();
    points.insert(points.end(), tower.begin(), tower.end());
    first_layer_convex_hull = convex_hull(std::move(points));
}

} // namespace Zintra
