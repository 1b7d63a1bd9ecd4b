#include "fill/LineConnector.hpp"

#include "geometry/EdgeGrid.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace Zintra {

namespace {

constexpr double tiny = 100.;

struct Vec
{
    double x, y;
};
Vec diff(const Point &a, const Point &b) { return { double(a.x - b.x), double(a.y - b.y) }; }
double dot(const Vec &a, const Vec &b) { return a.x * b.x + a.y * b.y; }
double norm(const Vec &a) { return std::sqrt(dot(a, a)); }

// The t range of a + t (b - a), t in [0, 1], inside the circle; false when empty.
bool clip_circle(const Point &a, const Point &b, const Point &centre, double r, double &t0, double &t1)
{
    const Vec    d = diff(b, a), f = diff(a, centre);
    const double qa = dot(d, d), qb = 2. * dot(f, d), qc = dot(f, f) - r * r;
    const double disc = qb * qb - 4. * qa * qc;
    if (qa <= 0. || disc < 0.)
        return false;
    const double s = std::sqrt(disc);
    const double lo = (-qb - s) / (2. * qa), hi = (-qb + s) / (2. * qa);
    if (hi < 0. || lo > 1.)
        return false;
    t0 = std::clamp(lo, 0., 1.);
    t1 = std::clamp(hi, 0., 1.);
    return true;
}

// Liang-Barsky clipping of a + t (b - a) to the rectangle [0, len] x [-r, r] of frame (p, u).
bool clip_rectangle(const Point &a, const Point &b, const Point &p, const Vec &u, double len, double r, double &t0,
                    double &t1)
{
    const Vec    ap = diff(a, p), d = diff(b, a);
    const Vec    n{ -u.y, u.x };
    const double x0 = dot(ap, u), y0 = dot(ap, n), dx = dot(d, u), dy = dot(d, n);
    t0 = 0.;
    t1 = 1.;
    const auto clip = [&](double q, double w) {
        // Keeps q + t w >= 0.
        if (w == 0.)
            return q >= 0.;
        const double t = -q / w;
        if (w > 0.)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    return clip(x0, dx) && clip(len - x0, -dx) && clip(y0 + r, dy) && clip(r - y0, -dy);
}

Point interpolate(const Point &a, const Point &b, double t)
{
    return Point(coord_t(double(a.x) + t * double(b.x - a.x)), coord_t(double(a.y) + t * double(b.y - a.y)));
}

double segment_length(const std::vector<double> &params, size_t i) { return params[i + 1] - params[i]; }

// Walks the boundary by whole segments until length is covered (the last
// point interpolated) or index stop is reached.
double take_boundary_limited(Points &out, const Points &boundary, const std::vector<double> &params, size_t from,
                             size_t stop, double length, bool forward)
{
    const size_t n      = boundary.size();
    double       walked = 0.;
    for (size_t i = from;;) {
        const size_t j   = forward ? (i + 1) % n : (i + n - 1) % n;
        const double len = segment_length(params, forward ? i : j);
        if (walked + len >= length) {
            out.push_back(interpolate(boundary[i], boundary[j], len > 0. ? (length - walked) / len : 1.));
            return length;
        }
        walked += len;
        out.push_back(boundary[j]);
        if (j == stop)
            return walked;
        i = j;
    }
}

// The point at path length `length` from the start (or from the end when
// from_end) of the polyline: its segment and the fraction along it.
bool point_along(const Points &pts, double length, bool from_end, size_t &segment, double &fraction)
{
    double walked = 0.;
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        const size_t i   = from_end ? pts.size() - 2 - k : k;
        const double len = norm(diff(pts[i + 1], pts[i]));
        if (walked + len >= length && len > 0.) {
            const double t = (length - walked) / len;
            segment        = i;
            fraction       = from_end ? 1. - t : t;
            return true;
        }
        walked += len;
    }
    return false;
}

size_t find_root(std::vector<size_t> &parent, size_t i)
{
    size_t root = i;
    while (parent[root] != root)
        root = parent[root];
    while (parent[i] != root)
        i = std::exchange(parent[i], root);
    return root;
}

void consume_between(LineEndPoint *from, LineEndPoint *to)
{
    for (LineEndPoint *p = from->next; p != to; p = p->next) {
        p->consumed    = true;
        p->free_before = p->free_after = 0.;
        p->trimmed_before = p->trimmed_after = true;
    }
}

} // namespace

bool segment_in_capsule(const Point &a, const Point &b, const Point &p, const Point &q, double r, double &d0, double &d1)
{
    const double ab = norm(diff(b, a)), pq = norm(diff(q, p));
    const Point  mid_pq((p.x + q.x) / 2, (p.y + q.y) / 2);
    if (ab < tiny) {
        const Point m((a.x + b.x) / 2, (a.y + b.y) / 2);
        double      dist2;
        if (pq > tiny) {
            const Vec    d = diff(q, p);
            const double t = std::clamp(dot(diff(m, p), d) / dot(d, d), 0., 1.);
            const Vec    e{ double(m.x) - (double(p.x) + t * d.x), double(m.y) - (double(p.y) + t * d.y) };
            dist2 = dot(e, e);
        } else
            dist2 = dot(diff(m, mid_pq), diff(m, mid_pq));
        d0 = 0.;
        d1 = ab;
        return dist2 < r * r;
    }
    double t_min = 2., t_max = -1., t0, t1;
    const auto keep = [&](bool hit) {
        if (hit) {
            t_min = std::min(t_min, t0);
            t_max = std::max(t_max, t1);
        }
    };
    if (pq > tiny) {
        const Vec d = diff(q, p);
        keep(clip_circle(a, b, p, r, t0, t1));
        keep(clip_circle(a, b, q, r, t0, t1));
        keep(clip_rectangle(a, b, p, Vec{ d.x / pq, d.y / pq }, pq, r, t0, t1));
    } else
        keep(clip_circle(a, b, mid_pq, r, t0, t1));
    if (t_min > t_max)
        return false;
    d0 = t_min * ab;
    d1 = t_max * ab;
    return true;
}

void take_boundary_forward(Points &out, const Points &boundary, size_t from, size_t to)
{
    const size_t n = boundary.size();
    for (size_t i = from; i != to;) {
        i = (i + 1) % n;
        out.push_back(boundary[i]);
    }
}

void take_boundary_backward(Points &out, const Points &boundary, size_t from, size_t to)
{
    const size_t n = boundary.size();
    for (size_t i = from; i != to;) {
        i = (i + n - 1) % n;
        out.push_back(boundary[i]);
    }
}

double take_boundary_forward_limited(Points &out, const Points &boundary, const std::vector<double> &params,
                                     size_t from, size_t stop, double length)
{
    return take_boundary_limited(out, boundary, params, from, stop, length, true);
}

double take_boundary_backward_limited(Points &out, const Points &boundary, const std::vector<double> &params,
                                      size_t from, size_t stop, double length)
{
    return take_boundary_limited(out, boundary, params, from, stop, length, false);
}

BoundaryGraph BoundaryGraph::build(const Polylines &lines, const std::vector<const Polygon *> &polygons,
                                   const BoundingBox &box, double spacing)
{
    BoundaryGraph graph;
    graph.boundary.resize(polygons.size());
    graph.boundary_params.resize(polygons.size());
    graph.end_points.resize(2 * lines.size());

    // The grid skips empty polygons, so its contour indices map back through this list.
    std::vector<const Polygon *> indexed;
    std::vector<size_t>          polygon_of;
    for (size_t k = 0; k < polygons.size(); ++k)
        if (!polygons[k]->points.empty()) {
            indexed.push_back(polygons[k]);
            polygon_of.push_back(k);
        }
    EdgeGrid::Grid grid;
    BoundingBox    grid_box = box;
    grid_box.offset(tiny);
    grid.set_bbox(grid_box);
    grid.create(indexed, scaled(10.));

    // (polygon, segment, position along it, end point)
    std::vector<std::tuple<size_t, size_t, double, size_t>> records;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].points.empty())
            continue;
        for (const size_t e : { 2 * i, 2 * i + 1 }) {
            const Point &pt = e % 2 == 0 ? lines[i].points.front() : lines[i].points.back();
            const auto   closest = grid.closest_edge_point(pt, coord_t(tiny));
            if (closest.valid())
                records.emplace_back(polygon_of[closest.contour_idx], closest.start_point_idx, closest.t, e);
        }
    }
    std::sort(records.begin(), records.end());

    size_t r = 0;
    for (size_t k = 0; k < polygons.size(); ++k) {
        Points       &out = graph.boundary[k];
        const Points &pts = polygons[k]->points;
        LineEndPoint *first = nullptr, *last = nullptr;
        for (size_t j = 0; j < pts.size(); ++j) {
            if (out.empty() || out.back() != pts[j])
                out.push_back(pts[j]);
            for (; r < records.size() && std::get<0>(records[r]) == k && std::get<1>(records[r]) == j; ++r) {
                const size_t  e   = std::get<3>(records[r]);
                LineEndPoint &end = graph.end_points[e];
                const Polyline &line = lines[e / 2];
                const Point  &p   = e % 2 == 0 ? line.points.front() : line.points.back();
                if (j + 1 == pts.size() && p == out.front())
                    end.point = 0;
                else {
                    if (out.back() != p)
                        out.push_back(p);
                    end.point = out.size() - 1;
                }
                end.contour = k;
                if (last) {
                    last->next = &end;
                    end.prev   = last;
                } else
                    first = &end;
                last = &end;
            }
        }
        // Records of a segment index past the polygon's points cannot occur; skip any of this polygon left.
        while (r < records.size() && std::get<0>(records[r]) == k)
            ++r;
        std::vector<double> &params = graph.boundary_params[k];
        params.assign(out.size() + 1, 0.);
        for (size_t j = 1; j <= out.size(); ++j)
            params[j] = params[j - 1] + norm(diff(out[j % out.size()], out[j - 1]));
        if (first) {
            last->next  = first;
            first->prev = last;
        }
    }
    for (LineEndPoint &end : graph.end_points) {
        if (!end.on_boundary())
            continue;
        end.position = graph.boundary_params[end.contour][end.point];
    }
    for (LineEndPoint &end : graph.end_points) {
        if (!end.on_boundary())
            continue;
        if (end.next == &end)
            end.free_before = end.free_after = graph.perimeter(end.contour);
        else {
            end.free_before = graph.forward_distance(end.contour, end.prev->position, end.position);
            end.free_after  = graph.forward_distance(end.contour, end.position, end.next->position);
        }
    }
    const double s = spacing / mm_per_unit;
    graph.mark_near_lines(lines, box, 1.7 * s, 0.8 * s);
    return graph;
}

void BoundaryGraph::mark_near_lines(const Polylines &lines, const BoundingBox &box, double reach, double radius)
{
    // The ends of each polygon in order of position.
    std::vector<std::vector<LineEndPoint *>> ends(boundary.size());
    for (LineEndPoint &end : end_points)
        if (end.on_boundary())
            ends[end.contour].push_back(&end);
    for (auto &list : ends)
        std::stable_sort(list.begin(), list.end(),
                         [](const LineEndPoint *a, const LineEndPoint *b) { return a->position < b->position; });

    std::vector<Points> chains;
    std::vector<size_t> polygon_of;
    for (size_t k = 0; k < boundary.size(); ++k)
        if (!boundary[k].empty()) {
            chains.push_back(boundary[k]);
            polygon_of.push_back(k);
        }
    EdgeGrid::Grid grid;
    BoundingBox    grid_box = box;
    grid_box.offset(radius * 1.43);
    grid.set_bbox(grid_box);
    grid.create(chains, coord_t(std::max(reach, radius) + scaled(10.)), false);

    const auto take = [&](size_t k, double lo, double hi) {
        const auto  &list = ends[k];
        const auto   at_least = std::lower_bound(list.begin(), list.end(), lo,
                                                 [](const LineEndPoint *e, double v) { return e->position < v; });
        size_t       i_lo     = size_t(at_least - list.begin());
        if (i_lo == list.size() || list[i_lo]->position != lo)
            i_lo = (i_lo + list.size() - 1) % list.size();
        const auto above = std::upper_bound(list.begin(), list.end(), hi,
                                            [](double v, const LineEndPoint *e) { return v < e->position; });
        LineEndPoint *e_lo = list[i_lo];
        LineEndPoint *e_hi = above == list.end() ? list.front() : *above;
        consume_between(e_lo, e_hi);
        const double after = forward_distance(k, e_lo->position, lo);
        if (after < e_lo->free_after) {
            e_lo->free_after    = after;
            e_lo->trimmed_after = true;
        }
        const double before = forward_distance(k, hi, e_hi->position);
        if (before < e_hi->free_before) {
            e_hi->free_before    = before;
            e_hi->trimmed_before = true;
        }
    };

    for (const Polyline &line : lines) {
        const Points &pts = line.points;
        size_t        s0, s1;
        double        f0, f1;
        if (pts.size() < 2 || !point_along(pts, reach, false, s0, f0) || !point_along(pts, reach, true, s1, f1))
            continue;
        if (!(s0 < s1 || (s0 == s1 && f0 < f1)))
            continue;
        const Point start = interpolate(pts[s0], pts[s0 + 1], f0), end = interpolate(pts[s1], pts[s1 + 1], f1);
        for (size_t seg = s0; seg <= s1; ++seg) {
            const Point  a   = seg == s0 ? start : pts[seg];
            const Point  b   = seg == s1 ? end : pts[seg + 1];
            const double len = norm(diff(b, a));
            if (len <= 0.)
                continue;
            const Vec   t{ radius * double(b.x - a.x) / len, radius * double(b.y - a.y) / len };
            const Vec   n{ -t.y, t.x };
            const coord_t grow = coord_t(radius + tiny);
            const Point   piece_lo(std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow);
            const Point   piece_hi(std::max(a.x, b.x) + grow, std::max(a.y, b.y) + grow);
            const auto visit_cell = [&](size_t row, size_t col) {
                const auto [first, last] = grid.cell_data_range(row, col);
                for (const auto *entry = first; entry != last; ++entry) {
                    const size_t k = polygon_of[entry->first];
                    if (ends[k].empty())
                        continue;
                    const auto [sa, sb] = grid.segment(*entry);
                    if (std::max(sa.x, sb.x) < piece_lo.x || std::min(sa.x, sb.x) > piece_hi.x ||
                        std::max(sa.y, sb.y) < piece_lo.y || std::min(sa.y, sb.y) > piece_hi.y)
                        continue;
                    double d0, d1;
                    if (!segment_in_capsule(sa, sb, a, b, radius, d0, d1))
                        continue;
                    const size_t j  = entry->second;
                    const double p0 = boundary_params[k][j], p1 = boundary_params[k][j + 1];
                    take(k, std::min(p0 + d0, p1), std::min(p0 + d1, p1));
                }
                return true;
            };
            const auto shifted = [](const Point &p, double dx, double dy) {
                return Point(coord_t(double(p.x) + dx), coord_t(double(p.y) + dy));
            };
            grid.for_each_cell_on_segment(shifted(a, -t.x - n.x, -t.y - n.y), shifted(b, t.x - n.x, t.y - n.y),
                                          visit_cell);
            grid.for_each_cell_on_segment(shifted(a, -t.x + n.x, -t.y + n.y), shifted(b, t.x + n.x, t.y + n.y),
                                          visit_cell);
        }
    }
}

void Fill::join_along_boundary(Polyline &line, Polyline &&other, const Points &boundary, LineEndPoint &e1,
                               LineEndPoint &e2, bool backwards)
{
    if (line.points.front() == boundary[e1.point])
        line.reverse();
    if (other.points.back() == boundary[e2.point])
        other.reverse();
    if (backwards)
        take_boundary_backward(line.points, boundary, e1.point, e2.point);
    else
        take_boundary_forward(line.points, boundary, e1.point, e2.point);
    line.points.insert(line.points.end(), other.points.begin() + 1, other.points.end());
    other.points.clear();
    LineEndPoint &earlier = backwards ? e2 : e1;
    LineEndPoint &later   = backwards ? e1 : e2;
    consume_between(&earlier, &later);
    earlier.free_after    = 0.;
    earlier.trimmed_after = earlier.consumed = true;
    later.free_before     = 0.;
    later.trimmed_before = later.consumed = true;
}

void Fill::anchor_along_boundary(Polyline &line, const Points &boundary, const std::vector<double> &params,
                                 LineEndPoint &e, LineEndPoint &e_limit, bool backwards, double length_limit,
                                 double margin)
{
    double &free = backwards ? e.free_before : e.free_after;
    if (e.consumed || !(free > tiny))
        return;
    const bool in_front = line.points.front() == boundary[e.point];
    Points     kept;
    if (in_front)
        kept = std::exchange(line.points, Points{});
    const auto walk = [&](double length, size_t stop) {
        if (backwards)
            take_boundary_backward_limited(line.points, boundary, params, e.point, stop, length);
        else
            take_boundary_forward_limited(line.points, boundary, params, e.point, stop, length);
    };
    e.consumed             = true;
    const double perimeter = params.back();
    if (&e_limit == &e) {
        const double length = std::min(free, std::max(0., std::min(length_limit, perimeter - margin)));
        e.free_before = e.free_after = 0.;
        e.trimmed_before = e.trimmed_after = true;
        if (length > tiny)
            walk(length, e.point);
    } else {
        const double t = backwards ? std::fmod(e.position - e_limit.position + perimeter, perimeter)
                                   : std::fmod(e_limit.position - e.position + perimeter, perimeter);
        const double length = std::max(0., std::min({ free, length_limit, t - margin }));
        free = 0.;
        (backwards ? e.trimmed_before : e.trimmed_after) = true;
        if (length > tiny) {
            double &facing = backwards ? e_limit.free_after : e_limit.free_before;
            if (t - length < facing) {
                facing                                                   = t - length;
                (backwards ? e_limit.trimmed_after : e_limit.trimmed_before) = true;
            }
            walk(length, e_limit.point);
        }
    }
    if (in_front) {
        std::reverse(line.points.begin(), line.points.end());
        line.points.insert(line.points.end(), kept.begin(), kept.end());
    }
}

void Fill::connect_lines(Polylines &&lines, const ExPolygon &boundary, Polylines &out, double spacing,
                         const FillParams &params)
{
    std::vector<const Polygon *> polygons{ &boundary.contour };
    for (const Polygon &hole : boundary.holes)
        polygons.push_back(&hole);
    connect_lines(std::move(lines), polygons, BoundingBox(boundary.contour.points), out, spacing, params);
}

void Fill::connect_lines(Polylines &&lines, const Polygons &boundary, const BoundingBox &box, Polylines &out,
                         double spacing, const FillParams &params)
{
    std::vector<const Polygon *> polygons;
    for (const Polygon &polygon : boundary)
        polygons.push_back(&polygon);
    connect_lines(std::move(lines), polygons, box, out, spacing, params);
}

void Fill::connect_lines(Polylines &&lines, const std::vector<const Polygon *> &boundary, const BoundingBox &box,
                         Polylines &out, double spacing, const FillParams &params)
{
    BoundaryGraph       graph = BoundaryGraph::build(lines, boundary, box, spacing);
    const double        A     = double(params.infill_anchor) / mm_per_unit;
    const double        M     = double(params.infill_anchor_max) / mm_per_unit;
    const double        h     = spacing / mm_per_unit * 0.5;
    std::vector<size_t> parent(lines.size());
    std::iota(parent.begin(), parent.end(), size_t(0));
    auto &ends = graph.end_points;

    // Joins the root paths of the two ends into the smaller root's slot.
    const auto join = [&](LineEndPoint &e1, LineEndPoint &e2, bool backwards) {
        const size_t r1 = find_root(parent, graph.line_of(e1)), r2 = find_root(parent, graph.line_of(e2));
        join_along_boundary(lines[r1], std::move(lines[r2]), graph.boundary[e1.contour], e1, e2, backwards);
        if (r2 < r1)
            std::swap(lines[r1], lines[r2]);
        parent[std::max(r1, r2)] = std::min(r1, r2);
    };
    const auto anchor = [&](LineEndPoint &e, LineEndPoint &limit, bool backwards) {
        anchor_along_boundary(lines[find_root(parent, graph.line_of(e))], graph.boundary[e.contour],
                              graph.boundary_params[e.contour], e, limit, backwards, A, h);
    };

    if (!params.skip_sorted_links) {
        std::vector<std::pair<double, LineEndPoint *>> gaps;
        for (LineEndPoint &e : ends)
            if (e.on_boundary() && e.next != &e && !e.consumed && !e.next->consumed && !e.trimmed_after &&
                !e.next->trimmed_before)
                gaps.emplace_back(graph.forward_distance(e.contour, e.position, e.next->position), &e);
        std::stable_sort(gaps.begin(), gaps.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &[gap, e] : gaps) {
            LineEndPoint &e2 = *e->next;
            if (e->consumed || e2.consumed)
                continue;
            if (find_root(parent, graph.line_of(*e)) == find_root(parent, graph.line_of(e2)))
                continue;
            if (gap < M)
                join(*e, e2, false);
            else if (A > tiny) {
                anchor(*e, e2, false);
                anchor(e2, *e, true);
            }
        }
    }

    for (LineEndPoint &e : ends) {
        if (!e.on_boundary() || e.consumed)
            continue;
        const bool   has_before = e.prev != &e && !e.prev->consumed && !e.trimmed_before && !e.prev->trimmed_after;
        const bool   has_after  = e.next != &e && !e.next->consumed && !e.trimmed_after && !e.next->trimmed_before;
        const double before     = has_before ? graph.forward_distance(e.contour, e.prev->position, e.position) : 0.;
        const double after      = has_after ? graph.forward_distance(e.contour, e.position, e.next->position) : 0.;
        std::vector<std::pair<double, bool>> tries; // (gap, towards prev)
        if (has_before)
            tries.emplace_back(before, true);
        if (has_after)
            tries.emplace_back(after, false);
        if (tries.size() == 2 && after < before)
            std::swap(tries[0], tries[1]);
        bool joined = false;
        for (const auto &[gap, towards_prev] : tries) {
            if (gap > M)
                break;
            LineEndPoint &n = towards_prev ? *e.prev : *e.next;
            if (find_root(parent, graph.line_of(n)) != find_root(parent, graph.line_of(e))) {
                join(e, n, towards_prev);
                joined = true;
                break;
            }
        }
        if (!joined && A > tiny && std::max(e.free_before, e.free_after) > tiny) {
            if (e.free_before > e.free_after)
                anchor(e, *e.prev, true);
            else
                anchor(e, *e.next, false);
        }
    }

    size_t kept = 0;
    for (const Polyline &line : lines)
        kept += line.points.empty() ? 0 : 1;
    out.reserve(out.size() + kept);
    for (Polyline &line : lines)
        if (!line.points.empty())
            out.push_back(std::move(line));
}

} // namespace Zintra
