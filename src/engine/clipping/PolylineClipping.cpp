#include "clipping/PolylineClipping.hpp"

#include "clipping/ClipperDrivers.hpp"

namespace Zintra {

using ClipperLib::clip_difference;
using ClipperLib::clip_intersection;

Polylines difference_polylines(const Polylines &s, const Polygons &c) { return clip_open_paths(clip_difference, PolylinesPathSource(s), PolygonsPathSource(c)); }
Polylines difference_polylines(const Polylines &s, const ExPolygons &c) { return clip_open_paths(clip_difference, PolylinesPathSource(s), ExPolygonsPathSource(c)); }
Polylines difference_polylines(const Polylines &s, const ExPolygon &c) { return clip_open_paths(clip_difference, PolylinesPathSource(s), ExPolygonPathSource(c)); }
Polylines difference_polylines(const Polyline &s, const Polygons &c) { return clip_open_paths(clip_difference, SinglePathSource(s.points), PolygonsPathSource(c)); }
Polylines difference_polylines(const Polyline &s, const ExPolygon &c) { return clip_open_paths(clip_difference, SinglePathSource(s.points), ExPolygonPathSource(c)); }
Polylines difference_polylines(const Polygons &s, const Polygons &c) { return clip_polygons_as_open_paths(clip_difference, s, c); }

Polylines intersection_polylines(const Polylines &s, const Polygons &c) { return clip_open_paths(clip_intersection, PolylinesPathSource(s), PolygonsPathSource(c)); }
Polylines intersection_polylines(const Polylines &s, const ExPolygons &c) { return clip_open_paths(clip_intersection, PolylinesPathSource(s), ExPolygonsPathSource(c)); }
Polylines intersection_polylines(const Polylines &s, const ExPolygon &c) { return clip_open_paths(clip_intersection, PolylinesPathSource(s), ExPolygonPathSource(c)); }
Polylines intersection_polylines(const Polylines &s, const Polygon &c) { return clip_open_paths(clip_intersection, PolylinesPathSource(s), SinglePathSource(c.points)); }
Polylines intersection_polylines(const Polyline &s, const Polygons &c) { return clip_open_paths(clip_intersection, SinglePathSource(s.points), PolygonsPathSource(c)); }
Polylines intersection_polylines(const Polyline &s, const ExPolygon &c) { return clip_open_paths(clip_intersection, SinglePathSource(s.points), ExPolygonPathSource(c)); }
Polylines intersection_polylines(const Polygons &s, const Polygons &c) { return clip_polygons_as_open_paths(clip_intersection, s, c); }

Lines clip_lines(ClipperLib::ClipOperation clip_type, const Lines &lines, const Polygons &polygons)
{
    ClipperLib::ClipPaths paths;
    paths.reserve(lines.size());
    for (const Line &line : lines)
        paths.push_back({ line.a, line.b });
    Lines out;
    for (const Polyline &piece : clip_open_paths(clip_type, paths, PolygonsPathSource(polygons)))
        if (piece.size() >= 2)
            out.emplace_back(piece.points.front(), piece.points.back());
    return out;
}

Polylines clip_polygons_as_open_paths(ClipperLib::ClipOperation clip_type, const Polygons &subject, const Polygons &clip)
{
    ClipperLib::ClipPaths paths;
    paths.reserve(subject.size());
    for (const Polygon &polygon : subject) {
        // An outline without points has no first point to repeat.
        if (polygon.empty())
            continue;
        ClipperLib::ClipPath &path = paths.emplace_back();
        path.reserve(polygon.size() + 1);
        path = polygon.points;
        path.push_back(polygon.points.front());
    }
    Polylines out = clip_open_paths(clip_type, paths, PolygonsPathSource(clip));
    stitch_polyline_pieces(out);
    return out;
}

void stitch_polyline_pieces(Polylines &polylines)
{
    for (size_t i = 0; i < polylines.size(); ++i) {
        Points &a = polylines[i].points;
        for (size_t j = i + 1; j < polylines.size();) {
            Polyline &piece = polylines[j];
            const Points &b = piece.points;
            if (a.empty() || b.empty()) {
                ++j;
                continue;
            }
            if (a.back() == b.front()) {
                a.insert(a.end(), b.begin() + 1, b.end());
            } else if (a.front() == b.back()) {
                a.insert(a.begin(), b.begin(), b.end() - 1);
            } else if (a.front() == b.front()) {
                piece.reverse();
                a.insert(a.begin(), b.begin(), b.end() - 1);
            } else if (a.back() == b.back()) {
                piece.reverse();
                a.insert(a.end(), b.begin() + 1, b.end());
            } else {
                ++j;
                continue;
            }
            polylines.erase(polylines.begin() + ptrdiff_t(j));
        }
    }
}

} // namespace Zintra
