#include "perimeters/WallLineExtrusions.hpp"

#include "clipping/BoxPreclip.hpp"
#include "clipping/ClipperUtils.hpp"
#include "clipping/PolylineClipping.hpp"
#include "geometry/ShortestPath.hpp"
#include "perimeters/OverhangDegree.hpp"
#include "perimeters/SteepOverhang.hpp"
#include "perimeters/ThickPolylineExtrusions.hpp"
#include "perimeters/WallLineFuzzySkin.hpp"
#include "perimeters/WidthPathClipping.hpp"
#include "print/ExtrusionLoop.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace Zintra {

using ClipperLib_Z::ClipPath;
using ClipperLib_Z::ClipPaths;
using ClipperLib_Z::ClipPoint;

namespace {

constexpr double min_segment_length = 100.;
// A round bead's missing corners: the width of a flow over its spacing, per height.
constexpr float bead_corner_share = 0.21460183f;

ExtrusionPath start_path(const ThickLine &line, ExtrusionRole role, const Flow &path_flow)
{
    ExtrusionPath path(role);
    path.polyline.points = {line.a, line.b};
    path.mm3_per_mm = path_flow.mm3_per_mm();
    path.width = path_flow.width;
    path.height = path_flow.height;
    return path;
}

} // namespace

ExtrusionMultiPath variable_width_multipath(const ThickPolyline &thick, ExtrusionRole role, const Flow &flow,
                                            float tolerance, float merge_tolerance)
{
    ExtrusionMultiPath multipath;
    ThickLines         lines = thick.thicklines();
    ExtrusionPath      path(role);
    const auto         finish_path = [&]() {
        if (path.polyline.points.size() >= 2)
            multipath.paths.push_back(std::move(path));
        path = ExtrusionPath(role);
    };
    for (size_t i = 0; i < lines.size();) {
        const ThickLine &line = lines[i];
        if (line.length() < min_segment_length) {
            if (!path.polyline.points.empty())
                path.polyline.points.back() = line.b;
            else if (i + 1 < lines.size())
                lines[i + 1].a = line.a;
            else if (!multipath.paths.empty())
                multipath.paths.back().polyline.points.back() = line.b;
            ++i;
            continue;
        }
        if (tolerance > 0.f && std::abs(line.a_width - line.b_width) > double(tolerance)) {
            split_thick_line(lines, i, double(tolerance));
            continue;
        }
        const double width = std::max(line.a_width, line.b_width);
        // A stretch without width has no flow: it is left out, and the path ends there.
        if (!(width > 0.)) {
            finish_path();
            ++i;
            continue;
        }
        const Flow path_flow = role == ExtrusionRole::OverhangWall && flow.bridge
                                   ? flow
                                   : flow.with_width(float(width * mm_per_unit + flow.height * bead_corner_share));
        if (path.polyline.points.empty()) {
            path = start_path(line, role, path_flow);
        } else if (std::abs(double(path.width) - double(path_flow.width)) / mm_per_unit <= double(merge_tolerance)) {
            path.polyline.points.push_back(line.b);
        } else {
            finish_path();
            continue;
        }
        ++i;
    }
    finish_path();
    return multipath;
}

namespace {

void append_multipath(ExtrusionPaths &paths, const ThickPolyline &thick, ExtrusionRole role, const Flow &flow)
{
    ExtrusionMultiPath multipath =
        variable_width_multipath(thick, role, flow, float(0.05 / mm_per_unit), float(1e-4 / mm_per_unit));
    std::move(multipath.paths.begin(), multipath.paths.end(), std::back_inserter(paths));
}

} // namespace

void append_line_paths(ExtrusionPaths &paths, const Arachne::ExtrusionLine &line, ExtrusionRole role, const Flow &flow)
{
    if (line.size() >= 2)
        append_multipath(paths, Arachne::as_thick_polyline(line), role, flow);
}

void append_clipped_paths(ExtrusionPaths &paths, const ClipPaths &pieces, ExtrusionRole role, const Flow &flow)
{
    for (const ClipPath &piece : pieces) {
        if (piece.size() < 2)
            continue;
        ThickPolyline thick;
        thick.points.emplace_back(piece.front().x, piece.front().y);
        for (size_t k = 1; k < piece.size(); ++k) {
            thick.points.emplace_back(piece[k].x, piece[k].y);
            thick.widths.push_back(double(piece[k - 1].z));
            thick.widths.push_back(double(piece[k].z));
        }
        append_multipath(paths, thick, role, flow);
    }
}

namespace {

// Supported pieces graded 0..5 by how far they reach beyond the edge of the
// layer below, measured in fifths of their width; beyond the last band they
// become overhang walls.
ExtrusionPaths grade_supported_paths(const PerimeterGenerator &g, ExtrusionPaths &&supported, ExtrusionRole role)
{
    std::map<float, ExtrusionPaths> groups;
    for (ExtrusionPath &path : supported)
        groups[path.width].push_back(std::move(path));
    ExtrusionPaths graded;
    for (auto &[width, group] : groups) {
        Polylines remaining;
        for (const ExtrusionPath &path : group)
            remaining.push_back(path.polyline);
        const ExtrusionPath &model = group.front();
        const auto           add = [&](Polylines &polylines, ExtrusionRole piece_role, double degree) {
            for (Polyline &polyline : polylines)
                if (polyline.points.size() >= 2) {
                    ExtrusionPath path(piece_role);
                    path.polyline = std::move(polyline);
                    path.overhang_degree = degree;
                    path.mm3_per_mm = model.mm3_per_mm;
                    path.width = model.width;
                    path.height = model.height;
                    graded.push_back(std::move(path));
                }
        };
        Points all_points;
        for (const Polyline &polyline : remaining)
            all_points.insert(all_points.end(), polyline.points.begin(), polyline.points.end());
        const Polygons lower =
            g.lower_islands ? clip_polygons_by_bbox(*g.lower_islands, BoundingBox(all_points), false) : Polygons{};
        for (int k = 0; k <= 5 && !remaining.empty(); ++k) {
            const double   shift = (double(k) + 0.5) * double(width) / 5. - double(width) / 2.;
            const Polygons band = offset_polygons(lower, float(shift / mm_per_unit));
            Polylines      inside = intersection_polylines(remaining, band);
            remaining = difference_polylines(remaining, band);
            add(inside, role, double(k));
        }
        add(remaining, ExtrusionRole::OverhangWall, 5.);
    }
    return graded;
}

// Where an open line's chain of pieces starts: a free end that is not the end
// of an overhang piece when there is one.
Point chain_start(const ExtrusionPaths &paths, bool closed)
{
    Point start = paths.front().first_point();
    if (closed)
        return start;
    std::vector<std::pair<Point, std::pair<int, bool>>> tally;
    for (const ExtrusionPath &path : paths)
        for (const Point &p : {path.first_point(), path.last_point()}) {
            auto it = std::find_if(tally.begin(), tally.end(), [&p](const auto &e) { return e.first == p; });
            if (it == tally.end())
                it = tally.insert(tally.end(), {p, {0, false}});
            ++it->second.first;
            it->second.second = it->second.second || path.role() == ExtrusionRole::OverhangWall;
        }
    for (const auto &[point, count_marked] : tally)
        if (count_marked.first == 1) {
            start = point;
            if (!count_marked.second)
                break;
        }
    return start;
}

ExtrusionPaths order_pieces(ExtrusionPaths &&paths, const Point &start)
{
    const TravelOrder order = chain_by_end_points(
        paths.size(), [&paths](size_t i, bool last) { return last ? paths[i].last_point() : paths[i].first_point(); },
        [](size_t) { return false; }, start);
    ExtrusionPaths ordered;
    ordered.reserve(paths.size());
    for (const auto &[index, reversed] : order)
        ordered.push_back(std::move(paths[index]));
    return ordered;
}

void split_at_overhangs(const PerimeterGenerator &g, const Arachne::ExtrusionLine &line, bool is_contour,
                        ExtrusionRole role, const Flow &flow, bool &reverse_outlines, bool &reverse_holes,
                        ExtrusionPaths &paths)
{
    ClipPath subject;
    subject.reserve(line.size());
    Points positions;
    positions.reserve(line.size());
    for (const Arachne::ExtrusionJunction &j : line.junctions) {
        subject.emplace_back(j.position.x, j.position.y, j.width);
        positions.push_back(j.position);
    }
    BoundingBox box(positions);
    box.offset(100.);
    ClipPaths clip;
    for (const Polygon &polygon : clip_polygons_by_bbox(g.lower_islands_grown, box)) {
        if (polygon.points.empty())
            continue;
        ClipPath &path = clip.emplace_back();
        for (const Point &p : polygon.points)
            path.emplace_back(p.x, p.y, 0);
    }
    ExtrusionPaths supported;
    append_clipped_paths(supported, clip_width_path(subject, clip, ClipperLib_Z::clip_intersection), role, flow);

    const PrintRegionConfig &config = *g.region_config;
    if (config.overhang_reverse.value && g.layer_id % 2 == 1) {
        if (g.any_fuzzy_skin) {
            if (is_contour)
                reverse_outlines = true;
            else if (g.any_fuzzy_holes)
                reverse_holes = true;
        }
        if (!(is_contour ? reverse_outlines : reverse_holes)) {
            static const ExPolygons no_islands;
            std::map<float, Polylines> by_width;
            for (const ExtrusionPath &path : supported)
                by_width[path.width].push_back(path.polyline);
            for (const auto &[width, polylines] : by_width)
                if (has_steep_overhang(config, is_contour, box, double(width), polylines,
                                       g.lower_islands ? *g.lower_islands : no_islands, reverse_outlines,
                                       reverse_holes))
                    break;
        }
    }
    const bool grade = config.enable_overhang_speed.value && !g.any_fuzzy_skin;
    if (grade && config.overhang_speed_classic.value)
        paths = grade_supported_paths(g, std::move(supported), role);
    else
        paths = std::move(supported);
    append_clipped_paths(paths, clip_width_path(subject, clip, ClipperLib_Z::clip_difference),
                         ExtrusionRole::OverhangWall, g.overhang_wall_flow);
    if (paths.empty())
        return;
    paths = order_pieces(std::move(paths), chain_start(paths, line.is_closed));
    if (grade)
        even_out_overhang_degrees(paths);
}

} // namespace

ExtrusionEntityCollection lines_to_extrusions(const PerimeterGenerator &g, const OrderedExtrusionLines &ordered,
                                              bool &reverse_outlines, bool &reverse_holes)
{
    ExtrusionEntityCollection out;
    const bool detect_overhang =
        g.region_config->detect_overhang_wall.value && g.layer_id > g.object_config->raft_layers.value;
    for (const OrderedExtrusionLine &entry : ordered) {
        if (entry.line->empty())
            continue;
        Arachne::ExtrusionLine line = *entry.line;
        const bool             is_contour = !line.is_closed || entry.is_outline;
        const ExtrusionRole    role = line.inset_index == 0 ? ExtrusionRole::OuterWall : ExtrusionRole::InnerWall;
        const Flow            &flow = line.inset_index == 0 ? g.outer_wall_flow : g.inner_wall_flow;
        fuzzify_wall_line(g, line, is_contour);

        ExtrusionPaths paths;
        if (detect_overhang)
            split_at_overhangs(g, line, is_contour, role, flow, reverse_outlines, reverse_holes, paths);
        else
            append_line_paths(paths, line, role, flow);
        if (paths.empty())
            continue;
        if (line.is_closed) {
            auto *loop = new ExtrusionLoop(std::move(paths),
                                           entry.is_outline ? WallLoopRole::enclosing_outline : WallLoopRole::hole);
            loop->make_counter_clockwise();
            loop->inset_idx = int32_t(line.inset_index);
            out.entities.push_back(loop);
            continue;
        }
        ExtrusionPaths run;
        for (ExtrusionPath &path : paths) {
            if (!run.empty() && run.back().last_point() != path.first_point()) {
                out.entities.push_back(new ExtrusionMultiPath(std::move(run)));
                run.clear();
            }
            run.push_back(std::move(path));
        }
        out.entities.push_back(new ExtrusionMultiPath(std::move(run)));
    }
    return out;
}

} // namespace Zintra
