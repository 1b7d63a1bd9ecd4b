#include "geometry/Point.hpp"

#include "geometry/Line.hpp"
#include "geometry/MultiPoint.hpp"

#include <numbers>

namespace Zintra {

double mm_per_unit = 0.000001;

double Point::ccw(const Point &p1, const Point &p2) const
{
    return double(y - p1.y) * double(p2.x - p1.x) - double(p2.y - p1.y) * double(x - p1.x);
}

double Point::ccw_angle(const Point &p1, const Point &p2) const
{
    // atan2 of (dx, dy): angles measured from the y axis, so the difference is a
    // counter-clockwise turn from p1's direction to p2's.
    const double a1 = std::atan2(double(p1.x - x), double(p1.y - y));
    const double a2 = std::atan2(double(p2.x - x), double(p2.y - y));
    const double r  = a1 - a2;
    return r <= 0 ? r + 2. * std::numbers::pi : r;
}

Point Point::projection_onto(const Line &line) const
{
    const Point &a = line.a;
    const Point &b = line.b;
    if (a == b)
        return a;
    const double abx = double(b.x - a.x), aby = double(b.y - a.y);
    const double t   = (double(b.x - x) * abx + double(b.y - y) * aby) / (abx * abx + aby * aby);
    if (t >= 0. && t <= 1.)
        return Point(coord_t(double(a.x) * t + double(b.x) * (1. - t)), coord_t(double(a.y) * t + double(b.y) * (1. - t)));
    return distance_squared(*this, b) > distance_squared(*this, a) ? a : b;
}

Point Point::projection_onto(const MultiPoint &poly) const
{
    Point  best      = poly.points.front();
    double best_dist = std::sqrt(distance_squared(*this, best));
    for (const Line &line : poly.lines()) {
        const Point  q = projection_onto(line);
        const double d = std::sqrt(distance_squared(*this, q));
        if (best_dist > d) {
            best      = q;
            best_dist = d;
        }
    }
    return best;
}

int Point::nearest_point_index(const Points &points) const
{
    int    index = -1;
    double best  = 0.;
    bool   found = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const Point &q  = points[i];
        const double dx = double(x - q.x);
        double       d2 = dx * dx;
        // Rejecting on the x distance alone skips the full distance for most points.
        if (found && d2 > best)
            continue;
        const double dy = double(y - q.y);
        d2 += dy * dy;
        if (found && d2 > best)
            continue;
        index = int(i);
        best  = d2;
        found = true;
        if (d2 < 0.0001)
            break;
    }
    return index;
}

// floor(v + 0.5), except that the largest double below one half gives 0 (where
// v + 0.5 would round up to 1.0 in double arithmetic).
static coord_t round_half_up(double v)
{
    if (v == 0.49999999999999994)
        return 0;
    return coord_t(std::floor(v + 0.5));
}

void Point::rotate(double angle, const Point &center)
{
    const double s = std::sin(angle), c = std::cos(angle);
    const double dx = double(x - center.x), dy = double(y - center.y);
    const double nx = dx * c + double(center.x) - dy * s;
    const double ny = dx * s + double(center.y) + dy * c;
    x = round_half_up(nx);
    y = round_half_up(ny);
}

Points collect_duplicate_points(Points points)
{
    std::sort(points.begin(), points.end());
    Points duplicates;
    for (size_t i = 1; i < points.size(); ++i)
        if (points[i] == points[i - 1] && (duplicates.empty() || duplicates.back() != points[i]))
            duplicates.push_back(points[i]);
    return duplicates;
}

bool has_duplicate_points(Points &points)
{
    std::sort(points.begin(), points.end());
    return std::adjacent_find(points.begin(), points.end()) != points.end();
}

Pointf3s transform_points(const Pointf3s &points, const Transform3d &t)
{
    if (points.empty())
        return {};
    // One matrix product over all points instead of one per point.
    Eigen::Matrix<double, 3, Eigen::Dynamic> m(3, points.size());
    for (size_t i = 0; i < points.size(); ++i)
        m.col(Eigen::Index(i)) = points[i];
    const Eigen::Matrix<double, 3, Eigen::Dynamic> r = (t.linear() * m).colwise() + t.translation();
    Pointf3s out(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = r.col(Eigen::Index(i));
    return out;
}

Vec2d circle_center_of_three(const Vec2d &a, const Vec2d &b, const Vec2d &c, double epsilon)
{
    const Vec2d  ab = b - a, ac = c - a;
    const double cross = ab.x() * ac.y() - ab.y() * ac.x();
    if (std::abs(cross) < epsilon) {
        const double d_ab = ab.squaredNorm(), d_ac = ac.squaredNorm(), d_bc = (c - b).squaredNorm();
        if (d_ab > d_ac && d_ab > d_bc)
            return (a + b) * 0.5;
        if (d_ac > d_ab && d_ac > d_bc)
            return (a + c) * 0.5;
        return (b + c) * 0.5;
    }
    const Vec2d v = ac.squaredNorm() * ab - ab.squaredNorm() * ac;
    return a + Vec2d(-v.y(), v.x()) / (2. * cross);
}

} // namespace Zintra
