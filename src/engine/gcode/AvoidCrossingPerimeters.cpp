#include "gcode/AvoidCrossingPerimeters.hpp"

#include "clipping/ClipperUtils.hpp"
#include "gcode/AdaptiveInnerOffset.hpp"
#include "gcode/BoundaryRoute.hpp"
#include "gcode/PrintObjectLookup.hpp"
#include "print/Print.hpp"

#include <cmath>

namespace Zintra {

namespace {

constexpr coord_t island_grid_cell = 1000000;
constexpr coord_t island_box_margin = 100;

// Mean of a flow measure (truncated to whole units) over the regions with slices; none without any.
template<class Measure> std::optional<float> regions_mean(const std::vector<const Layer *> &layers, const Measure &measure)
{
    float  sum = 0.f;
    size_t count = 0;
    for (const Layer *layer : layers)
        for (const LayerRegion *layerm : layer->regions()) {
            if (layerm == nullptr || layerm->slices.empty())
                continue;
            sum += float(coord_t(measure(*layer, *layerm) / mm_per_unit));
            ++count;
        }
    return count == 0 ? std::nullopt : std::optional<float>(sum / float(count));
}

Flow region_flow(const Layer &layer, const LayerRegion &layerm, FlowRole role)
{
    return layerm.region().flow(*layer.object(), role, layer.height, layer.id() == 0);
}

float fallback_spacing(const Layer &layer) { return layer.object() != nullptr ? default_perimeter_spacing(*layer.object()) : 0.f; }

Polygons to_boundary_polygons(const ExPolygons &expolygons)
{
    Polygons out;
    for (const ExPolygon &expolygon : expolygons) {
        out.push_back(expolygon.contour);
        out.insert(out.end(), expolygon.holes.begin(), expolygon.holes.end());
    }
    return out;
}

double polyline_length(const Points &points)
{
    double length = 0.;
    for (size_t i = 1; i < points.size(); ++i)
        length += (Vec2d(double(points[i].x), double(points[i].y)) - Vec2d(double(points[i - 1].x), double(points[i - 1].y))).norm();
    return length;
}

Point truncated(const Vec2d &v) { return Point(coord_t(v.x()), coord_t(v.y())); }

} // namespace

float average_external_perimeter_width(const Layer &layer)
{
    const auto mean = regions_mean({ &layer }, [](const Layer &l, const LayerRegion &r) {
        return double(region_flow(l, r, FlowRole::OuterWall).width);
    });
    return mean ? *mean : fallback_spacing(layer);
}

float average_perimeter_spacing(const Layer &layer)
{
    const auto mean = regions_mean({ &layer }, [](const Layer &l, const LayerRegion &r) {
        return double(region_flow(l, r, FlowRole::InnerWall).spacing);
    });
    return mean ? *mean : fallback_spacing(layer);
}

float average_external_perimeter_spacing(const Layer &layer)
{
    std::vector<const Layer *> layers;
    if (layer.object() != nullptr && layer.object()->print() != nullptr)
        for (const PrintObject *object : layer.object()->print()->objects())
            if (const Layer *at = object_layer_at(*object, layer.print_z))
                layers.push_back(at);
    const auto mean = regions_mean(layers, [](const Layer &l, const LayerRegion &r) {
        return double(region_flow(l, r, FlowRole::InnerWall).spacing);
    });
    return mean ? *mean : fallback_spacing(layer);
}

float default_perimeter_spacing(const PrintObject &object)
{
    if (object.print() == nullptr)
        return 0.f;
    const ConfigOptionFloats &nozzles = object.print()->config().nozzle_diameter;
    if (nozzles.values.empty())
        return 0.f;
    const std::vector<unsigned int> extruders = object_region_extruders(object);
    // An object without extruders yet takes the first nozzle instead of dividing by zero.
    if (extruders.empty())
        return float(nozzles.values.front() / mm_per_unit);
    float sum = 0.f;
    for (unsigned int e : extruders)
        sum += float(nozzles.get_at(e) / mm_per_unit);
    return sum / float(extruders.size());
}

ExPolygons collect_internal_boundary(const Layer &layer)
{
    const float spacing = average_perimeter_spacing(layer);
    ExPolygons boundary = union_to_expolygons(adaptive_inner_offset(layer.lslices, 1.5 * spacing));
    if (dynamic_cast<const SupportLayer *>(&layer) != nullptr) {
        if (const Layer *below = layer.object() != nullptr ? object_layer_at_or_below(*layer.object(), layer.print_z) : nullptr)
            append(boundary, adaptive_inner_offset(below->lslices, 1.5 * spacing));
        boundary = union_to_expolygons(boundary);
    }
    ExPolygons top;
    for (const LayerRegion *layerm : layer.regions())
        for (const Surface &surface : layerm->fill_surfaces.surfaces)
            if (surface.surface_type == SurfaceType::top)
                top.push_back(surface.expolygon);
    if (top.empty())
        return boundary;
    return difference_to_expolygons(boundary, offset_to_expolygons(union_to_expolygons(top), -spacing / 2.f, ClipperLib::join_miter, 3.));
}

Polygons collect_external_boundary(const Layer &layer)
{
    const float spacing = average_external_perimeter_spacing(layer);
    const bool  support = dynamic_cast<const SupportLayer *>(&layer) != nullptr;
    Polygons    holes_of_copies;
    if (layer.object() != nullptr && layer.object()->print() != nullptr)
        for (const PrintObject *object : layer.object()->print()->objects()) {
            Polygons holes;
            auto add_holes = [&holes](const Layer *source) {
                if (source != nullptr)
                    for (const ExPolygon &island : source->lslices)
                        holes.insert(holes.end(), island.holes.begin(), island.holes.end());
            };
            add_holes(object_layer_at(*object, layer.print_z));
            if (support)
                add_holes(object_layer_at_or_below(*object, layer.print_z));
            for (Polygon &hole : holes)
                hole.reverse();
            for (const PrintInstance &instance : object->instances())
                for (Polygon hole : holes) {
                    hole.translate(instance.shift);
                    holes_of_copies.push_back(std::move(hole));
                }
        }
    Polygons grown = offset_polygons(holes_of_copies, spacing / 2.f, ClipperLib::join_miter, 3.);
    for (Polygon &polygon : grown)
        polygon.reverse();
    return grown;
}

void AvoidCrossingPerimeters::prepare_layer(const Layer &layer)
{
    m_internal_boundary.clear();
    m_external_boundary.clear();
    m_inside_islands.clear();
    m_inside_island_boxes.clear();
    m_inside_grid = EdgeGrid::Grid();

    const float width = average_external_perimeter_width(layer);
    m_inside_islands = offset_to_expolygons(layer.lslices, -width / 2.f, ClipperLib::join_miter, 3.);
    for (const ExPolygon &island : m_inside_islands)
        m_inside_island_boxes.emplace_back(island.contour.points);
    if (m_inside_islands.empty())
        return;
    BoundingBox box = get_bounding_box(layer.lslices);
    box.offset(double(island_box_margin));
    m_inside_grid.set_bbox(box);
    m_inside_grid.create(m_inside_islands, island_grid_cell);
}

Polyline AvoidCrossingPerimeters::plan_travel(const TravelContext &context, const Point &target, bool &could_skip_wipe)
{
    const bool  outside = route_outside || route_outside_once;
    const Point shift = outside ? Point(coord_t(context.origin.x() / mm_per_unit), coord_t(context.origin.y() / mm_per_unit)) : Point(0, 0);
    const Point start = context.last_pos + shift;
    const Point end = target + shift;
    const Layer *layer = context.layer;

    Polyline result;
    size_t   crossings = 0;
    auto route_against = [&](TravelBoundary &boundary, auto collect) {
        if (boundary.empty())
            build_travel_boundary(boundary, collect());
        Vec2d from(double(start.x), double(start.y)), to(double(end.x), double(end.y));
        if (boundary.empty() || !clip_travel_to_box(from, to, boundary.box))
            return;
        crossings = route_inside_boundary(boundary, truncated(from), truncated(to), 2. * average_perimeter_spacing(*layer), result);
        if (!result.points.empty()) {
            result.points.front() = start;
            result.points.back() = end;
        }
    };
    if (layer != nullptr && !outside &&
        (dynamic_cast<const SupportLayer *>(layer) != nullptr ||
         (!m_inside_islands.empty() && !segment_inside_any_island(m_inside_islands, m_inside_island_boxes, m_inside_grid, start, end))))
        route_against(m_internal_boundary, [layer] { return to_boundary_polygons(collect_internal_boundary(*layer)); });
    else if (layer != nullptr && outside)
        route_against(m_external_boundary, [layer] { return collect_external_boundary(*layer); });

    if (result.points.size() < 2) {
        result.points = { start, end };
        crossings = 0;
    }

    bool limit_exceeded = false;
    const double limit_setting = context.max_travel_detour_distance.value;
    if (limit_setting > 0.) {
        const double direct = (Vec2d(double(end.x), double(end.y)) - Vec2d(double(start.x), double(start.y))).norm();
        const double detour = polyline_length(result.points) - direct;
        const double limit = context.max_travel_detour_distance.percent ? direct * 0.01 * limit_setting : limit_setting / mm_per_unit;
        if (detour > limit) {
            result.points = { start, end };
            limit_exceeded = true;
        }
    }

    if (outside) {
        result.translate(Point(-shift.x, -shift.y));
        could_skip_wipe = false;
    } else if (limit_exceeded)
        could_skip_wipe = false;
    else if (crossings == 0)
        could_skip_wipe = true;
    else if (context.z_hop > 0.) {
        if (!segment_inside_any_island(m_inside_islands, m_inside_island_boxes, m_inside_grid, start, end))
            could_skip_wipe = false;
        else if (result.points.size() > 2 && result.points.front() == start && result.points.back() == end)
            could_skip_wipe = true;
        else
            could_skip_wipe = polyline_inside_any_island(m_inside_islands, m_inside_island_boxes, m_inside_grid, result);
    } else
        could_skip_wipe = polyline_inside_any_island(m_inside_islands, m_inside_island_boxes, m_inside_grid, result);
    return result;
}

} // namespace Zintra
