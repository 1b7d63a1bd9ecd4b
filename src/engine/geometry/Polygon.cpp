#include "geometry/Polygon.hpp"

#include "clipping/PathUtils.hpp"
#include "clipping/PolylineClipping.hpp"
#include "platform/Exception.hpp"

#include <limits>
#include <numbers>

namespace Zintra {

namespace {

// Points on a circle at equal angles, truncated to units.
Points circle_points(double radius, size_t count)
{
    Points       out;
    const double step = 2. * std::numbers::pi / double(count);
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const double angle = double(i) * step;
        out.emplace_back(coord_t(std::cos(angle) * radius), coord_t(std::sin(angle) * radius));
    }
    return out;
}

// Vertices whose turn has the given sign (and, above 1e-4 rad, exceeds angle),
// starting with the last vertex.
Points turning_points(const Points &pts, double angle, int sign)
{
    Points       out;
    const size_t n = pts.size();
    if (n < 3)
        return out;
    const double cos_angle = std::cos(angle);
    for (size_t k = 0; k < n; ++k) {
        const size_t j     = (k + n - 1) % n;
        const Vec2d  d_in  = (pts[j] - pts[(j + n - 1) % n]).to_vec2d();
        const Vec2d  d_out = (pts[(j + 1) % n] - pts[j]).to_vec2d();
        const double cross = d_in.x() * d_out.y() - d_in.y() * d_out.x();
        if (!(sign > 0 ? cross > 0. : cross < 0.))
            continue;
        if (angle > 1e-4) {
            const Vec2d u = d_in.squaredNorm() > 0. ? Vec2d(d_in.normalized()) : d_in;
            const Vec2d v = d_out.squaredNorm() > 0. ? Vec2d(d_out.normalized()) : d_out;
            if (!(cos_angle > u.dot(v)))
                continue;
        }
        out.push_back(pts[j]);
    }
    return out;
}

// The edges (p[n-1], p[0]), (p[0], p[1]), ..., (p[n-2], p[n-1]).
Lines edges_closing_first(const Points &pts)
{
    Lines out;
    out.reserve(pts.size());
    out.emplace_back(pts.back(), pts.front());
    for (size_t i = 1; i < pts.size(); ++i)
        out.emplace_back(pts[i - 1], pts[i]);
    return out;
}

} // namespace

Polygon::Polygon(const Pointfs &points_mm)
{
    points.reserve(points_mm.size());
    for (const Vec2d &p : points_mm)
        points.emplace_back(coord_t(p.x() / mm_per_unit), coord_t(p.y() / mm_per_unit));
}

Polygon Polygon::circle(double radius, double max_deviation)
{
    // Outside this range acos has no value or the point count becomes infinite.
    if (!(radius > 0.) || !(max_deviation > 0.) || !(max_deviation <= 2. * radius) || !std::isfinite(radius))
        throw InvalidArgument("Polygon::circle: the deviation must be positive and at most twice the radius");
    const double half_angle = std::acos(1. - max_deviation / radius);
    return Polygon(circle_points(radius, size_t(std::ceil(2. * std::numbers::pi / (2. * half_angle)))));
}

Polygon Polygon::regular(double radius, size_t point_count) { return Polygon(circle_points(radius, point_count)); }

Lines Polygon::lines() const
{
    Lines out;
    if (points.size() < 3)
        return out;
    out.reserve(points.size());
    for (size_t i = 1; i < points.size(); ++i)
        out.emplace_back(points[i - 1], points[i]);
    out.emplace_back(points.back(), points.front());
    return out;
}

double Polygon::area(const Points &points)
{
    const size_t n = points.size();
    if (n < 3)
        return 0.;
    double       a    = 0.;
    const Point *prev = &points.back();
    for (const Point &cur : points) {
        a += double(prev->x) * double(cur.y) - double(cur.x) * double(prev->y);
        prev = &cur;
    }
    return 0.5 * a;
}

double Polygon::length() const
{
    if (points.size() < 2)
        return 0.;
    double len = std::sqrt(distance_squared(points.back(), points.front()));
    for (size_t i = 1; i < points.size(); ++i)
        len += std::sqrt(distance_squared(points[i - 1], points[i]));
    return len;
}

Point Polygon::centroid() const
{
    if (points.empty())
        return Point(0, 0);
    double       a = 0., sx = 0., sy = 0.;
    const Point *prev = &points.back();
    for (const Point &cur : points) {
        const double c = double(prev->x) * double(cur.y) - double(cur.x) * double(prev->y);
        a += c;
        sx += double(prev->x + cur.x) * c;
        sy += double(prev->y + cur.y) * c;
        prev = &cur;
    }
    if (a == 0.) {
        // No area to weigh by: the mean of the points.
        for (const Point &p : points) {
            sx += double(p.x);
            sy += double(p.y);
        }
        return Point(round_coord(sx / double(points.size())), round_coord(sy / double(points.size())));
    }
    return Point(round_coord(sx / (3. * a)), round_coord(sy / (3. * a)));
}

bool Polygon::is_counter_clockwise() const { return ClipperLib::area(points) >= 0.; }

bool Polygon::make_counter_clockwise()
{
    if (is_counter_clockwise())
        return false;
    MultiPoint::reverse();
    return true;
}

bool Polygon::make_clockwise()
{
    if (!is_counter_clockwise())
        return false;
    MultiPoint::reverse();
    return true;
}

bool Polygon::is_convex() const
{
    const size_t n = points.size();
    if (n < 3)
        return false;
    for (size_t k = 0; k < n; ++k) {
        const size_t j = (k + n - 1) % n;
        const Point  u = points[j] - points[(j + n - 1) % n];
        const Point  v = points[(j + 1) % n] - points[j];
        // 128-bit products: coordinate differences of a large bed overflow 64 bits when multiplied.
        if (__int128(u.x) * v.y - __int128(u.y) * v.x < 0)
            return false;
    }
    return true;
}

Points Polygon::convex_points(double angle) const { return turning_points(points, angle, 1); }

Points Polygon::concave_points(double angle) const { return turning_points(points, angle, -1); }

bool Polygon::contains(const Point &p, bool border_result) const
{
    const int r = ClipperLib::point_in_polygon(p, points);
    return r == -1 ? border_result : r == 1;
}

Point Polygon::nearest_outline_point(const Point &q) const
{
    Point        best      = q;
    double       best_dist = std::numeric_limits<double>::max();
    const size_t n         = points.size();
    auto         consider  = [&](const Point &p) {
        const double d = std::sqrt(distance_squared(q, p));
        if (d < best_dist) {
            best      = p;
            best_dist = d;
        }
    };
    for (size_t i = 0; i < n; ++i) {
        const Point &a = points[i], &b = points[(i + 1) % n];
        consider(a);
        consider(b);
        const Vec2d  edge = (b - a).to_vec2d();
        const double len2 = edge.squaredNorm();
        if (len2 == 0.)
            continue;
        const double t = (q - a).to_vec2d().dot(edge) / len2;
        if (t > 0. && t < 1.)
            consider(Point(coord_t(std::floor(double(a.x) + t * edge.x() + 0.5)), coord_t(std::floor(double(a.y) + t * edge.y() + 0.5))));
    }
    return best;
}

bool Polygon::intersection(const Line &line, Point *intersection) const
{
    return points.size() >= 2 && nearest_intersection(edges_closing_first(points), line, intersection);
}

bool Polygon::first_intersection(const Line &line, Point *intersection) const
{
    if (points.size() < 2)
        return false;
    if (Line(points.front(), points.back()).intersection(line, intersection))
        return true;
    for (size_t i = 1; i < points.size(); ++i)
        if (Line(points[i - 1], points[i]).intersection(line, intersection))
            return true;
    return false;
}

bool Polygon::intersections(const Line &line, Points *intersections) const
{
    return points.size() >= 2 && all_intersections(edges_closing_first(points), line, intersections);
}

bool Polygon::operator==(const Polygon &other) const
{
    const size_t n = points.size();
    if (n == 0 || n != other.points.size())
        return false;
    const int start = find_point(other.points.front());
    if (start < 0)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (other.points[i] != points[(size_t(start) + i) % n])
            return false;
    return true;
}

Polyline Polygon::open_at_point_index(int index) const
{
    if (index < 0 || size_t(index) >= points.size())
        throw OutOfRange("Polygon::open_at_point_index: index out of range");
    Polyline out;
    out.points.reserve(points.size() + 1);
    out.points.insert(out.points.end(), points.begin() + index, points.end());
    out.points.insert(out.points.end(), points.begin(), points.begin() + index + 1);
    return out;
}

Polyline Polygon::split_at_vertex(const Point &point) const
{
    const int index = find_point(point);
    if (index < 0)
        throw InvalidArgument("Point not found");
    return open_at_point_index(index);
}

Polygon Polygon::transformed(const Transform3d &t) const
{
    Polygon out;
    out.points.reserve(points.size());
    for (const Point &p : points) {
        const Vec3d v = t * Vec3d(double(p.x), double(p.y), 0.);
        out.points.emplace_back(round_coord(v.x()), round_coord(v.y()));
    }
    return out;
}

void Polygon::triangulate_convex(Polygons *triangles) const
{
    for (size_t i = 2; i < points.size(); ++i) {
        Polygon triangle{ points[0], points[i - 1], points[i] };
        if (triangle.area() > 0.)
            triangles->push_back(std::move(triangle));
    }
}

Polylines polygons_to_polylines(const Polygons &polygons)
{
    Polylines out;
    out.reserve(polygons.size());
    for (const Polygon &polygon : polygons) {
        Polyline &pl = out.emplace_back(polygon.points);
        if (!polygon.empty())
            pl.points.push_back(polygon.points.front());
    }
    return out;
}

bool contains(const Polygons &polygons, const Point &p, bool border_result)
{
    int inside = 0;
    for (const Polygon &polygon : polygons) {
        const int r = ClipperLib::point_in_polygon(p, polygon.points);
        if (r == -1)
            return border_result;
        inside += r;
    }
    return inside % 2 == 1;
}

bool has_duplicate_points(const Polygons &polygons)
{
    Points all;
    for (const Polygon &polygon : polygons)
        all.insert(all.end(), polygon.points.begin(), polygon.points.end());
    return has_duplicate_points(all);
}

void append_polygons(Polygons &dst, Polygons &&src)
{
    if (dst.empty()) {
        dst = std::move(src);
    } else {
        dst.reserve(dst.size() + src.size());
        std::move(src.begin(), src.end(), std::back_inserter(dst));
    }
    src.clear();
    src.shrink_to_fit();
}

bool Polygon::overlaps(const Polygons &others) const
{
    if (empty() || others.empty())
        return false;
    if (!intersection_polylines(polygons_to_polylines(others), *this).empty())
        return true;
    return Zintra::contains(others, points.front(), true);
}

bool overlaps(const Polygons &a, const Polygons &b)
{
    return std::any_of(a.begin(), a.end(), [&b](const Polygon &p) { return !p.empty() && p.overlaps(b); });
}

} // namespace Zintra
