#include "clipping/BoxPreclip.hpp"

#include <algorithm>

namespace Zintra {

namespace {

coord_t x_of(const Point &p) { return p.x; }
coord_t y_of(const Point &p) { return p.y; }
coord_t x_of(const Vec3i &p) { return p.x(); }
coord_t y_of(const Vec3i &p) { return p.y(); }

// Which sides of the box the point lies beyond: 1 left, 2 right, 8 below, 4 above.
template<class P> int side_code(const P &p, const BoundingBox &bbox)
{
    const coord_t x = x_of(p), y = y_of(p);
    return (x < bbox.min.x ? 1 : 0) | (x > bbox.max.x ? 2 : 0) | (y < bbox.min.y ? 8 : 0) | (y > bbox.max.y ? 4 : 0);
}

template<class P> void clip_by_bbox(const std::vector<P> &src, const BoundingBox &bbox, std::vector<P> &out, bool entire)
{
    out.clear();
    const size_t n = src.size();
    if (n < 3)
        return;
    // prev is always the code of the last kept point.
    int prev = side_code(src.back(), bbox);
    int cur  = side_code(src.front(), bbox);
    for (size_t i = 0; i + 1 < n; ++i) {
        const int next = side_code(src[i + 1], bbox);
        if (cur == 0 || (prev & cur & next) == 0) {
            out.push_back(src[i]);
            prev = cur;
        }
        cur = next;
    }
    if (out.empty())
        return;
    if (entire) {
        out = src;
        return;
    }
    const int next = side_code(out.front(), bbox);
    if (cur == 0 || (prev & cur & next) == 0)
        out.push_back(src.back());
}

void drop_empty(Polygons &polygons)
{
    polygons.erase(std::remove_if(polygons.begin(), polygons.end(), [](const Polygon &p) { return p.empty(); }), polygons.end());
}

void append_clipped(const ExPolygon &src, const BoundingBox &bbox, bool entire, Polygons &out)
{
    out.push_back(clip_polygon_by_bbox(src.contour, bbox, entire));
    for (const Polygon &hole : src.holes)
        out.push_back(clip_polygon_by_bbox(hole, bbox, entire));
}

} // namespace

void clip_points_by_bbox(const Points &src, const BoundingBox &bbox, Points &out, bool entire)
{
    clip_by_bbox(src, bbox, out, entire);
}

Points clip_points_by_bbox(const Points &src, const BoundingBox &bbox)
{
    Points out;
    clip_by_bbox(src, bbox, out, false);
    return out;
}

void clip_points_by_bbox(const std::vector<Vec3i> &src, const BoundingBox &bbox, std::vector<Vec3i> &out)
{
    clip_by_bbox(src, bbox, out, false);
}

std::vector<Vec3i> clip_points_by_bbox(const std::vector<Vec3i> &src, const BoundingBox &bbox)
{
    std::vector<Vec3i> out;
    clip_by_bbox(src, bbox, out, false);
    return out;
}

Polygon clip_polygon_by_bbox(const Polygon &src, const BoundingBox &bbox, bool entire)
{
    Polygon out;
    clip_by_bbox(src.points, bbox, out.points, entire);
    return out;
}

void clip_polygon_by_bbox(const Polygon &src, const BoundingBox &bbox, Polygon &out)
{
    clip_by_bbox(src.points, bbox, out.points, false);
}

Polygons clip_polygons_by_bbox(const Polygons &src, const BoundingBox &bbox)
{
    Polygons out;
    out.reserve(src.size());
    for (const Polygon &p : src)
        out.push_back(clip_polygon_by_bbox(p, bbox, false));
    drop_empty(out);
    return out;
}

Polygons clip_polygons_by_bbox(const ExPolygons &src, const BoundingBox &bbox, bool entire)
{
    size_t count = 0;
    for (const ExPolygon &e : src)
        count += e.holes.size() + 1;
    Polygons out;
    out.reserve(count);
    for (const ExPolygon &e : src)
        append_clipped(e, bbox, entire, out);
    drop_empty(out);
    return out;
}

Polygons clip_polygons_by_bbox(const ExPolygon &src, const BoundingBox &bbox, bool entire)
{
    Polygons out;
    out.reserve(src.holes.size() + 1);
    append_clipped(src, bbox, entire, out);
    drop_empty(out);
    return out;
}

} // namespace Zintra
