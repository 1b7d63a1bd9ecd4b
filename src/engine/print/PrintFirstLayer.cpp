// The brim's flow and the outlines of everything printed on the first layer.
#include "print/Print.hpp"

#include "geometry/ConvexHull.hpp"
#include "print/SupportFlows.hpp"

namespace Zintra {

Flow Print::brim_flow() const
{
    const PrintObjectConfig &object_config = m_objects.empty() ? m_default_object_config : m_objects.front()->config();
    const PrintRegionConfig &region_config = m_default_region_config;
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
    first_layer_convex_hull = convex_hull(std::move(points));
}

} // namespace Zintra
