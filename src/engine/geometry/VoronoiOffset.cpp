#include "geometry/VoronoiOffset.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Zintra::Geometry {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

Vec2d to_vec(const VoronoiVertex &v) { return Vec2d(v.x(), v.y()); }
Vec2d point_of(const Lines &lines, const VoronoiCell &cell) { return cell_point(lines, cell).to_vec2d(); }
double cross2(const Vec2d &a, const Vec2d &b) { return a.x() * b.y() - a.y() * b.x(); }
Vec2d perp(const Vec2d &v) { return Vec2d(-v.y(), v.x()); }

// Foot of p on the supporting line of the segment; a for a zero-length segment.
Vec2d foot_on_line(const Line &segment, const Vec2d &p)
{
    const Vec2d a = segment.a.to_vec2d(), d = (segment.b - segment.a).to_vec2d();
    const double l2 = d.squaredNorm();
    return l2 == 0. ? a : Vec2d(a + d * ((p - a).dot(d) / l2));
}

ClippedEdge nothing_kept() { return { Vec2d(nan, nan), Vec2d(nan, nan) }; }

// Edge point list entries: a point, undecided (NaN, 0) or decided without a point (NaN, 1).
struct EdgePoints
{
    std::vector<Vec2d> entries;
    const VoronoiDiagram::edge_container_type &edges;

    size_t index(const VoronoiEdge &e) const { return size_t(&e - edges.data()); }
    Vec2d &at(const VoronoiEdge &e) { return entries[index(e)]; }
    void   decide(const VoronoiEdge &e) { at(e) = Vec2d(nan, 1.); }
    bool   settled(const VoronoiEdge &e) { return !std::isnan(at(e).x()) || at(e).y() == 1.; }
};

} // namespace

double squared_distance(const Point &a, const Vec2d &b) { return (a.to_vec2d() - b).squaredNorm(); }

double source_distance(const Lines &lines, const VoronoiCell &cell, const Vec2d &point)
{
    if (cell.contains_point())
        return (point - point_of(lines, cell)).norm();
    return (point - foot_on_line(lines[cell.source_index()], point)).norm();
}

std::vector<double> vertex_signed_distances(const VoronoiDiagram &diagram, const Lines &lines)
{
    std::vector<double> out;
    out.reserve(diagram.vertices().size());
    for (const VoronoiVertex &v : diagram.vertices()) {
        const VoronoiSide side = side_of(v);
        const VoronoiEdge *start = v.incident_edge();
        if (side == VoronoiSide::contour || start == nullptr) {
            out.push_back(0.);
            continue;
        }
        const VoronoiEdge *e = start;
        const VoronoiCell *point_cell = nullptr;
        do {
            if (e->cell()->contains_point()) {
                point_cell = e->cell();
                break;
            }
            e = e->rot_next();
        } while (e != start);
        const double d = source_distance(lines, point_cell ? *point_cell : *start->cell(), to_vec(v));
        out.push_back(side == VoronoiSide::inside ? -d : d);
    }
    return out;
}

std::vector<Vec2d> edge_offset_points(const VoronoiDiagram &diagram, const Lines &lines, const std::vector<double> &distances,
                                      double offset)
{
    const auto &vertices = diagram.vertices();
    EdgePoints  pts{ std::vector<Vec2d>(diagram.edges().size(), Vec2d(nan, 0.)), diagram.edges() };
    auto distance_of = [&](const VoronoiVertex *v) { return distances[size_t(v - vertices.data())]; };
    const double r = std::abs(offset);

    for (const VoronoiEdge &e : diagram.edges()) {
        const VoronoiEdge &t = *e.twin();
        if (pts.settled(e) || e.vertex0() == nullptr)
            continue;
        const Vec2d start = to_vec(*e.vertex0());
        double d0 = distance_of(e.vertex0());
        double d1 = e.vertex1() ? distance_of(e.vertex1()) : std::numeric_limits<double>::max();
        if (offset < 0.) {
            d0 = -d0;
            d1 = -d1;
        }
        const double lo = std::min(d0, d1), hi = std::max(d0, d1);
        if (r >= hi)
            continue;
        const VoronoiCell &ec = *e.cell(), &tc = *t.cell();
        const bool both_points = ec.contains_point() && tc.contains_point();

        if (e.vertex1() == nullptr) {
            if (r > lo) {
                if (both_points) {
                    const Vec2d P = point_of(lines, ec), Q = point_of(lines, tc);
                    const Vec2d D = 2. * r * Vec2d(P.y() - Q.y(), Q.x() - P.x());
                    pts.at(e) = start + circle_ray_parameter(P, r, start, D) * D;
                } else {
                    const Vec2d P = point_of(lines, ec.contains_point() ? ec : tc);
                    const Line &S = lines[(ec.contains_segment() ? ec : tc).source_index()];
                    Vec2d n((S.b.y - S.a.y), (S.a.x - S.b.x));
                    if (const double len = n.norm(); len > 0.)
                        n /= len;
                    pts.at(e) = P + r * n;
                }
            } else if (r == lo) {
                pts.at(e) = start;
            }
            pts.decide(t);
            continue;
        }

        const Vec2d end = to_vec(*e.vertex1());
        std::optional<Vec2d> single;
        const bool both_segments = ec.contains_segment() && tc.contains_segment();
        if (both_segments && (lo == hi || r < lo)) {
            pts.decide(e);
            pts.decide(t);
            continue;
        }
        if (!both_segments && e.is_primary()) {
            const VoronoiCell &pc = ec.contains_point() ? ec : tc;
            const Vec2d P = point_of(lines, pc);
            const Line *S = both_points ? nullptr : &lines[(ec.contains_segment() ? ec : tc).source_index()];
            const Vec2d Q = both_points ? point_of(lines, tc) : Vec2d(nan, nan);
            const Vec2d u = both_points ? Vec2d(P.y() - Q.y(), Q.x() - P.x()) : Vec2d((S->b - S->a).to_vec2d());
            const double q0 = u.dot(start - P), q1 = u.dot(end - P);
            int k = 1;
            if (r < lo) {
                const double m = both_points ? 0.5 * (P - Q).norm() : 0.5 * (P - foot_on_line(*S, P)).norm();
                if (q0 * q1 > 0. || r < m) {
                    pts.decide(e);
                    pts.decide(t);
                    continue;
                }
                k = r > m ? 2 : 1;
            }
            Vec2d X1, X2;
            const int n = both_points ? circles_through_two_points(P, Q, r, X1, X2) : circles_through_point_touching_line(*S, P, r, X1, X2);
            if (k == 2) {
                if (n == 2) {
                    if ((q1 - q0) * (u.dot(X2) - u.dot(X1)) < 0.)
                        std::swap(X1, X2);
                    pts.at(e) = X2;
                    pts.at(t) = X1;
                    continue;
                }
                if (n == 0) {
                    pts.decide(e);
                    pts.decide(t);
                    continue;
                }
                single = X1;
            } else if (n == 0) {
                single = lo == d0 ? start : end;
            } else if (n == 1) {
                single = X1;
            } else {
                const double qf = hi == d0 ? q0 : q1;
                const bool first_larger = u.dot(X1) > u.dot(X2);
                single = (qf > 0.) == first_larger ? X1 : X2;
            }
        }
        if (!single) {
            const Vec2d &nearer = lo == d0 ? start : end, &farther = lo == d0 ? end : start;
            const double M = std::clamp((r - lo) / (hi - lo), 0., 1.);
            single = nearer + M * (farther - nearer);
        }
        if (d0 <= d1) {
            pts.at(e) = *single;
            pts.decide(t);
        } else {
            pts.at(t) = *single;
            pts.decide(e);
        }
    }
    return pts.entries;
}

Polygons trace_offset_curves(const VoronoiDiagram &diagram, const Lines &lines, const std::vector<double> &distances,
                             double offset, double error)
{
    std::vector<Vec2d> pts = edge_offset_points(diagram, lines, distances, offset);
    const auto &edges = diagram.edges();
    const double r = std::abs(offset);
    // Half the angle of an arc whose chord deviates from it by error; no chords
    // are inserted without a usable error.
    const double alpha = r > 0. && error > 0. ? std::acos(std::clamp((r - error) / r, -1., 1.)) : 0.;
    const double g = std::cos(2. * alpha);
    auto index = [&edges](const VoronoiEdge *e) { return size_t(e - edges.data()); };
    auto to_point = [](const Vec2d &v) { return Point(coord_t(v.x()), coord_t(v.y())); };

    Polygons out;
    for (size_t h = 0; h < edges.size(); ++h) {
        if (std::isnan(pts[h].x()))
            continue;
        Points poly{ to_point(pts[h]) };
        Vec2d current = pts[h];
        const VoronoiEdge *u = &edges[h];
        bool closed = false;
        // Every step takes one point away, so the walk ends.
        for (size_t steps = 0; steps <= edges.size(); ++steps) {
            const VoronoiEdge *w = u->next();
            while (w != u && std::isnan(pts[index(w->twin())].x()))
                w = w->next();
            if (w == u)
                break;
            Vec2d &slot = pts[index(w->twin())];
            const Vec2d taken = slot;
            slot.x() = nan;
            if (u->cell()->contains_point() && alpha > 0.) {
                const Vec2d C = point_of(lines, *u->cell());
                const Vec2d v = current - C, w2 = taken - C;
                const double lengths = v.norm() * w2.norm(), dot = v.dot(w2);
                if (lengths * g > dot) {
                    const double theta = std::acos(std::clamp(dot / lengths, -1., 1.));
                    const int    N     = int(std::ceil(theta / (2. * alpha)));
                    const double step  = (cross2(v, w2) > 0. ? 1. : -1.) * theta / N;
                    for (int i = 1; i < N; ++i) {
                        const double a = step * i;
                        poly.push_back(to_point(C + Vec2d(v.x() * std::cos(a) - v.y() * std::sin(a), v.x() * std::sin(a) + v.y() * std::cos(a))));
                    }
                }
            }
            if (const Point p = to_point(taken); p != poly.back())
                poly.push_back(p);
            current = taken;
            u = w->twin();
            if (index(u) == h) {
                closed = true;
                break;
            }
        }
        // A curve that finds no way out of a cell is dropped.
        if (!closed)
            continue;
        while (poly.size() > 1 && poly.back() == poly.front())
            poly.pop_back();
        if (poly.size() >= 3)
            out.emplace_back(std::move(poly));
    }
    return out;
}

Polygons voronoi_offset(VoronoiDiagram &diagram, const Lines &lines, double offset, double error)
{
    classify_sides(diagram, lines);
    return trace_offset_curves(diagram, lines, vertex_signed_distances(diagram, lines), offset, error);
}

std::vector<Vec2d> skeleton_edges_by_angle(const VoronoiDiagram &diagram, const Lines &lines, double angle)
{
    const auto &edges = diagram.edges();
    std::vector<Vec2d> out(edges.size(), Vec2d(nan, nan));
    const double c = std::cos(angle), t = std::tan(angle / 2.);
    for (size_t i = 0; i < edges.size(); ++i) {
        const VoronoiEdge &e = edges[i], &tw = *e.twin();
        const size_t ti = size_t(&tw - edges.data());
        if (!e.is_primary() || e.vertex0() == nullptr || e.vertex1() == nullptr || ti < i ||
            (side_of(e) != VoronoiSide::inside && side_of(tw) != VoronoiSide::inside))
            continue;
        const VoronoiCell &ec = *e.cell(), &tc = *tw.cell();
        const Vec2d start = to_vec(*e.vertex0()), end = to_vec(*e.vertex1());
        ClippedEdge kept = nothing_kept();
        if (ec.contains_segment() && tc.contains_segment()) {
            const Vec2d d1 = lines[ec.source_index()].vector().to_vec2d(), d2 = lines[tc.source_index()].vector().to_vec2d();
            const double dot = d1.dot(d2);
            if (dot < 0. && c < -dot / (d1.norm() * d2.norm()))
                kept = { start, end };
        } else if (ec.contains_point() && tc.contains_point()) {
            kept = clip_point_bisector(point_of(lines, ec), point_of(lines, tc), start, end, t);
        } else {
            const VoronoiCell &pc = ec.contains_point() ? ec : tc, &sc = ec.contains_point() ? tc : ec;
            kept = clip_point_parabola(point_of(lines, pc), lines[sc.source_index()], start, end, t);
        }
        out[i]  = kept.first;
        out[ti] = kept.second;
    }
    return out;
}

double circle_ray_parameter(const Vec2d &centre, double radius, const Vec2d &origin, const Vec2d &direction)
{
    const double a = direction.squaredNorm();
    if (a == 0.)
        return 0.;
    const Vec2d  f = origin - centre;
    const double b = 2. * f.dot(direction), cc = f.squaredNorm() - radius * radius;
    const double disc = b * b - 4. * a * cc;
    if (disc <= 0.)
        return std::clamp(-b / (2. * a), 0., 1.);
    const double root = std::sqrt(disc);
    const double s1 = (-b - root) / (2. * a), s2 = (-b + root) / (2. * a);
    if (s2 < 0.)
        return 0.;
    if (s1 > 1.)
        return 1.;
    return s1 > 0. ? s1 : s2;
}

int circles_through_two_points(const Vec2d &p, const Vec2d &q, double radius, Vec2d &first, Vec2d &second)
{
    const Vec2d  d  = q - p;
    const double l2 = d.squaredNorm(), r2x4 = 4. * radius * radius;
    const Vec2d  m  = 0.5 * (p + q);
    if (r2x4 < l2)
        return 0;
    if (r2x4 == l2) {
        first = m;
        return 1;
    }
    const Vec2d off = perp(d) * std::sqrt((r2x4 - l2) / (4. * l2));
    first  = m - off;
    second = m + off;
    return 2;
}

int circles_through_point_touching_line(const Line &segment, const Vec2d &point, double radius, Vec2d &first, Vec2d &second)
{
    const Vec2d  a = segment.a.to_vec2d(), ab = (segment.b - segment.a).to_vec2d();
    const double length = ab.norm();
    if (length == 0.)
        return 0;
    const double g_signed = cross2(ab, a - point);
    const double g        = std::abs(g_signed);
    const double product  = (2. * length * radius - g) * g;
    if (product < 0.)
        return 0;
    const Vec2d d = ab / length;
    // Normal toward the point's side of the line.
    Vec2d n = perp(d);
    if (n.dot(point - a) < 0.)
        n = -n;
    const double h = g / length;
    const Vec2d  base = point + (radius - h) * n;
    if (product == 0.) {
        first = base;
        return 1;
    }
    const double x = std::sqrt(h * (2. * radius - h));
    first  = base - x * d;
    second = base + x * d;
    return 2;
}

ClippedEdge clip_point_bisector(const Vec2d &p, const Vec2d &q, const Vec2d &start, const Vec2d &end, double t)
{
    Vec2d h = perp(q - p).normalized();
    const Vec2d  m = 0.5 * (p + q);
    const double l = (q - p).norm() * t / 2.;
    double a = (start - m).dot(h), b = (end - m).dot(h);
    if (a > b) {
        h = -h;
        a = -a;
        b = -b;
    }
    if (!(-l < b && a < l))
        return nothing_kept();
    return { a < -l ? Vec2d(m - l * h) : start, b > l ? Vec2d(m + l * h) : end };
}

namespace {

// The parabola of focus p and directrix the segment's line, kept within w of the apex along the line.
ClippedEdge clip_parabola(const Vec2d &p, const Line &segment, const Vec2d &start, const Vec2d &end, double rho, double w, const Vec2d &foot)
{
    Vec2d d = (segment.b - segment.a).to_vec2d().normalized();
    double A = (start - foot).dot(d), B = (end - foot).dot(d);
    if (A > B) {
        A = -A;
        B = -B;
        d = -d;
    }
    if (!(B > -w && A < w))
        return nothing_kept();
    Vec2d n = perp(d);
    if (n.dot(p - foot) < 0.)
        n = -n;
    const double H = w * w / (4. * rho) + rho;
    return { A < -w ? Vec2d(foot - w * d + H * n) : start, B > w ? Vec2d(foot + w * d + H * n) : end };
}

} // namespace

ClippedEdge clip_point_parabola(const Vec2d &p, const Line &segment, const Vec2d &start, const Vec2d &end, double t)
{
    const Vec2d  foot = foot_on_line(segment, p);
    const double rho  = (p - foot).norm() / 2.;
    return clip_parabola(p, segment, start, end, rho, 2. * rho * t, foot);
}

ClippedEdge clip_point_parabola_by_ratio(const Vec2d &p, const Line &segment, const Vec2d &start, const Vec2d &end, double k)
{
    const Vec2d  foot = foot_on_line(segment, p);
    const double rho  = (p - foot).norm() / 2.;
    const double m    = 2. * rho / (k + 1.);
    return clip_parabola(p, segment, start, end, rho, std::sqrt(m * m - (2. * rho - m) * (2. * rho - m)), foot);
}

} // namespace Zintra::Geometry
