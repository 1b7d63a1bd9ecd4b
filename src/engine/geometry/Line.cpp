#include "geometry/Line.hpp"

#include <numbers>
#include <optional>

namespace Zintra {

namespace {

constexpr double parallel_epsilon = 1e-4;
constexpr double pi               = std::numbers::pi;

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Where the lines through two segments cross: t along `line`, u along `other`.
// Empty for (nearly) parallel segments.
struct Crossing
{
    double t, u;
};

std::optional<Crossing> crossing(const Line &line, const Line &other)
{
    const double rx = double(line.b.x - line.a.x), ry = double(line.b.y - line.a.y);
    const double sx = double(other.b.x - other.a.x), sy = double(other.b.y - other.a.y);
    const double den = cross(rx, ry, sx, sy);
    if (std::abs(den) < parallel_epsilon)
        return std::nullopt;
    const double qx = double(other.a.x - line.a.x), qy = double(other.a.y - line.a.y);
    return Crossing{ cross(qx, qy, sx, sy) / den, cross(qx, qy, rx, ry) / den };
}

// The point at parameter t along the segment, in doubles.
Vec2d point_along(const Line &line, double t) { return line.a.to_vec2d() + t * (line.b - line.a).to_vec2d(); }

} // namespace

bool Line::intersection(const Line &other, Point *point) const
{
    const std::optional<Crossing> c = crossing(*this, other);
    // Written so that a NaN fails the test.
    if (!c || !(c->t >= 0. && c->t <= 1. && c->u >= 0. && c->u <= 1.))
        return false;
    const Vec2d p = point_along(*this, c->t);
    *point = Point(coord_t(p.x()), coord_t(p.y()));
    return true;
}

bool Line::intersection_infinite(const Line &other, Point *point) const
{
    const std::optional<Crossing> c = crossing(*this, other);
    if (!c)
        return false;
    const Vec2d p = point_along(*this, c->t);
    // 2^63 itself does not fit a signed 64-bit integer, so the upper bound is
    // exclusive; converting an out-of-range double would be undefined.
    constexpr double limit = 9223372036854775808.0;
    if (!(p.x() >= -limit && p.x() < limit && p.y() >= -limit && p.y() < limit))
        return false;
    *point = Point(coord_t(p.x()), coord_t(p.y()));
    return true;
}

double Line::direction() const
{
    const double angle = std::atan2(double(b.y - a.y), double(b.x - a.x));
    if (std::abs(angle - pi) < parallel_epsilon)
        return 0.;
    return angle < 0. ? angle + pi : angle;
}

double Line::orientation() const
{
    const double angle = std::atan2(double(b.y - a.y), double(b.x - a.x));
    return angle < 0. ? angle + 2. * pi : angle;
}

bool Line::parallel_to(const Line &other) const
{
    const Vec2d  r = (b - a).to_vec2d(), s = (other.b - other.a).to_vec2d();
    const double c = cross(r.x(), r.y(), s.x(), s.y());
    return r.squaredNorm() * 1e-8 * s.squaredNorm() > c * c;
}

bool Line::parallel_to(double angle) const
{
    const double e = std::abs(direction() - angle);
    return e < parallel_epsilon || std::abs(e - pi) < parallel_epsilon;
}

bool Line::perpendicular_to(const Line &other) const
{
    const Vec2d  r = (b - a).to_vec2d(), s = (other.b - other.a).to_vec2d();
    const double d = r.dot(s);
    return r.squaredNorm() * 1e-8 * s.squaredNorm() > d * d;
}

bool Line::perpendicular_to(double angle) const
{
    const double e = std::abs(direction() - angle);
    return std::abs(e - pi / 2.) < parallel_epsilon || std::abs(e - 3. * pi / 2.) < parallel_epsilon;
}

double Line::perp_distance_to(const Point &p) const
{
    if (a == b)
        return std::sqrt(distance_squared(a, p));
    const Vec2d r = (b - a).to_vec2d(), v = (p - a).to_vec2d();
    return std::abs(cross(v.x(), v.y(), r.x(), r.y())) / r.norm();
}

double Line::squared_distance_to_infinite(const Point &p, Point *foot) const
{
    const Vec2d d  = (b - a).to_vec2d();
    const Vec2d ap = (p - a).to_vec2d();
    const double l2 = d.squaredNorm();
    if (l2 == 0.) {
        *foot = a;
        return ap.squaredNorm();
    }
    const double t = ap.dot(d) / l2;
    *foot = Point(coord_t(double(a.x) + t * d.x()), coord_t(double(a.y) + t * d.y()));
    return (t * d - ap).squaredNorm();
}

void Line::extend(double distance)
{
    Vec2d        u   = (b - a).to_vec2d();
    const double len = u.norm();
    if (len > 0.)
        u /= len;
    const Point e(coord_t(u.x() * distance), coord_t(u.y() * distance));
    a -= e;
    b += e;
}

bool Line::clip_with_bbox(const BoundingBox &bbox)
{
    const Vec2d  x0 = a.to_vec2d(), v = (b - a).to_vec2d();
    const BoundingBoxf box(bbox.min.to_vec2d(), bbox.max.to_vec2d());
    double t0, t1;
    if (!clip_segment_to_box(x0, v, box, &t0, &t1))
        return false;
    const Vec2d p0 = x0 + t0 * v, p1 = x0 + t1 * v;
    a = Point(coord_t(p0.x()), coord_t(p0.y()));
    b = Point(coord_t(p1.x()), coord_t(p1.y()));
    return true;
}

Vec3d Line3d::point_at_height(double z) const
{
    const double t = (z - a.z()) / (b.z() - a.z());
    return Vec3d(a.x() + t * (b.x() - a.x()), a.y() + t * (b.y() - a.y()), z);
}

Line3d Line3d::transformed(const Transform3d &t) const { return Line3d(t * a, t * b); }

double distance_to_squared(const Line &segment, const Point &p, Point *foot)
{
    const Vec2d  r  = (segment.b - segment.a).to_vec2d();
    const Vec2d  ap = (p - segment.a).to_vec2d();
    const double l2 = r.squaredNorm();
    if (l2 == 0.) {
        *foot = segment.a;
        return ap.squaredNorm();
    }
    const double t = ap.dot(r) / l2;
    if (t <= 0.) {
        *foot = segment.a;
        return ap.squaredNorm();
    }
    if (t >= 1.) {
        *foot = segment.b;
        return distance_squared(segment.b, p);
    }
    *foot = Point(coord_t(double(segment.a.x) + t * r.x()), coord_t(double(segment.a.y) + t * r.y()));
    return (t * r - ap).squaredNorm();
}

double distance_to_squared(const Line &segment, const Point &p)
{
    Point foot;
    return distance_to_squared(segment, p, &foot);
}

double distance_to_segment_squared(const Point &p, const Point &a, const Point &b)
{
    Point foot = a;
    if (a != b) {
        const Vec2d  ab = (b - a).to_vec2d();
        const double t  = std::clamp((p - a).to_vec2d().dot(ab) / ab.squaredNorm(), 0., 1.);
        foot = Point(round_coord(double(a.x) + t * ab.x()), round_coord(double(a.y) + t * ab.y()));
    }
    const coord_t dx = p.x - foot.x, dy = p.y - foot.y;
    return double(dx * dx + dy * dy);
}

bool clip_segment_to_box(const Vec2d &x0, const Vec2d &v, const BoundingBoxf &bbox, double *t0, double *t1)
{
    double       lo = 0., hi = 1.;
    const double p[4] = { -v.x(), v.x(), -v.y(), v.y() };
    const double q[4] = { x0.x() - bbox.min.x(), bbox.max.x() - x0.x(), x0.y() - bbox.min.y(), bbox.max.y() - x0.y() };
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.) {
            if (q[i] < 0.)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.) {
            if (r > hi)
                return false;
            lo = std::max(lo, r);
        } else {
            if (r < lo)
                return false;
            hi = std::min(hi, r);
        }
    }
    *t0 = lo;
    *t1 = hi;
    return true;
}

bool clip_segment_points_to_box(const Vec2d &x0, const Vec2d &x1, const BoundingBoxf &bbox, Vec2d *y0, Vec2d *y1)
{
    *y0 = x0;
    *y1 = x1;
    const Vec2d v = x1 - x0;
    double      t0, t1;
    if (!clip_segment_to_box(x0, v, bbox, &t0, &t1))
        return false;
    *y1 = x0 + t1 * v;
    *y0 = x0 + t0 * v;
    return true;
}

} // namespace Zintra
