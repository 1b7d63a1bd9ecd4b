#include "geometry/ArcSegment.hpp"

#include <numbers>

namespace Zintra {

namespace {

constexpr double two_pi = 2. * std::numbers::pi;
constexpr float  two_pi_f = float(2. * std::numbers::pi);

} // namespace

double polar_angle(const Point &from, const Point &to)
{
    const double a = std::atan2(double(to.y - from.y), double(to.x - from.x));
    return a < 0. ? a + two_pi : a;
}

FittedArc::FittedArc(const Point &center, double radius, const Point &start_point, const Point &end_point, ArcTurn turn) :
    center(center), radius(radius), start_point(start_point), end_point(end_point), turn(turn)
{
    if (radius != 0. && start_point != center && end_point != center && start_point != end_point)
        recompute();
}

void FittedArc::recompute()
{
    start_angle = polar_angle(center, start_point);
    end_angle   = polar_angle(center, end_point);
    sweep       = end_angle - start_angle;
    if (sweep < 0. && turn == ArcTurn::CounterClockwise)
        sweep += two_pi;
    else if (sweep > 0. && turn == ArcTurn::Clockwise)
        sweep -= two_pi;
    valid  = true;
    length = std::abs(sweep) * radius;
}

bool FittedArc::sweeps_over(const Point &p) const
{
    double b = polar_angle(center, p) - start_angle;
    if (turn == ArcTurn::CounterClockwise) {
        if (b < 0.)
            b += two_pi;
        return 0. < b && b < sweep;
    }
    if (turn == ArcTurn::Clockwise) {
        if (b > 0.)
            b -= two_pi;
        return sweep < b && b < 0.;
    }
    return false;
}

std::optional<Point> FittedArc::cut_point(const Point &p) const
{
    if (!valid || p == center || !sweeps_over(p))
        return std::nullopt;
    const Vec2d u = (p - center).to_vec2d().normalized();
    return center + Point(coord_t(u.x() * radius), coord_t(u.y() * radius));
}

bool FittedArc::move_end_to(const Point &p) { return move_to(p, &FittedArc::end_point); }

bool FittedArc::move_start_to(const Point &p) { return move_to(p, &FittedArc::start_point); }

bool FittedArc::move_to(const Point &p, Point FittedArc::*end)
{
    const std::optional<Point> m = cut_point(p);
    if (!m)
        return false;
    this->*end = *m;
    recompute();
    return true;
}

bool FittedArc::divide_at(const Point &p, FittedArc *first, FittedArc *second) const
{
    const std::optional<Point> m = cut_point(p);
    if (!m)
        return false;
    *first  = FittedArc(center, radius, start_point, *m, turn);
    *second = FittedArc(center, radius, *m, end_point, turn);
    return true;
}

bool FittedArc::reverse()
{
    if (!valid)
        return false;
    std::swap(start_point, end_point);
    std::swap(start_angle, end_angle);
    turn  = turn == ArcTurn::CounterClockwise ? ArcTurn::Clockwise : ArcTurn::CounterClockwise;
    sweep = -sweep;
    return true;
}

float arc_sweep_angle(const Vec3f &start, const Vec3f &end, const Vec3f &center, bool counter_clockwise)
{
    const Vec2f ds = (center - start).head<2>();
    const Vec2f de = (center - end).head<2>();
    if ((ds - de).norm() < 1e-6f)
        return two_pi_f;
    const double cross = double(ds.x()) * double(de.y()) - double(ds.y()) * double(de.x());
    const float  dot   = ds.x() * de.x() + ds.y() * de.y();
    const float  a     = float(std::atan2(cross, double(dot)));
    if (counter_clockwise)
        return a < 0.f ? a + two_pi_f : a;
    return a < 0.f ? std::abs(a) : two_pi_f - a;
}

float arc_length(const Vec3f &start, const Vec3f &end, const Vec3f &center, bool counter_clockwise)
{
    return arc_radius(center, start) * arc_sweep_angle(start, end, center, counter_clockwise);
}

float arc_radius(const Vec3f &a, const Vec3f &b) { return (b - a).head<2>().norm(); }

Vec3f arc_tangent(const Vec3f &point, const Vec3f &center, bool counter_clockwise)
{
    Vec2f d = (center - point).head<2>();
    if (d.squaredNorm() > 0.f)
        d.normalize();
    return counter_clockwise ? Vec3f(d.y(), -d.x(), 0.f) : Vec3f(-d.y(), d.x(), 0.f);
}

} // namespace Zintra
