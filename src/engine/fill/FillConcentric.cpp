#include "fill/FillConcentric.hpp"

#include "clipping/ClipperCleanup.hpp"
#include "clipping/ClipperUtils.hpp"
#include "geometry/ShortestPath.hpp"
#include "perimeters/ThickPolylineExtrusions.hpp"
#include "perimeters/arachne/WallToolPaths.hpp"
#include "print/ExtrusionEntityCollection.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace Zintra {

namespace {

// The seam-shift direction, drawn from this thread's own generator.
bool draw_forward()
{
    thread_local std::minstd_rand generator(std::random_device{}());
    return (generator() & 1u) != 0;
}

Arachne::WallPlannerSettings concentric_planner_settings(double nozzle, float transition_length)
{
    Arachne::WallPlannerSettings settings;
    settings.min_bead_width = float(0.85 * nozzle);
    settings.min_feature_size = float(0.25 * nozzle);
    settings.wall_transition_length = transition_length;
    settings.wall_transition_angle = 10.f;
    settings.wall_transition_filter_deviation = float(0.25 * nozzle);
    settings.wall_distribution_count = 1;
    return settings;
}

coord_t wall_count_for(const BoundingBox &box, coord_t min_spacing)
{
    const Point size = box.size();
    return std::max(size.x, size.y) / min_spacing + 1;
}

// Lines of every inset, inset 0 first, as thick polylines; lines of fewer than
// two junctions cannot become one and are skipped.
template<typename Visit> void visit_planned_lines(const Arachne::WallLinesPerInset &insets, Visit &&visit)
{
    for (const Arachne::ExtrusionLines &inset : insets)
        for (const Arachne::ExtrusionLine &line : inset)
            if (line.size() >= 2)
                visit(line, Arachne::as_thick_polyline(line));
}

void trim_loop_ends(ThickPolylines &polylines, size_t first, coord_t clip_length)
{
    for (size_t i = first; i < polylines.size(); ++i)
        polylines[i].trim_end(double(clip_length));
    polylines.erase(std::remove_if(polylines.begin() + std::ptrdiff_t(first), polylines.end(),
                                   [](const ThickPolyline &p) { return p.points.size() < 2; }),
                    polylines.end());
}

void order_by_first_points(ThickPolylines &polylines)
{
    Points firsts;
    firsts.reserve(polylines.size());
    for (const ThickPolyline &p : polylines)
        firsts.push_back(p.points.front());
    ThickPolylines ordered;
    ordered.reserve(polylines.size());
    for (size_t index : order_points_for_travel(firsts))
        ordered.push_back(std::move(polylines[index]));
    polylines = std::move(ordered);
}

} // namespace

double largest_nozzle_diameter(const PrintConfig *print_config, const Flow &flow)
{
    if (!print_config || print_config->nozzle_diameter.values.empty())
        return flow.nozzle_diameter;
    const auto &values = print_config->nozzle_diameter.values;
    return *std::max_element(values.begin(), values.end());
}

int loop_start_index(const Points &loop, const Point &from, bool shift, double nozzle_diameter, bool forward)
{
    int       index = from.nearest_point_index(loop);
    const int count = int(loop.size() > 1 && loop.front() == loop.back() ? loop.size() - 1 : loop.size());
    if (count < 1 || index < 0)
        return index;
    index %= count;
    if (!shift || count < 2)
        return index;
    const double target = 0.5 * nozzle_diameter / mm_per_unit;
    double       travelled = 0.;
    // One full turn at most: a loop shorter than the shift keeps a valid start.
    for (int step = 0; step < count && travelled < target; ++step) {
        const int next = forward ? (index + 1) % count : (index + count - 1) % count;
        travelled += std::sqrt(distance_squared(loop[size_t(index)], loop[size_t(next)]));
        index = next;
    }
    return index;
}

void FillConcentric::fill_island(const FillParams &params, uint16_t, const PatternDirection &, ExPolygon island,
                                 Polylines &out)
{
    if (!(params.density > 0.f))
        return;
    const coord_t min_spacing = coord_t(spacing / mm_per_unit);
    if (min_spacing <= 0)
        return;
    coord_t distance = coord_t(float(min_spacing) / params.density);
    if (params.density > 0.9999f && !params.keep_spacing) {
        const BoundingBox box = get_bounding_box(island);
        distance = adjust_solid_spacing(box.size().x, distance);
        spacing = unscaled(double(distance));
    }
    Polygons   loops = to_polygons(island);
    ExPolygons last{std::move(island)};
    while (!last.empty()) {
        last = offset_twice_to_expolygons(last, -float(min_spacing / 2 + distance), float(min_spacing / 2));
        Polygons more = to_polygons(last);
        loops.insert(loops.end(), more.begin(), more.end());
    }
    loops = union_chained_outside_in(loops);

    const bool   shift = print_config != nullptr && params.density > 0.9f;
    const double nozzle = largest_nozzle_diameter(print_config, params.flow);
    const bool   forward = shift && draw_forward();
    const size_t first = out.size();
    Point        last_point(0, 0);
    for (const Polygon &loop : loops) {
        if (loop.points.empty())
            continue;
        out.push_back(loop.open_at_point_index(loop_start_index(loop.points, last_point, shift, nozzle, forward)));
        last_point = out.back().points.back();
    }
    for (size_t i = first; i < out.size(); ++i)
        out[i].trim_end(double(loop_clip_length));
    out.erase(std::remove_if(out.begin() + std::ptrdiff_t(first), out.end(),
                             [](const Polyline &p) { return p.points.size() < 2; }),
              out.end());
}

void FillConcentric::fill_island_thick(const FillParams &params, uint16_t thickness_layers,
                                       const PatternDirection &direction, ExPolygon island, ThickPolylines &out)
{
    if (!(params.density > 0.f))
        return;
    const coord_t min_spacing = coord_t(spacing / mm_per_unit);
    if (min_spacing <= 0)
        return;
    if (!(params.density > 0.9999f && !params.keep_spacing)) {
        Polylines polylines;
        fill_island(params, thickness_layers, direction, std::move(island), polylines);
        for (Polyline &polyline : polylines) {
            ThickPolyline thick;
            thick.points = std::move(polyline.points);
            thick.widths.assign(2 * (thick.points.size() - 1), double(min_spacing));
            out.push_back(std::move(thick));
        }
        return;
    }
    const coord_t  walls = wall_count_for(get_bounding_box(island), min_spacing);
    const Polygons outline = offset_polygons(island, float(min_spacing) * 0.5f);
    const double   nozzle = largest_nozzle_diameter(print_config, params.flow);
    Arachne::WallToolPaths planner(outline, min_spacing, min_spacing, size_t(walls), 0, params.layer_height,
                                   concentric_planner_settings(nozzle, float(nozzle)));
    const bool   forward = draw_forward();
    const size_t first = out.size();
    Point        last_point(0, 0);
    visit_planned_lines(planner.getWallLines(), [&](const Arachne::ExtrusionLine &line, ThickPolyline &&thick) {
        if (line.is_closed)
            thick.start_at_index(loop_start_index(thick.points, last_point, true, nozzle, forward));
        out.push_back(std::move(thick));
        last_point = out.back().points.back();
    });
    trim_loop_ends(out, first, loop_clip_length);
    order_by_first_points(out);
}

void FillConcentricInternal::fill_into_collection(const Surface &, const FillParams &params,
                                                  ExtrusionEntitiesPtr &out)
{
    const coord_t min_spacing = coord_t(params.flow.spacing / mm_per_unit);
    if (!(params.density > 0.f) || min_spacing <= 0)
        return;
    const double   nozzle = largest_nozzle_diameter(print_config, params.flow);
    ThickPolylines polylines;
    for (const ExPolygon &area : no_overlap_areas) {
        const Polygons outline = to_polygons(area);
        Arachne::WallToolPaths planner(outline, min_spacing, min_spacing,
                                       size_t(wall_count_for(get_bounding_box(area), min_spacing)), 0,
                                       params.layer_height, concentric_planner_settings(nozzle, 0.4f));
        const size_t first = polylines.size();
        visit_planned_lines(planner.getWallLines(), [&](const Arachne::ExtrusionLine &line, ThickPolyline &&thick) {
            if (line.is_closed)
                thick.start_at_index(Point(0, 0).nearest_point_index(thick.points));
            polylines.push_back(std::move(thick));
        });
        trim_loop_ends(polylines, first, loop_clip_length);
        order_by_first_points(polylines);
    }
    auto collection = std::make_unique<ExtrusionEntityCollection>();
    collection->no_sort = no_sort();
    if (!polylines.empty())
        append_variable_width_extrusions(polylines, params.extrusion_role, params.flow.with_spacing(float(spacing)),
                                         collection->entities);
    if (!collection->entities.empty())
        out.push_back(collection.release());
}

} // namespace Zintra
