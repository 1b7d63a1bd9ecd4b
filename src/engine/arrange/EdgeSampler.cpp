#include "arrange/EdgeSampler.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zintra::arrangement::libnest2d {

EdgeSampler::Outline EdgeSampler::build(const Polygon &polygon)
{
    Outline o;
    const Points &pts = polygon.points;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Point  d = pts[i + 1] - pts[i];
        double       a = std::atan2(double(d.y), double(d.x));
        if (a < 0.)
            a += 2. * std::numbers::pi;
        o.from.push_back(pts[i]);
        o.to.push_back(pts[i + 1]);
        o.angle.push_back(a);
        o.total += std::hypot(double(d.x), double(d.y));
        o.running.push_back(o.total);
    }
    return o;
}

EdgeSampler::EdgeSampler(const ExPolygon &region)
{
    m_outlines.push_back(build(region.contour));
    for (const Polygon &hole : region.holes)
        m_outlines.push_back(build(hole));
}

Point EdgeSampler::point_at(size_t outline, double t) const
{
    const Outline &o = m_outlines[outline];
    if (o.running.empty())
        return Point(0, 0);
    if (t > 1.)
        t = std::fmod(t, 1.);
    const double s = t * o.total;
    const size_t k = std::min(size_t(std::lower_bound(o.running.begin(), o.running.end(), s) - o.running.begin()),
                              o.running.size() - 1);
    const double along = s - (k == 0 ? 0. : o.running[k - 1]);
    return o.from[k] + Point(round_coord(std::cos(o.angle[k]) * along), round_coord(std::sin(o.angle[k]) * along));
}

size_t EdgeSampler::step(size_t lengths) const
{
    if (lengths == 0)
        return 1;
    const double n = double(lengths);
    return std::max<size_t>(1, size_t(std::llround(n / std::pow(n, std::cbrt(m_accuracy)))));
}

const std::vector<double> &EdgeSampler::start_positions(size_t outline)
{
    Outline &o = m_outlines[outline];
    if (!o.starts_ready) {
        o.starts.push_back(0.);
        const size_t n = o.running.size(), stride = step(n);
        for (size_t k = 0; k + 1 < n; k += stride)
            o.starts.push_back(o.total > 0. ? o.running[k] / o.total : 0.);
        o.starts_ready = true;
    }
    return o.starts;
}

} // namespace Zintra::arrangement::libnest2d
