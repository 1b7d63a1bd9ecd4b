#include "geometry/ExtrusionClipping.hpp"

#include "clipping/ClipperLibZ.hpp"
#include "geometry/LinesDistancer.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace Zintra {

namespace {

using ClipperLib_Z::ClipPath;
using ClipperLib_Z::ClipPaths;
using ClipperLib_Z::ClipPoint;

constexpr int64_t unassigned = std::numeric_limits<int64_t>::max();
// 0.0001 mm in scaled units.
constexpr double provenance_radius = 100.;

Point to_point(const ClipPoint &p) { return Point(p.x, p.y); }

int64_t segment_of(int64_t source) { return source >= 0 ? source : ~source; }

void append_ring(ClipPaths &out, const Polygon &polygon)
{
    ClipPath ring;
    ring.reserve(polygon.points.size());
    for (const Point &p : polygon.points)
        ring.emplace_back(p.x, p.y, unassigned);
    out.push_back(std::move(ring));
}

ClipPaths inside_pieces(const ClipPath &path, const ExPolygons &clip_area)
{
    ClipPaths clip;
    for (const ExPolygon &expolygon : clip_area) {
        append_ring(clip, expolygon.contour);
        for (const Polygon &hole : expolygon.holes)
            append_ring(clip, hole);
    }
    ClipperLib_Z::Clipper clipper(ClipperLib_Z::option_preserve_collinear);
    clipper.z_fill = clip_extrusion_zfill;
    clipper.add_paths(clip, ClipperLib_Z::role_clip, true);
    clipper.add_path(path, ClipperLib_Z::role_subject, false);
    ClipperLib_Z::PolyTree tree;
    clipper.execute(ClipperLib_Z::clip_intersection, tree, ClipperLib_Z::winding_non_zero,
                    ClipperLib_Z::winding_non_zero);
    ClipPaths pieces;
    ClipperLib_Z::open_paths_from_tree(tree, pieces);
    return pieces;
}

// Orders the points of a piece along the input path.
void sort_along_path(ClipPath &piece, const ClipPath &path)
{
    std::sort(piece.begin(), piece.end(), [&path](const ClipPoint &l, const ClipPoint &r) {
        const int64_t ls = segment_of(l.z), rs = segment_of(r.z);
        if (ls != rs)
            return ls < rs;
        if ((l.z >= 0) != (r.z >= 0))
            return l.z >= 0;
        const Point start = to_point(path[size_t(ls)]);
        return distance_squared(to_point(l), start) < distance_squared(to_point(r), start);
    });
    // The clipper may repeat a crossing point; one record per position is enough.
    piece.erase(std::unique(piece.begin(), piece.end(),
                            [](const ClipPoint &l, const ClipPoint &r) { return l.x == r.x && l.y == r.y; }),
                piece.end());
}

} // namespace

void clip_extrusion_zfill(const ClipPoint &e1_bottom, const ClipPoint &e1_top, const ClipPoint &e2_bottom,
                          const ClipPoint &e2_top, ClipPoint &pt)
{
    pt.z = ~std::min({e1_bottom.z, e1_top.z, e2_bottom.z, e2_top.z});
}

int64_t clipped_point_source(const Point &p, const ClipPath &path, const LinesDistancer &segments)
{
    const Vec2d               query(double(p.x), double(p.y));
    const std::vector<size_t> near = segments.segments_within_radius(query, provenance_radius * provenance_radius);
    for (size_t line : near) {
        const ClipPoint &a = path[line], &b = path[line + 1];
        if (p.x == a.x && p.y == a.y)
            return a.z;
        if (p.x == b.x && p.y == b.y)
            return b.z;
        const __int128 cross = __int128(b.x - a.x) * (p.y - a.y) - __int128(b.y - a.y) * (p.x - a.x);
        const bool     between = a.x != b.x ? (std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x))
                                            : (std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y));
        if (cross == 0 && between)
            return ~a.z;
    }
    if (!near.empty())
        return ~path[near.front()].z;
    // Farther than the tolerance from every segment: take the nearest one.
    const LinesDistancer::Closest closest = segments.closest_segment(query);
    return closest.index < 0 ? 0 : ~path[size_t(closest.index)].z;
}

std::vector<ClippedPathPoint> clip_extrusion(const ClipPath &path, const ExPolygons &clip_area, bool closed)
{
    std::vector<ClippedPathPoint> out;
    if (path.size() < 2 || clip_area.empty())
        return out;
    ClipPaths pieces = inside_pieces(path, clip_area);
    if (pieces.empty())
        return out;

    std::optional<LinesDistancer> segments;
    for (ClipPath &piece : pieces) {
        for (ClipPoint &p : piece)
            if (p.z == unassigned) {
                if (!segments) {
                    Lines lines;
                    lines.reserve(path.size() - 1);
                    for (size_t k = 0; k + 1 < path.size(); ++k)
                        lines.emplace_back(to_point(path[k]), to_point(path[k + 1]));
                    segments.emplace(lines);
                }
                p.z = clipped_point_source(to_point(p), path, *segments);
            }
        sort_along_path(piece, path);
    }

    // Pieces by the input point or segment they start at; on one segment in
    // order of distance from its start, after those starting at the point.
    std::vector<std::vector<const ClipPath *>> starting(path.size());
    for (const ClipPath &piece : pieces) {
        const int64_t first = piece.front().z;
        auto         &list = starting[size_t(segment_of(first))];
        if (first >= 0) {
            list.insert(list.begin(), &piece);
            continue;
        }
        const Point  start = to_point(path[size_t(~first)]);
        const double distance = distance_squared(to_point(piece.front()), start);
        auto         at = std::find_if(list.begin(), list.end(), [&](const ClipPath *other) {
            return other->front().z < 0 && distance_squared(to_point(other->front()), start) > distance;
        });
        list.insert(at, &piece);
    }

    const auto append_input_point = [&](size_t i) { out.push_back({to_point(path[i]), false, int64_t(i)}); };
    size_t i = 0;
    while (i < path.size()) {
        const auto &list = starting[i];
        if (list.empty()) {
            append_input_point(i);
            ++i;
            continue;
        }
        if (list.front()->front().z < 0 && (out.empty() || segment_of(out.back().source_index) != int64_t(i)))
            append_input_point(i);
        for (const ClipPath *piece : list) {
            for (const ClipPoint &p : *piece)
                out.push_back({to_point(p), true, p.z});
            out.back().inside = false;
        }
        // Every step moves forward, so the walk ends.
        const int64_t last = out.back().source_index;
        if (last >= 0 && size_t(last) > i) {
            out.pop_back();
            i = size_t(last);
        } else if (last >= 0) {
            ++i;
        } else {
            const size_t j = size_t(~last);
            i = j <= i || starting[j].empty() ? j + 1 : j;
        }
    }
    if (closed && !out.empty())
        out.pop_back();
    return out;
}

} // namespace Zintra
