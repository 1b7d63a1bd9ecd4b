#include "gcode/BoundaryRoute.hpp"

#include "geometry/Line.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace Zintra {

namespace {

// Route points stay this far (units) inside the boundary's polygons.
constexpr double inset_distance = 100.;

Vec2d to_real(const Point &p) { return Vec2d(double(p.x), double(p.y)); }

Point moved(const Point &p, const Vec2d &direction, double distance)
{
    return Point(coord_t(double(p.x) + direction.x() * distance), coord_t(double(p.y) + direction.y() * distance));
}

float float_distance(const Point &a, const Point &b)
{
    const float dx = float(b.x - a.x), dy = float(b.y - a.y);
    return std::sqrt(dx * dx + dy * dy);
}

float float_squared_distance(const Point &a, const Point &b)
{
    const float dx = float(b.x - a.x), dy = float(b.y - a.y);
    return dx * dx + dy * dy;
}

size_t next_index(const Polygon &polygon, size_t i) { return i + 1 == polygon.size() ? 0 : i + 1; }
size_t prev_index(const Polygon &polygon, size_t i) { return i == 0 ? polygon.size() - 1 : i - 1; }

// The first vertex from `from` on (forward or backward) that differs from p; vertex `from` when all equal p.
const Point &distinct_neighbour(const Polygon &polygon, size_t from, const Point &p, bool forward)
{
    size_t k = from;
    do {
        if (polygon.points[k] != p)
            return polygon.points[k];
        k = forward ? next_index(polygon, k) : prev_index(polygon, k);
    } while (k != from);
    return polygon.points[from];
}

BoundaryCrossing crossing_of(const TravelBoundary &boundary, const NearbyLine &line)
{
    return { line.polygon, line.edge, line.nearest, boundary_arc_position(boundary, line), true };
}

// The first nearby line on the polygon of the first crossing (scanning from the back or the front) that has one.
const NearbyLine &line_on_crossed_polygon(const std::vector<BoundaryCrossing> &crossings, const std::vector<NearbyLine> &lines,
                                          bool from_back)
{
    for (size_t n = 0; n < crossings.size(); ++n) {
        const BoundaryCrossing &c = crossings[from_back ? crossings.size() - 1 - n : n];
        auto it = std::find_if(lines.begin(), lines.end(), [&c](const NearbyLine &l) { return l.polygon == c.polygon; });
        if (it != lines.end())
            return *it;
    }
    return lines.front();
}

// Moves the first (or last) crossing onto a nearer edge of its polygon near the travel's end, or adds one.
void snap_end(std::vector<BoundaryCrossing> &crossings, const TravelBoundary &boundary, const std::vector<NearbyLine> &lines,
              const Point &anchor, double radius, bool front)
{
    BoundaryCrossing &c = front ? crossings.front() : crossings.back();
    const float distance = float_squared_distance(c.point, anchor);
    if (distance <= float(radius) * float(radius))
        for (const NearbyLine &line : lines)
            if (line.polygon == c.polygon && double(float_squared_distance(line.nearest, anchor)) < double(distance)) {
                c = crossing_of(boundary, line);
                return;
            }
    const BoundaryCrossing added = crossing_of(boundary, line_on_crossed_polygon(crossings, lines, front));
    if (front)
        crossings.insert(crossings.begin(), added);
    else
        crossings.push_back(added);
}

} // namespace

Vec2d corner_inward_normal(const Point &l, const Point &m, const Point &r)
{
    auto unit = [](Vec2d v) {
        const double n = v.norm();
        return n != 0. ? Vec2d(v / n) : v;
    };
    const Vec2d u = unit(Vec2d(double(l.y - m.y), double(m.x - l.x)));
    const Vec2d w = unit(Vec2d(double(m.y - r.y), double(r.x - m.x)));
    return unit(u + w);
}

Vec2d vertex_inward_normal(const Polygon &polygon, size_t vertex)
{
    const Point &p = polygon.points[vertex];
    return corner_inward_normal(distinct_neighbour(polygon, prev_index(polygon, vertex), p, false), p,
                                distinct_neighbour(polygon, next_index(polygon, vertex), p, true));
}

Point inset_point_on_edge(const Polygon &polygon, size_t left_index, size_t right_index, const Point &p, double distance)
{
    const Point &left  = distinct_neighbour(polygon, left_index, p, false);
    const Point &right = distinct_neighbour(polygon, right_index, p, true);
    return moved(p, corner_inward_normal(left, p, right), distance);
}

float boundary_arc_position(const TravelBoundary &boundary, const NearbyLine &line)
{
    return boundary.arc_lengths[line.polygon][line.edge] + float_distance(boundary.polygons[line.polygon].points[line.edge], line.nearest);
}

std::vector<NearbyLine> nearby_boundary_lines(const EdgeGrid::Grid &grid, const Point &center, double radius)
{
    const coord_t reach = coord_t(std::llround(radius));
    const double  squared_radius = double(float(radius) * float(radius));
    std::vector<NearbyLine> lines;
    std::set<std::pair<size_t, size_t>> accepted;
    const Vec2d c = to_real(center);
    grid.for_each_cell_in_box(BoundingBox(Point(center.x - reach, center.y - reach), Point(center.x + reach, center.y + reach)),
                              [&](size_t row, size_t col) {
                                  const auto [first, last] = grid.cell_data_range(row, col);
                                  for (const EdgeGrid::Grid::CellEntry *entry = first; entry != last; ++entry) {
                                      if (accepted.count(*entry))
                                          continue;
                                      const auto [a, b] = grid.segment(*entry);
                                      const Vec2d  start = to_real(a), v = to_real(b) - start;
                                      const double l2 = v.squaredNorm();
                                      const double t = l2 == 0. ? 0. : (c - start).dot(v) / l2;
                                      Point  nearest;
                                      double d2;
                                      if (l2 == 0. || t <= 0.) {
                                          nearest = a;
                                          d2 = (c - start).squaredNorm();
                                      } else if (t >= 1.) {
                                          nearest = b;
                                          d2 = (c - to_real(b)).squaredNorm();
                                      } else {
                                          const Vec2d foot = start + t * v;
                                          nearest = Point(coord_t(foot.x()), coord_t(foot.y()));
                                          d2 = (c - foot).squaredNorm();
                                      }
                                      if (d2 <= squared_radius) {
                                          lines.push_back({ entry->first, entry->second, nearest });
                                          accepted.insert(*entry);
                                      }
                                  }
                                  return true;
                              });
    auto key = [&center](const NearbyLine &l) {
        const double dx = double(int64_t(l.nearest.x) - int64_t(center.x)), dy = double(int64_t(l.nearest.y) - int64_t(center.y));
        return dx * dx + dy * dy;
    };
    std::sort(lines.begin(), lines.end(), [&key](const NearbyLine &a, const NearbyLine &b) { return key(a) < key(b); });
    return lines;
}

std::vector<BoundaryCrossing> snap_crossings_to_nearby_lines(const std::vector<BoundaryCrossing> &crossings, const TravelBoundary &boundary,
                                                             const Point &start, const Point &end, double radius)
{
    const std::vector<NearbyLine> at_start = nearby_boundary_lines(boundary.grid, start, radius);
    const std::vector<NearbyLine> at_end   = nearby_boundary_lines(boundary.grid, end, radius);
    // Both ends near one polygon: walk along it between the two nearest edge points.
    if (!at_start.empty() && !at_end.empty())
        for (const NearbyLine &z : at_end) {
            auto a = std::find_if(at_start.begin(), at_start.end(), [&z](const NearbyLine &l) { return l.polygon == z.polygon; });
            if (a != at_start.end())
                return { crossing_of(boundary, *a), crossing_of(boundary, z) };
        }
    std::vector<BoundaryCrossing> out = crossings;
    if (!out.empty() && !at_start.empty())
        snap_end(out, boundary, at_start, start, radius, true);
    if (!out.empty() && !at_end.empty())
        snap_end(out, boundary, at_end, end, radius, false);
    return out;
}

WalkDirection shorter_walk_direction(const TravelBoundary &boundary, const BoundaryCrossing &from, const BoundaryCrossing &to,
                                     float perimeter)
{
    const Polygon &polygon = boundary.polygons[from.polygon];
    const float a1 = from.arc_position, a2 = to.arc_position;
    const float forward  = a1 <= a2 ? a2 - a1 : a2 + perimeter - a1;
    const float backward = a1 <= a2 ? a1 + perimeter - a2 : a1 - a2;
    const Point &from_start = polygon.points[from.edge], &from_end = polygon.points[next_index(polygon, from.edge)];
    const Point &to_start = polygon.points[to.edge], &to_end = polygon.points[next_index(polygon, to.edge)];
    const float forward_trimmed  = forward - float_distance(from_start, from.point) - float_distance(to.point, to_end);
    const float backward_trimmed = backward - float_distance(from_end, from.point) - float_distance(to.point, to_start);
    return forward_trimmed < backward_trimmed ? WalkDirection::Forward : WalkDirection::Backward;
}

std::vector<RoutePoint> shortcut_route(const TravelBoundary &boundary, const std::vector<RoutePoint> &route)
{
    std::vector<RoutePoint> out;
    if (route.empty())
        return out;
    out.push_back(route.front());
    for (size_t i = 1; i < route.size(); ++i) {
        const Point reference = route[i - 1].point;
        size_t candidate = i;
        if (!route[i].keep)
            for (size_t j = i + 1; j < route.size() && !route[j].keep; ++j)
                if (route[j].point == reference || !crosses_any_edge(boundary.grid, reference, route[j].point))
                    candidate = j;
        out.push_back(route[candidate]);
        i = candidate;
    }
    return out;
}

size_t route_travel(const TravelBoundary &boundary, const Point &start, const Point &end, double snap_radius, std::vector<RoutePoint> &out)
{
    std::vector<BoundaryCrossing>       crossings;
    std::set<std::pair<size_t, size_t>> recorded;
    const Line travel(start, end);
    boundary.grid.for_each_cell_on_segment(start, end, [&](size_t row, size_t col) {
        const auto [first, last] = boundary.grid.cell_data_range(row, col);
        for (const EdgeGrid::Grid::CellEntry *entry = first; entry != last; ++entry) {
            const auto [u, v] = boundary.grid.segment(*entry);
            Point point;
            if (travel.intersection(Line(u, v), &point) && recorded.insert(*entry).second)
                crossings.push_back({ entry->first, entry->second, point, 0.f, false });
        }
        return true;
    });
    for (BoundaryCrossing &c : crossings)
        c.arc_position = boundary.arc_lengths[c.polygon][c.edge] + float_distance(boundary.polygons[c.polygon].points[c.edge], c.point);
    const Vec2d direction = to_real(end) - to_real(start);
    std::sort(crossings.begin(), crossings.end(), [&direction](const BoundaryCrossing &a, const BoundaryCrossing &b) {
        return (to_real(b.point) - to_real(a.point)).dot(direction) > 0.;
    });
    const std::vector<BoundaryCrossing> snapped = snap_crossings_to_nearby_lines(crossings, boundary, start, end, snap_radius);

    std::vector<RoutePoint> route{ { start, -1, false } };
    for (size_t i = 0; i < snapped.size(); ++i) {
        const BoundaryCrossing &entry = snapped[i];
        const Polygon &polygon = boundary.polygons[entry.polygon];
        const int32_t  polygon_index = int32_t(entry.polygon);
        route.push_back({ inset_point_on_edge(polygon, entry.edge, next_index(polygon, entry.edge), entry.point, inset_distance),
                          polygon_index, entry.keep });
        size_t exit = i;
        for (size_t j = snapped.size() - 1; j > i; --j)
            if (snapped[j].polygon == entry.polygon) {
                exit = j;
                break;
            }
        if (exit == i)
            continue;
        const BoundaryCrossing &leave = snapped[exit];
        const bool forward = shorter_walk_direction(boundary, entry, leave, boundary.arc_lengths[entry.polygon].back()) == WalkDirection::Forward;
        for (size_t f = entry.edge; f != leave.edge;) {
            if (forward)
                f = next_index(polygon, f);
            route.push_back({ moved(polygon.points[f], vertex_inward_normal(polygon, f), inset_distance), polygon_index, false });
            if (!forward)
                f = prev_index(polygon, f);
        }
        route.push_back({ inset_point_on_edge(polygon, leave.edge, next_index(polygon, leave.edge), leave.point, inset_distance),
                          polygon_index, leave.keep });
        i = exit;
    }
    route.push_back({ end, -1, false });
    if (!snapped.empty())
        route = shortcut_route(boundary, route);
    out.insert(out.end(), route.begin(), route.end());
    return snapped.size();
}

size_t route_inside_boundary(const TravelBoundary &boundary, const Point &start, const Point &end, double snap_radius, Polyline &out)
{
    std::vector<RoutePoint> route;
    const size_t crossings = route_travel(boundary, start, end, snap_radius, route);
    for (const RoutePoint &p : route)
        if (out.points.empty() || out.points.back() != p.point)
            out.points.push_back(p.point);
    return crossings;
}

} // namespace Zintra
