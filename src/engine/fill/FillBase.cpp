#include "fill/FillBase.hpp"

#include "clipping/ClipperUtils.hpp"
#include "geometry/ShortestPath.hpp"
#include "perimeters/ThickPolylineExtrusions.hpp"
#include "print/ExtrusionEntityCollection.hpp"
#include "print/ExtrusionPath.hpp"

#include <boost/log/trivial.hpp>

#include <cmath>

namespace Zintra {

namespace {

constexpr float quarter_turn = 1.5707964f;

} // namespace

float Fill::per_layer_rotation(size_t index) const
{
    return alternate_angle && (index & 1) ? quarter_turn : 0.f;
}

PatternDirection Fill::pattern_direction(const Surface &surface) const
{
    float out_angle = angle;
    if (out_angle == undefined_angle) {
        BOOST_LOG_TRIVIAL(warning) << "Using undefined infill angle";
        out_angle = 0.f;
    }
    const bool box_usable = bounding_box.defined && bounding_box.min.x < bounding_box.max.x &&
                            bounding_box.min.y < bounding_box.max.y;
    const Point origin = box_usable ? bounding_box.center() : get_bounding_box(surface.expolygon).center();
    if (surface.bridge_angle >= 0.)
        out_angle = float(surface.bridge_angle);
    else if (layer_id != undefined_layer)
        out_angle += per_layer_rotation(layer_id / std::max<size_t>(surface.thickness_layers, 1));
    return { out_angle + quarter_turn, origin };
}

namespace {

template<class Lines, class FillOne>
Lines fill_offset_islands(const Fill &fill, const Surface &surface, FillOne &&fill_one)
{
    ExPolygons islands = offset_to_expolygons(surface.expolygon, float((fill.overlap - 0.5 * fill.spacing) / mm_per_unit),
                                              ClipperLib::join_miter, 3.);
    Lines out;
    for (ExPolygon &island : islands)
        fill_one(fill.pattern_direction(surface), std::move(island), out);
    return out;
}

} // namespace

Polylines Fill::fill_surface(const Surface &surface, const FillParams &params)
{
    return fill_offset_islands<Polylines>(*this, surface, [&](const PatternDirection &direction, ExPolygon &&island, Polylines &out) {
        fill_island(params, surface.thickness_layers, direction, std::move(island), out);
    });
}

ThickPolylines Fill::fill_surface_thick(const Surface &surface, const FillParams &params)
{
    return fill_offset_islands<ThickPolylines>(*this, surface,
                                               [&](const PatternDirection &direction, ExPolygon &&island, ThickPolylines &out) {
                                                   fill_island_thick(params, surface.thickness_layers, direction,
                                                                     std::move(island), out);
                                               });
}

void Fill::fill_into_collection(const Surface &surface, const FillParams &params, ExtrusionEntitiesPtr &out)
{
    Polylines      polylines;
    ThickPolylines thick_polylines;
    try {
        if (params.variable_width)
            thick_polylines = fill_surface_thick(surface, params);
        else
            polylines = fill_surface(surface, params);
    } catch (const InfillFailedException &) {
        return;
    }
    if (polylines.empty() && thick_polylines.empty())
        return;

    const Flow   path_flow  = params.fixed_flow ? params.flow : params.flow.with_spacing(float(spacing));
    const double mm3_per_mm = path_flow.mm3_per_mm();

    auto *collection    = new ExtrusionEntityCollection();
    out.push_back(collection);
    collection->no_sort = no_sort();
    if (!thick_polylines.empty())
        append_variable_width_extrusions(thick_polylines, params.extrusion_role, params.flow.with_spacing(float(spacing)),
                                         collection->entities);
    else
        extrusion_entities_append_paths(collection->entities, polylines, params.extrusion_role, mm3_per_mm,
                                        path_flow.width, params.flow.height);
    if (!params.reversible)
        for (ExtrusionEntity *entity : collection->entities)
            entity->disable_reverse();
    fill_gaps(surface, params, *collection);
}

ThickPolylines Fill::gap_fill_lines(const Surface &surface, const FillParams &params,
                                    const ExtrusionEntityCollection &collection) const
{
    const ExtrusionRole role = params.extrusion_role;
    if (object_config == nullptr || role == ExtrusionRole::OverhangWall || role == ExtrusionRole::Bridge ||
        role == ExtrusionRole::InternalBridge)
        return {};
    const GapFillTarget target = object_config->gap_fill_target.value;
    if (target == gftNowhere || (surface.surface_type == SurfaceType::internal_solid && target != gftEverywhere))
        return {};

    Polygons covered;
    collection.append_spacing_polygons(covered, 10.f);
    ExPolygons unfilled = union_to_expolygons(difference_polygons(no_overlap_areas, union_polygons(covered)));
    if (!no_overlap_areas.empty())
        unfilled = intersection_to_expolygons(unfilled, no_overlap_areas);
    if (unfilled.empty() || params.density < 1.f)
        return {};

    const double s         = double(coord_t(params.flow.spacing / mm_per_unit));
    const double max_width = 2. * s;
    const double min_width = s * 0.2 * 0.6;
    const ExPolygons wide  = offset_twice_to_expolygons(unfilled, float(-s), float(s + 10.));
    const ExPolygons thin  = offset_twice_to_expolygons(unfilled, float(-min_width / 2.), float(min_width / 2.));
    const ExPolygons gaps  = difference_to_expolygons(thin, wide);

    Points first_points;
    first_points.reserve(gaps.size());
    for (const ExPolygon &gap : gaps)
        first_points.push_back(gap.contour.points.front());
    ThickPolylines lines;
    for (size_t index : order_points_for_travel(first_points)) {
        ExPolygon gap = gaps[index];
        gap.douglas_peucker(1250.);
        gap.medial_axis(min_width, max_width, lines);
    }
    if (params.config != nullptr) {
        const double min_length = double(scaled(params.config->filter_out_gap_fill.value));
        std::erase_if(lines, [min_length](const ThickPolyline &line) { return line.length() < min_length; });
    }
    return lines;
}

void Fill::fill_gaps(const Surface &surface, const FillParams &params, ExtrusionEntityCollection &collection) const
{
    const ThickPolylines lines = gap_fill_lines(surface, params, collection);
    if (lines.empty())
        return;
    ExtrusionEntityCollection gap_fill;
    append_variable_width_extrusions(lines, ExtrusionRole::GapInfill, params.flow, gap_fill.entities);
    collection.append(gap_fill.entities);
}

coord_t Fill::adjust_solid_spacing(coord_t width, coord_t distance)
{
    if (distance <= 0)
        return distance;
    const double  w            = double(width) - 0.0001;
    const int64_t intervals    = int64_t(w / double(distance));
    const coord_t new_distance = intervals == 0 ? distance : coord_t(w / double(intervals));
    if (double(new_distance) / double(distance) > 1.2)
        return coord_t(std::floor(double(distance) * 1.2 + 0.5));
    return new_distance;
}

void extrusion_entities_append_paths(ExtrusionEntitiesPtr &dst, Polylines &polylines, ExtrusionRole role,
                                     double mm3_per_mm, float width, float height, bool reversible)
{
    dst.reserve(dst.size() + polylines.size());
    for (Polyline &polyline : polylines) {
        if (polyline.size() < 2)
            continue;
        ExtrusionPath *path = reversible ? new ExtrusionPath(role) : new ExtrusionPathOriented(role);
        path->polyline   = std::move(polyline);
        path->mm3_per_mm = mm3_per_mm;
        path->width      = width;
        path->height     = height;
        dst.push_back(path);
    }
    polylines.clear();
}

} // namespace Zintra
