#include "perimeters/OverhangExtraWalls.hpp"

#include "clipping/BoxPreclip.hpp"
#include "clipping/ClipperUtils.hpp"
#include "clipping/PolylineClipping.hpp"
#include "geometry/ConvexHull.hpp"
#include "geometry/LinesDistancer.hpp"
#include "perimeters/ExtraWallOrdering.hpp"
#include "perimeters/PerimeterGenerator.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace Zintra {

void append_polylines_as_paths(ExtrusionPaths &paths, Polylines &polylines, ExtrusionRole role, double mm3_per_mm,
                               float width, float height)
{
    paths.reserve(paths.size() + polylines.size());
    for (Polyline &polyline : polylines) {
        if (polyline.points.size() < 2)
            continue;
        ExtrusionPath path(role);
        path.polyline = std::move(polyline);
        path.mm3_per_mm = mm3_per_mm;
        path.width = width;
        path.height = height;
        paths.push_back(std::move(path));
    }
    polylines.clear();
}

std::pair<Vec2f, Vec2f> principal_axes(const Polygons &polygons)
{
    float area = 0.f, sx = 0.f, sy = 0.f, sxx = 0.f, syy = 0.f, sxy = 0.f;
    for (const Polygon &polygon : polygons) {
        if (polygon.points.size() < 3)
            continue;
        const auto mm = [](const Point &p) { return Vec2f(float(unscaled(double(p.x))), float(unscaled(double(p.y)))); };
        const Vec2f a = mm(polygon.points.front());
        for (size_t j = 2; j < polygon.points.size(); ++j) {
            const Vec2f b = mm(polygon.points[j - 1]), c = mm(polygon.points[j]);
            const float t = 0.5f * ((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y()));
            const Vec2f centre = (a + b + c) / 3.f;
            area += t;
            sx += t * centre.x();
            sy += t * centre.y();
            // Second moments of the triangle about the origin.
            sxx += t / 6.f * (a.x() * a.x() + b.x() * b.x() + c.x() * c.x() + a.x() * b.x() + b.x() * c.x() + c.x() * a.x());
            syy += t / 6.f * (a.y() * a.y() + b.y() * b.y() + c.y() * c.y() + a.y() * b.y() + b.y() * c.y() + c.y() * a.y());
            sxy += t / 12.f *
                   (2.f * a.x() * a.y() + 2.f * b.x() * b.y() + 2.f * c.x() * c.y() + a.x() * b.y() + b.x() * a.y() +
                    b.x() * c.y() + c.x() * b.y() + c.x() * a.y() + a.x() * c.y());
        }
    }
    if (!(area > 0.f))
        return {Vec2f::Zero(), Vec2f::Zero()};
    const float mx = sx / area, my = sy / area;
    const float var_x = sxx / area - mx * mx, var_y = syy / area - my * my, cov = sxy / area - mx * my;
    if (std::abs(cov) < 1e-4f) {
        if (var_x < var_y)
            return {Vec2f(var_x, 0.f), Vec2f(0.f, var_y)};
        return {Vec2f(0.f, var_y), Vec2f(var_x, 0.f)};
    }
    const float mean = 0.5f * (var_x + var_y);
    const float spread = std::sqrt(0.25f * (var_x - var_y) * (var_x - var_y) + cov * cov);
    const float l1 = mean + spread, l2 = mean - spread;
    return {Vec2f((l2 - var_y) / cov, 1.f), Vec2f((l1 - var_y) / cov, 1.f)};
}

BridgingDirection bridging_direction_of_edges(const Lines &edges, const Polygons &overhang_area)
{
    if (edges.empty()) {
        const Vec2f axis = principal_axes(overhang_area).first;
        if (axis.isZero())
            return {0., Vec2d(1., 0.)};
        return {0., axis.cast<double>().normalized()};
    }
    std::map<long long, Vec2d> seen;
    std::vector<Vec2d>         normals;
    for (const Line &edge : edges) {
        Vec2d normal(double(edge.b.y - edge.a.y), -double(edge.b.x - edge.a.x));
        if (normal.norm() > 0.)
            normal.normalize();
        const long long key = (long long)std::ceil(1000. * std::atan2(normal.y(), normal.x()));
        if (seen.emplace(key, normal).second)
            normals.push_back(normal);
    }
    BridgingDirection best{std::numeric_limits<double>::max(), Vec2d(1., 0.)};
    for (const Vec2d &normal : normals) {
        double cost = 0.;
        for (const Line &edge : edges)
            cost += std::abs(double(edge.b.x - edge.a.x) * normal.x() + double(edge.b.y - edge.a.y) * normal.y());
        if (cost < best.cost)
            best = {cost, Vec2d(normal.y(), -normal.x())};
    }
    return best;
}

BridgingDirection estimate_bridging_direction(const Polygons &to_cover, const Polygons &anchors)
{
    const Polygons  overhang_area = difference_polygons(to_cover, anchors);
    const Polylines floating = difference_polylines(polygons_to_polylines(overhang_area), offset_polygons(anchors, 100.f));
    Lines           edges;
    for (const Polyline &piece : floating) {
        const Lines lines = piece.lines();
        edges.insert(edges.end(), lines.begin(), lines.end());
    }
    return bridging_direction_of_edges(edges, overhang_area);
}

namespace {

double signed_area(const Polygons &polygons)
{
    double area = 0.;
    for (const Polygon &polygon : polygons)
        area += polygon.area();
    return area;
}

Polygons polygons_of(const ExPolygon &expolygon)
{
    Polygons out{expolygon.contour};
    out.insert(out.end(), expolygon.holes.begin(), expolygon.holes.end());
    return out;
}

Points all_points(const Polygons &polygons)
{
    Points points;
    for (const Polygon &polygon : polygons)
        points.insert(points.end(), polygon.points.begin(), polygon.points.end());
    return points;
}

// Grows rings from the anchored side into the overhang until they stop
// reaching it; the last thin band becomes medial-axis paths.
void grow_walls(const Polygons &cover, const Polygons &cover_big, const Polygons &cover_small, const Polygons &real,
                const Polygons &anchoring, double s, double w, const Flow &flow, ExtrusionPaths &paths,
                Polygons &left_unfilled)
{
    const double mm3_per_mm = flow.mm3_per_mm();
    const auto   add = [&](Polylines polylines) {
        Polylines joined = join_polyline_ends(std::move(polylines), s);
        append_polylines_as_paths(paths, joined, ExtrusionRole::OverhangWall, mm3_per_mm, flow.width, flow.height);
    };
    Polygons wall = offset_polygons(union_polygons(offset_polygons(cover, float(0.1 * s)), anchoring), float(-0.6 * s));
    // Each pass that no longer reaches the real overhang uses up one of three.
    for (int chances = 2; chances >= 0;) {
        const Polygons  previous = wall;
        const Polylines lines = intersection_polylines(polygons_to_polylines(wall), cover_small);
        wall = intersection_polygons(offset_polygons(union_polygons(wall, anchoring), float(-s)), cover_big);
        if (wall.empty()) {
            const Polygons shrunk = intersection_polygons(offset_polygons(previous, float(-0.3 * s)), cover_big);
            if (!shrunk.empty())
                add(lines);
            ExPolygons gap;
            if (shrunk.empty())
                gap = offset_to_expolygons(previous, float(0.5 * s));
            else
                for (const Polygon &p : shrunk)
                    gap.emplace_back(p);
            Polylines fills;
            for (const ExPolygon &g : gap)
                g.medial_axis(0.75 * w, 3. * s, fills);
            if (!fills.empty())
                add(intersection_polylines(fills, cover_small));
            break;
        }
        add(lines);
        if (wall == previous)
            break;
        if (intersection_polygons(wall, real).empty())
            --chances;
    }
    const Polygons grown = union_polygons(offset_polygons(wall, float(0.5 * s)), anchoring);
    left_unfilled.insert(left_unfilled.end(), grown.begin(), grown.end());
}

// Anchored paths first, a closed anchored ring starting at its point deepest
// over the lower layer, then the order of the walk outward.
ExtrusionPaths order_region_paths(ExtrusionPaths paths, const Polygons &lower, const LinesDistancer &distancer, double s)
{
    paths.erase(std::remove_if(paths.begin(), paths.end(), [](const ExtrusionPath &p) { return p.polyline.points.empty(); }),
                paths.end());
    if (paths.empty())
        return paths;
    const auto distance = [&distancer](const Point &p) {
        return distancer.signed_distance(Vec2d(double(p.x), double(p.y))).distance;
    };
    Points    &first = paths.front().polyline.points;
    const bool closed_anchored = paths.front().first_point() == paths.front().last_point() &&
                                 !intersection_polylines(Polylines{paths.front().polyline}, lower).empty();
    if (closed_anchored) {
        size_t deepest = 0;
        for (size_t i = 1; i < first.size(); ++i)
            if (distance(first[i]) < distance(first[deepest]))
                deepest = i;
        std::rotate(first.begin(), first.begin() + std::ptrdiff_t(deepest), first.end());
    } else {
        std::reverse(paths.begin(), paths.end());
    }
    const auto split = std::stable_partition(paths.begin(), paths.end(), [&](const ExtrusionPath &p) {
        return distance(p.first_point()) <= 0. || distance(p.last_point()) <= 0.;
    });
    return order_extra_wall_paths(paths, size_t(split - paths.begin()), s);
}

} // namespace

OverhangExtraWalls build_overhang_extra_walls(const ExPolygons &infill_area, const Polygons &lower_polygons,
                                              int wall_loops, const Flow &overhang_flow)
{
    OverhangExtraWalls result;
    if (!(overhang_flow.spacing > 0.f) || !(overhang_flow.width > 0.f))
        return result;
    const double s = double(scaled(overhang_flow.spacing));
    const double w = double(scaled(overhang_flow.width));
    if (!(s > 0.))
        return result;
    const double anchor_size = std::min(s * (wall_loops + 1), 3. / mm_per_unit);
    BoundingBox  box = get_bounding_box(infill_area);
    box.offset(100.);
    const Polygons lower = clip_polygons_by_bbox(lower_polygons, box);
    const Polygons overhangs = difference_polygons(infill_area, lower);
    if (overhangs.empty())
        return result;
    Lines lower_edges;
    for (const Polygon &polygon : lower) {
        const Lines edges = polygon.lines();
        lower_edges.insert(lower_edges.end(), edges.begin(), edges.end());
    }
    const LinesDistancer distancer(lower_edges);
    const Polygons       anchors = intersection_polygons(infill_area, lower);
    const Polygons       inset_anchors = difference_polygons(
        anchors, offset_polygons(overhangs, float(anchor_size + 0.1 * w), ClipperLib::join_square, 0.));
    const ExPolygons regions = difference_to_expolygons(infill_area, inset_anchors);

    Polygons left_unfilled;
    for (const ExPolygon &region : regions) {
        const Polygons cover = polygons_of(region);
        const Polygons cover_big = offset_polygons(cover, float(1.1 * s));
        const Polygons cover_small = offset_polygons(cover, float(-0.1 * s));
        const Polygons real = intersection_polygons(cover, overhangs);
        if (real.empty()) {
            left_unfilled.insert(left_unfilled.end(), cover.begin(), cover.end());
            continue;
        }
        ExtrusionPaths &paths = result.regions.emplace_back();
        const Polygons  anchoring = intersection_polygons(cover_big, inset_anchors);
        const double    unbridgeable = signed_area(difference_polygons(real, Polygons{convex_hull(all_points(anchoring))}));
        const BridgingDirection bridging = estimate_bridging_direction(real, anchors);
        double outline = 0.;
        for (const Polygon &p : real)
            outline += p.length();
        if (0.2 * signed_area(real) > unbridgeable && bridging.cost < 0.2 * outline) {
            left_unfilled.insert(left_unfilled.end(), cover.begin(), cover.end());
            continue;
        }
        grow_walls(cover, cover_big, cover_small, real, anchoring, s, w, overhang_flow, paths, left_unfilled);
        paths = order_region_paths(std::move(paths), lower, distancer, s);
    }
    result.filled = difference_polygons(regions, union_polygons(left_unfilled));
    return result;
}

void PerimeterGenerator::add_overhang_extra_walls(const ExPolygons &infill_area)
{
    const PrintRegionConfig &config = *region_config;
    if (spiral_layer || !lower_islands || !config.detect_overhang_wall.value ||
        !config.extra_perimeters_on_overhangs.value || config.wall_loops.value <= 0 ||
        object_config->raft_layers.value >= layer_id)
        return;
    OverhangExtraWalls extra = build_overhang_extra_walls(infill_area, lower_islands_grown, config.wall_loops.value,
                                                          overhang_wall_flow);
    if (extra.regions.empty() || walls_out->entities.empty())
        return;
    auto *island = dynamic_cast<ExtrusionEntityCollection *>(walls_out->entities.back());
    if (!island)
        return;
    ExtrusionEntityCollection reordered;
    reordered.no_sort = island->no_sort;
    for (const ExtrusionPaths &paths : extra.regions)
        for (const ExtrusionPath &path : paths)
            reordered.entities.push_back(path.clone());
    for (const ExtrusionEntity *entity : island->entities)
        reordered.entities.push_back(entity->clone());
    island->swap(reordered);

    Surfaces rebuilt;
    for (const Surface &surface : fill_surfaces_out->surfaces)
        for (ExPolygon &piece : difference_to_expolygons(ExPolygons{surface.expolygon}, extra.filled))
            rebuilt.emplace_back(surface, piece);
    fill_surfaces_out->surfaces = std::move(rebuilt);
}

} // namespace Zintra
