#include "geometry/MultiPoint.hpp"

#include <limits>
#include <set>

namespace Zintra {

void MultiPoint::scale(double factor) { scale(factor, factor); }

void MultiPoint::scale(double factor_x, double factor_y)
{
    for (Point &p : points) {
        p.x = coord_t(double(p.x) * factor_x);
        p.y = coord_t(double(p.y) * factor_y);
    }
}

void MultiPoint::translate(const Point &v)
{
    for (Point &p : points)
        p += v;
}

void MultiPoint::rotate(double cos_a, double sin_a)
{
    for (Point &p : points) {
        const double x = double(p.x), y = double(p.y);
        p.x = round_coord(x * cos_a - y * sin_a);
        p.y = round_coord(y * cos_a + x * sin_a);
    }
}

void MultiPoint::rotate(double angle, const Point &center)
{
    const double s = std::sin(angle), c = std::cos(angle);
    for (Point &p : points) {
        const double dx = double(p.x - center.x), dy = double(p.y - center.y);
        p.x = round_coord(dx * c + double(center.x) - dy * s);
        p.y = round_coord(dy * c + double(center.y) + dx * s);
    }
}

double MultiPoint::length() const
{
    double len = 0.;
    for (const Line &l : lines())
        len += l.length();
    return len;
}

int MultiPoint::find_point(const Point &p) const
{
    const auto it = std::find(points.begin(), points.end(), p);
    return it == points.end() ? -1 : int(it - points.begin());
}

int MultiPoint::find_point(const Point &p, double scaled_epsilon) const
{
    if (scaled_epsilon == 0.)
        return find_point(p);
    int    best      = -1;
    double best_dist = std::numeric_limits<double>::max();
    for (size_t i = 0; i < points.size(); ++i) {
        const double d = distance_squared(p, points[i]);
        if (d < best_dist) {
            best      = int(i);
            best_dist = d;
        }
    }
    return best_dist < scaled_epsilon * scaled_epsilon ? best : -1;
}

bool MultiPoint::has_duplicate_points() const
{
    return std::adjacent_find(points.begin(), points.end()) != points.end();
}

bool MultiPoint::passes_through(const Point &p) const
{
    return std::sqrt(distance_squared(p, p.projection_onto(*this))) < scaled_epsilon();
}

bool MultiPoint::first_intersection(const Line &line, Point *intersection) const
{
    for (const Line &l : lines())
        if (l.intersection(line, intersection))
            return true;
    return false;
}

bool MultiPoint::intersection(const Line &line, Point *intersection) const
{
    return nearest_intersection(lines(), line, intersection);
}

bool MultiPoint::nearest_intersection(const Lines &edges, const Line &line, Point *intersection)
{
    double best = std::numeric_limits<double>::max();
    bool   found = false;
    for (const Line &l : edges) {
        Point ip;
        if (l.intersection(line, &ip)) {
            const double d = distance_squared(line.a, ip);
            if (!found || d < best) {
                best          = d;
                *intersection = ip;
                found         = true;
            }
        }
    }
    return found;
}

bool MultiPoint::intersections(const Line &line, Points *intersections) const
{
    return all_intersections(lines(), line, intersections);
}

bool MultiPoint::all_intersections(const Lines &edges, const Line &line, Points *intersections)
{
    const size_t before = intersections->size();
    for (const Line &l : edges) {
        Point ip;
        if (l.intersection(line, &ip))
            intersections->push_back(ip);
    }
    return intersections->size() > before;
}

bool MultiPoint::remove_repeated_points()
{
    const size_t before = points.size();
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points.size() < before;
}

Points MultiPoint::douglas_peucker(const Points &pts, double tolerance)
{
    Points out;
    if (pts.empty())
        return out;
    out.push_back(pts.front());
    if (pts.size() == 1)
        return out;
    const double        tolerance_sq = tolerance * tolerance;
    size_t              anchor       = 0;
    size_t              floater      = pts.size() - 1;
    std::vector<size_t> stack{ floater };
    for (;;) {
        double max_dist  = 0.;
        size_t candidate = anchor;
        const Line segment(pts[anchor], pts[floater]);
        for (size_t i = anchor + 1; i < floater; ++i) {
            const double d = distance_to_squared(segment, pts[i]);
            if (d > max_dist) {
                max_dist  = d;
                candidate = i;
            }
        }
        if (max_dist > tolerance_sq) {
            stack.push_back(candidate);
            floater = candidate;
            continue;
        }
        out.push_back(pts[floater]);
        stack.pop_back();
        if (stack.empty())
            break;
        anchor  = floater;
        floater = stack.back();
    }
    return out;
}

Points MultiPoint::visvalingam(const Points &pts, double area)
{
    const size_t n = pts.size();
    if (n < 3)
        return pts;

    struct Node
    {
        size_t prev, next;
        double area;
    };
    std::vector<Node> nodes(n);
    auto triangle_area = [&pts](size_t prev, size_t i, size_t next) {
        const Vec2d a = (pts[next] - pts[i]).to_vec2d(), b = (pts[prev] - pts[i]).to_vec2d();
        return 0.5 * std::abs(a.x() * b.y() - a.y() * b.x());
    };
    // Ordered by current area, then index, so updating a node is erase + insert.
    std::set<std::pair<double, size_t>> queue;
    for (size_t i = 1; i + 1 < n; ++i) {
        nodes[i] = { i - 1, i + 1, triangle_area(i - 1, i, i + 1) };
        queue.emplace(nodes[i].area, i);
    }
    auto is_interior = [n](size_t i) { return i > 0 && i + 1 < n; };
    auto requeue     = [&](size_t i) {
        queue.erase({ nodes[i].area, i });
        nodes[i].area = triangle_area(nodes[i].prev, i, nodes[i].next);
        queue.emplace(nodes[i].area, i);
    };

    std::vector<double> effective(n, 0.);
    double              running = -std::numeric_limits<double>::max();
    while (!queue.empty()) {
        const auto [a, i] = *queue.begin();
        queue.erase(queue.begin());
        const size_t prev = nodes[i].prev, next = nodes[i].next;
        if (is_interior(prev)) {
            nodes[prev].next = next;
            requeue(prev);
        }
        if (is_interior(next)) {
            nodes[next].prev = prev;
            requeue(next);
        }
        running      = std::max(running, a);
        effective[i] = running;
    }

    Points out;
    out.push_back(pts.front());
    for (size_t i = 1; i + 1 < n; ++i)
        if (effective[i] > area)
            out.push_back(pts[i]);
    out.push_back(pts.back());
    return out;
}

Points MultiPoint::drop_shallow_concave_points(const Points &pts, double tolerance)
{
    Points out;
    if (pts.size() < 3)
        return out;
    for (const Point &p : pts) {
        while (out.size() >= 2) {
            const Point &a = out[out.size() - 2];
            const Point &b = out.back();
            const double c = p.ccw(a, b);
            if (c > 0.)
                break;
            const double l = double(coord_t(std::sqrt(distance_squared(b, p))));
            if (tolerance > -c / l)
                out.pop_back();
            else
                break;
        }
        out.push_back(p);
    }
    if (out.size() > 1 && out.back() == out.front())
        out.pop_back();
    return out;
}

double min_distance_between_paths(const Points &a, const Points &b)
{
    double best = std::numeric_limits<double>::infinity();
    auto   scan = [&best](const Points &segments, const Points &points) {
        for (size_t i = 0; i + 1 < segments.size(); ++i)
            for (const Point &q : points)
                best = std::min(best, std::sqrt(distance_to_segment_squared(q, segments[i], segments[i + 1])));
    };
    scan(a, b);
    scan(b, a);
    return best;
}

double MultiPoint3::length() const
{
    double len = 0.;
    for (const Line3 &l : lines())
        len += (l.b - l.a).cast<double>().norm();
    return len;
}

bool MultiPoint3::remove_duplicate_points()
{
    const size_t before = points.size();
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points.size() < before;
}

void MultiPoint3::translate(const Point &v)
{
    for (Vec3i64 &p : points) {
        p.x() += v.x;
        p.y() += v.y;
    }
}

void MultiPoint3::translate(double x, double y) { translate(Point(coord_t(x), coord_t(y))); }

Lines3 Polyline3::lines() const
{
    Lines3 out;
    for (size_t i = 1; i < points.size(); ++i)
        out.push_back({ points[i - 1], points[i] });
    return out;
}

} // namespace Zintra
