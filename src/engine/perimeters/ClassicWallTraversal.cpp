#include "perimeters/ClassicWallTraversal.hpp"

#include "clipping/BoxPreclip.hpp"
#include "clipping/PolylineClipping.hpp"
#include "geometry/ShortestPath.hpp"
#include "perimeters/ClassicFuzzySkin.hpp"
#include "perimeters/OverhangDegree.hpp"
#include "perimeters/SteepOverhang.hpp"
#include "perimeters/ThickPolylineExtrusions.hpp"
#include "print/ExtrusionLoop.hpp"

namespace Zintra {

namespace {

struct LoopFlow
{
    ExtrusionRole                            role;
    double                                   width;
    double                                   mm3_per_mm;
    const PerimeterGenerator::OverhangBands *bands;
    const PerimeterGenerator::OverhangRange *range;
};

LoopFlow flow_of(const PerimeterGenerator &g, const ClassicWallLoop &loop)
{
    if (loop.depth >= 1)
        return {ExtrusionRole::InnerWall, g.inner_wall_flow.width, g.inner_wall_volume_per_mm,
                &g.inner_wall_overhang_bands, &g.inner_wall_overhang_range};
    if (loop.is_narrow)
        return {ExtrusionRole::OuterWall, g.narrow_outer_wall_flow.width, g.narrow_outer_wall_mm3_per_mm,
                &g.narrow_outer_wall_overhang_bands, &g.narrow_outer_wall_overhang_range};
    return {ExtrusionRole::OuterWall, g.outer_wall_flow.width, g.outer_wall_volume_per_mm, &g.outer_wall_overhang_bands,
            &g.outer_wall_overhang_range};
}

ExtrusionPath make_path(Polyline &&polyline, ExtrusionRole role, double degree, double mm3_per_mm, double width,
                        double height)
{
    ExtrusionPath path(role);
    path.polyline = std::move(polyline);
    path.overhang_degree = degree;
    path.mm3_per_mm = mm3_per_mm;
    path.width = float(width);
    path.height = float(height);
    return path;
}

void append_paths(Polylines &polylines, ExtrusionRole role, double degree, double mm3_per_mm, double width,
                  double height, ExtrusionPaths &out)
{
    for (Polyline &polyline : polylines)
        if (polyline.points.size() >= 2)
            out.push_back(make_path(std::move(polyline), role, degree, mm3_per_mm, width, height));
    polylines.clear();
}

Polygons band_near(const PerimeterGenerator::OverhangBands &bands, size_t index, const BoundingBox &box)
{
    return index < bands.size() ? clip_polygons_by_bbox(bands[index], box) : Polygons{};
}

// The loop cut where it leaves the lower layer: supported pieces graded by
// how far they reach out, pieces over air as overhang walls.
ExtrusionPaths split_by_overhang(const PerimeterGenerator &g, const ClassicWallLoop &loop, const Polygon &polygon,
                                 const LoopFlow &flow, bool &steep_outline, bool &steep_hole)
{
    BoundingBox box = polygon.bounding_box();
    box.offset(100.);
    if (g.region_config->overhang_reverse.value && g.layer_id % 2 == 1) {
        if (g.any_fuzzy_skin) {
            if (loop.is_outline)
                steep_outline = true;
            else if (g.any_fuzzy_holes)
                steep_hole = true;
        }
        static const ExPolygons no_islands;
        if (!(loop.is_outline ? steep_outline : steep_hole))
            has_steep_overhang(*g.region_config, loop.is_outline, box, flow.width, Polylines{polygon.open_at_point_index(0)},
                               g.lower_islands ? *g.lower_islands : no_islands, steep_outline, steep_hole);
    }
    const Polygons wide_band = band_near(*flow.bands, 1, box);
    const Polygons ring{polygon};
    Polylines      supported = intersection_polylines(ring, wide_band);
    Polylines      overhang = difference_polylines(ring, wide_band);

    ExtrusionPaths paths;
    const double   height = g.layer_height;
    if (g.region_config->overhang_speed_classic.value && g.region_config->enable_overhang_speed.value &&
        !g.any_fuzzy_skin) {
        // Beyond the range every point grades 5, so edges of the box-clipped band never decide.
        BoundingBox grading_box = box;
        grading_box.offset(flow.range->second + 100.);
        const Polygons narrow_band = band_near(*flow.bands, 0, box);
        Polylines      inside = intersection_polylines(supported, narrow_band);
        Polylines      between = difference_polylines(supported, narrow_band);
        Polylines      short_pieces;
        GradedPolylines graded = split_path_by_overhang_degree(band_near(*flow.bands, 0, grading_box),
                                                               std::move(between), *flow.range, short_pieces);
        append_paths(inside, flow.role, 0., flow.mm3_per_mm, flow.width, height, paths);
        append_paths(short_pieces, flow.role, 0., flow.mm3_per_mm, flow.width, height, paths);
        for (GradedPolyline &piece : graded)
            if (piece.polyline.points.size() >= 2)
                paths.push_back(make_path(std::move(piece.polyline), flow.role, piece.degree, flow.mm3_per_mm,
                                          flow.width, height));
    } else {
        append_paths(supported, flow.role, 0., flow.mm3_per_mm, flow.width, height, paths);
    }
    append_paths(overhang, ExtrusionRole::OverhangWall, 5., g.overhang_wall_volume_per_mm, g.overhang_wall_flow.width,
                 g.overhang_wall_flow.height, paths);
    if (paths.size() < 2)
        return paths;
    // The pieces follow the loop's direction: chaining them from the first one restores loop order.
    const TravelOrder order = chain_by_end_points(
        paths.size(), [&paths](size_t i, bool last) { return last ? paths[i].last_point() : paths[i].first_point(); },
        [](size_t) { return false; }, paths.front().first_point());
    ExtrusionPaths ordered;
    ordered.reserve(paths.size());
    for (const auto &[index, reversed] : order)
        ordered.push_back(std::move(paths[index]));
    return ordered;
}

WallLoopRole loop_role_of(const ClassicWallLoop &loop)
{
    if (!loop.is_outline)
        return WallLoopRole::hole;
    return loop.has_no_inner_outline() ? WallLoopRole::innermost_outline : WallLoopRole::enclosing_outline;
}

void move_entities(ExtrusionEntityCollection &from, ExtrusionEntityCollection &to)
{
    to.entities.insert(to.entities.end(), from.entities.begin(), from.entities.end());
    from.entities.clear();
}

} // namespace

ExtrusionEntityCollection traverse_classic_wall_loops(const PerimeterGenerator &g, const ClassicWallLoops &loops,
                                                      ThickPolylines &thin_walls, bool &steep_outline,
                                                      bool &steep_hole)
{
    const bool detect_overhang =
        g.region_config->detect_overhang_wall.value && g.layer_id > g.object_config->raft_layers.value;

    // Entities made at this level; a null node marks a thin wall.
    std::vector<std::pair<ExtrusionEntity *, const ClassicWallLoop *>> made;
    for (const ClassicWallLoop &loop : loops) {
        const LoopFlow flow = flow_of(g, loop);
        Polygon        fuzzy;
        const Polygon &polygon = fuzzify_wall_loop(g, loop, fuzzy);
        ExtrusionPaths paths;
        if (detect_overhang) {
            paths = split_by_overhang(g, loop, polygon, flow, steep_outline, steep_hole);
        } else {
            paths.push_back(make_path(polygon.open_at_point_index(0), flow.role, 0., flow.mm3_per_mm, flow.width,
                                      g.layer_height));
        }
        if (paths.empty())
            continue;
        made.emplace_back(new ExtrusionLoop(std::move(paths), loop_role_of(loop)), &loop);
    }
    ExtrusionEntitiesPtr thin;
    append_variable_width_extrusions(thin_walls, ExtrusionRole::OuterWall, g.outer_wall_flow, thin);
    thin_walls.clear();
    for (ExtrusionEntity *entity : thin)
        made.emplace_back(entity, nullptr);

    ExtrusionEntityCollection out;
    if (made.empty())
        return out;
    const TravelOrder order = chain_by_end_points(
        made.size(),
        [&made](size_t i, bool last) { return last ? made[i].first->last_point() : made[i].first->first_point(); },
        [&made](size_t i) { return made[i].first->can_reverse(); }, Point(0, 0));
    for (const auto &[index, reversed] : order) {
        auto [entity, node] = made[index];
        if (!node) {
            if (reversed)
                entity->reverse();
            out.entities.push_back(entity);
            continue;
        }
        ExtrusionEntityCollection children =
            traverse_classic_wall_loops(g, node->children, thin_walls, steep_outline, steep_hole);
        auto *loop = static_cast<ExtrusionLoop *>(entity);
        loop->make_counter_clockwise();
        loop->inset_idx = node->depth;
        if (node->is_outline) {
            move_entities(children, out);
            out.entities.push_back(loop);
        } else {
            out.entities.push_back(loop);
            move_entities(children, out);
        }
    }
    return out;
}

} // namespace Zintra
