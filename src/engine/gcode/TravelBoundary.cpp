#include "gcode/TravelBoundary.hpp"

#include "gcode/ContourArcLengths.hpp"
#include "geometry/Line.hpp"

#include <algorithm>

namespace Zintra {

namespace {

// A boundary's grid cells are 1 mm.
constexpr coord_t boundary_cell_size = 1000000;
constexpr coord_t box_margin = 100;

int sign_of_cross(const Point &origin, const Point &a, const Point &b)
{
    const EdgeGrid::WideInt cross = EdgeGrid::WideInt(a.x - origin.x) * (b.y - origin.y) - EdgeGrid::WideInt(a.y - origin.y) * (b.x - origin.x);
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

bool segment_crosses_edge(const Point &p, const Point &q, const Point &u, const Point &v)
{
    const int a = sign_of_cross(u, v, p);
    const int b = sign_of_cross(u, v, q);
    const int c = sign_of_cross(p, q, u) * sign_of_cross(p, q, v);
    if (a * b > 0 || c > 0)
        return false;
    if (a * b != 0 || c != 0)
        return true;
    if (a != 0 || b != 0)
        return false;
    // Collinear: overlap along the axis the edge extends more on.
    const bool along_y = std::abs(v.y - u.y) >= std::abs(v.x - u.x);
    const coord_t e0 = along_y ? u.y : u.x, e1 = along_y ? v.y : v.x;
    const coord_t s0 = along_y ? p.y : p.x, s1 = along_y ? q.y : q.x;
    return std::max(std::min(e0, e1), std::min(s0, s1)) <= std::min(std::max(e0, e1), std::max(s0, s1));
}

bool box_holds(const BoundingBox &box, const Point &p)
{
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y;
}

} // namespace

void TravelBoundary::clear()
{
    polygons.clear();
    arc_lengths.clear();
}

void build_travel_boundary(TravelBoundary &boundary, Polygons polygons)
{
    boundary.clear();
    polygons.erase(std::remove_if(polygons.begin(), polygons.end(), [](const Polygon &p) { return p.empty(); }), polygons.end());
    boundary.polygons = std::move(polygons);
    BoundingBox box;
    for (const Polygon &polygon : boundary.polygons)
        for (const Point &p : polygon.points)
            box.merge(p);
    box.offset(double(box_margin));
    boundary.box = BoundingBoxf(Vec2d(double(box.min.x), double(box.min.y)), Vec2d(double(box.max.x), double(box.max.y)));
    boundary.grid.set_bbox(box);
    boundary.grid.create(boundary.polygons, boundary_cell_size);
    boundary.arc_lengths.resize(boundary.polygons.size());
    for (size_t i = 0; i < boundary.polygons.size(); ++i)
        contour_arc_lengths(boundary.polygons[i], boundary.arc_lengths[i]);
}

bool FirstCrossingFinder::operator()(size_t row, size_t col)
{
    crossed = false;
    const auto [first, last] = grid.cell_data_range(row, col);
    for (const EdgeGrid::Grid::CellEntry *entry = first; entry != last; ++entry) {
        const auto [u, v] = grid.segment(*entry);
        if (segment_crosses_edge(p, q, u, v)) {
            crossed = true;
            return false;
        }
    }
    return true;
}

bool crosses_any_edge(const EdgeGrid::Grid &grid, const Point &p, const Point &q)
{
    FirstCrossingFinder finder{ grid, p, q };
    grid.for_each_cell_on_segment(p, q, finder);
    return finder.crossed;
}

bool segment_inside_any_island(const ExPolygons &islands, const std::vector<BoundingBox> &boxes, const EdgeGrid::Grid &grid,
                               const Point &a, const Point &b)
{
    return polyline_inside_any_island(islands, boxes, grid, Polyline(Points{ a, b }));
}

bool polyline_inside_any_island(const ExPolygons &islands, const std::vector<BoundingBox> &boxes, const EdgeGrid::Grid &grid,
                                const Polyline &polyline)
{
    const Points &points = polyline.points;
    if (points.size() < 2 || grid.rows() == 0)
        return false;
    if (!std::all_of(points.begin(), points.end(), [&grid](const Point &p) { return box_holds(grid.bbox(), p); }))
        return false;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        if (crosses_any_edge(grid, points[i], points[i + 1]))
            return false;
    for (size_t i = 0; i < islands.size() && i < boxes.size(); ++i)
        if (std::all_of(points.begin(), points.end(), [&](const Point &p) { return box_holds(boxes[i], p); }) &&
            islands[i].contains(points.front(), true))
            return true;
    return false;
}

bool clip_travel_to_box(Vec2d &start, Vec2d &end, const BoundingBoxf &box)
{
    const Vec2d v = end - start;
    double t0 = 0., t1 = 1.;
    if (!clip_segment_to_box(start, v, box, &t0, &t1))
        return false;
    end = start + t1 * v;
    start = start + t0 * v;
    return true;
}

} // namespace Zintra
