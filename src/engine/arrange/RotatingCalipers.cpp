#include "arrange/RotatingCalipers.hpp"

#include <boost/log/trivial.hpp>
#include <boost/multiprecision/cpp_int.hpp>
#include <boost/rational.hpp>

#include <cmath>
#include <numbers>
#include <vector>

namespace Zintra::arrangement::libnest2d {

namespace {

// Exact angle and area comparisons; a zero denominator throws boost::bad_rational.
using Int      = boost::multiprecision::cpp_int;
using Rational = boost::rational<Int>;

coord_t dot(const Point &a, const Point &b) { return a.x * b.x + a.y * b.y; }

double axis_length(const Point &axis) { return std::sqrt(double(axis.x) * double(axis.x) + double(axis.y) * double(axis.y)); }

Rational box_area(const CaliperBox &box)
{
    return Rational(Int(box.bottom_extent), Int(dot(box.axis, box.axis))) * Int(box.right_extent);
}

} // namespace

double CaliperBox::width() const { return std::abs(double(bottom_extent)) / axis_length(axis); }
double CaliperBox::height() const { return std::abs(double(right_extent)) / axis_length(axis); }

double CaliperBox::angle_to_x() const
{
    double t = std::atan2(double(axis.y), double(axis.x));
    if (std::signbit(t))
        t += 2. * std::numbers::pi;
    return -t;
}

bool caliper_step(const Points &vertices, Point &axis, std::array<size_t, 4> &supports)
{
    const size_t n = vertices.size();
    auto next = [n](size_t i) { return (i + 1) % n; };
    std::array<Rational, 4> measure;
    for (size_t k = 0; k < 4; ++k) {
        const Point e = vertices[next(supports[k])] - vertices[supports[k]];
        coord_t p = 0;
        switch (k) {
        case 0: p = axis.x * e.x + axis.y * e.y; break;
        case 1: p = axis.x * e.y - axis.y * e.x; break;
        case 2: p = -(axis.x * e.x + axis.y * e.y); break;
        default: p = axis.y * e.x - axis.x * e.y; break;
        }
        measure[k] = Rational(Int(p), Int(dot(e, e))) * Int(p);
    }
    const Rational axis_length2(Int(dot(axis, axis)));
    std::vector<size_t> kept;
    for (size_t k : { 3, 0, 1, 2 }) {
        if (supports[k] == supports[(k + 1) % 4] || !(measure[k] < axis_length2))
            continue;
        auto at = kept.begin();
        while (at != kept.end() && measure[*at] > measure[k])
            ++at;
        kept.insert(at, k);
    }
    if (kept.empty())
        return false;
    const Rational largest = measure[kept.front()];
    for (size_t k : kept)
        if (measure[k] == largest)
            supports[k] = next(supports[k]);
    std::array<size_t, 4> relabelled;
    for (size_t k = 0; k < 4; ++k)
        relabelled[k] = supports[(kept.front() + k) % 4];
    supports = relabelled;
    return true;
}

void rotating_calipers(const Points &polygon, const std::function<bool(const CaliperBox &)> &visitor)
{
    Points vertices = polygon;
    if (vertices.size() > 1 && vertices.front() == vertices.back())
        vertices.pop_back();
    if (vertices.size() < 3)
        return;
    const Point &f = vertices.front(), &g = vertices[1], &z = vertices.back();
    if ((g.y - f.y) * (z.x - f.x) - (g.x - f.x) * (z.y - f.y) > 0)
        std::reverse(vertices.begin(), vertices.end());

    size_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    for (size_t i = 1; i < vertices.size(); ++i) {
        const Point &p = vertices[i];
        auto better = [&p, &vertices](size_t current, auto less) { return less(p, vertices[current]); };
        if (better(min_x, [](const Point &a, const Point &b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }))
            min_x = i;
        if (better(max_x, [](const Point &a, const Point &b) { return a.x > b.x || (a.x == b.x && a.y > b.y); }))
            max_x = i;
        if (better(min_y, [](const Point &a, const Point &b) { return a.y < b.y || (a.y == b.y && a.x > b.x); }))
            min_y = i;
        if (better(max_y, [](const Point &a, const Point &b) { return a.y > b.y || (a.y == b.y && a.x < b.x); }))
            max_y = i;
    }
    std::array<size_t, 4> supports{ min_y, max_x, max_y, min_x };
    Point axis(1, 0);
    if (!visitor(CaliperBox{ axis, vertices[max_x].x - vertices[min_x].x, vertices[max_y].y - vertices[min_y].y }))
        return;

    const size_t n = vertices.size();
    std::vector<bool> seen(n, false);
    for (size_t step = 0; step < n; ++step) {
        if (!caliper_step(vertices, axis, supports) || seen[supports[0]])
            return;
        seen[supports[0]] = true;
        const Point &s0 = vertices[supports[0]], &s1 = vertices[supports[1]];
        const Point &s2 = vertices[supports[2]], &s3 = vertices[supports[3]];
        axis = s0 - vertices[(supports[0] + n - 1) % n];
        const CaliperBox box{ axis, dot(axis, s1 - s3), axis.x * (s2.y - s0.y) - axis.y * (s2.x - s0.x) };
        if (!visitor(box))
            return;
    }
}

bool LeastAreaVisitor::operator()(const CaliperBox &box)
{
    if (!m_any || !(box_area(box) > box_area(m_kept))) {
        m_kept = box;
        m_any  = true;
    }
    return true;
}

bool FitBoxBracketVisitor::operator()(const CaliperBox &box)
{
    const double ratio = std::abs(double(box.bottom_extent)) / std::abs(double(box.right_extent));
    if (m_ratio > ratio) {
        m_lower = 0.;
        m_upper = box.angle_to_x();
        return false;
    }
    return true;
}

void rotate(ExPolygon &outline, const Radians &angle)
{
    outline.contour.rotate(angle.cos(), angle.sin());
    for (Polygon &hole : outline.holes)
        hole.rotate(angle.cos(), angle.sin());
}

void translate(ExPolygon &outline, const Point &shift)
{
    outline.contour.translate(shift);
    for (Polygon &hole : outline.holes)
        hole.translate(shift);
}

Box rotated_bounding_box(const ExPolygon &outline, const Radians &angle)
{
    ExPolygon turned = outline;
    rotate(turned, angle);
    return points_box(turned.contour.points);
}

Radians min_area_boundingbox_rotation(const ExPolygon &outline)
{
    try {
        LeastAreaVisitor visitor;
        rotating_calipers(outline.contour.points, std::ref(visitor));
        return Radians(visitor.kept().angle_to_x());
    } catch (const std::exception &e) {
        BOOST_LOG_TRIVIAL(error) << "arranging min_area_boundingbox_rotation fails, msg=" << e.what();
        return Radians(0.);
    }
}

Radians rotation_to_fit_box(const ExPolygon &outline, const Box &box, double precision)
{
    const double         bed_ratio = double(box.maxc.x - box.minc.x) / double(box.maxc.y - box.minc.y);
    FitBoxBracketVisitor visitor(bed_ratio);
    try {
        rotating_calipers(outline.contour.points, std::ref(visitor));
    } catch (const std::exception &e) {
        // A repeated vertex leaves no bracket: the item keeps its rotation.
        BOOST_LOG_TRIVIAL(error) << "arranging rotation_to_fit_box fails, msg=" << e.what();
        return Radians(0.);
    }
    double a1 = visitor.lower(), a2 = visitor.upper();
    auto   ratio = [&outline](double a) {
        const Box b = rotated_bounding_box(outline, Radians(a));
        return double(b.width()) / double(b.height());
    };
    auto fits = [&](double a) {
        const Box b = rotated_bounding_box(outline, Radians(a));
        return b.width() < box.width() && b.height() < box.height();
    };
    double mid = (a1 + a2) / 2.;
    while (!fits(mid) && std::abs(a2 - a1) > precision) {
        if ((ratio(a1) < bed_ratio) == (ratio(mid) < bed_ratio))
            a1 = mid;
        else
            a2 = mid;
        mid = (a1 + a2) / 2.;
    }
    return Radians(mid);
}

} // namespace Zintra::arrangement::libnest2d
