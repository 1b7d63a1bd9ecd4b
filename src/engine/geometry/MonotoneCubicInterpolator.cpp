#include "geometry/MonotoneCubicInterpolator.hpp"

#include "platform/Exception.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zintra {

MonotoneCubicInterpolator::MonotoneCubicInterpolator(std::vector<double> xs, std::vector<double> ys)
{
    set_points(std::move(xs), std::move(ys));
}

void MonotoneCubicInterpolator::set_points(std::vector<double> xs, std::vector<double> ys)
{
    static const char *const size_message = "Input vectors must have the same size and contain at least two points.";
    if (xs.size() != ys.size() || xs.size() < 2)
        throw InvalidArgument(size_message);
    std::vector<std::pair<double, double>> samples;
    for (size_t i = 0; i < xs.size(); ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i]))
            throw InvalidArgument("Interpolation samples must be finite numbers.");
        samples.emplace_back(xs[i], ys[i]);
    }
    std::sort(samples.begin(), samples.end());
    // A repeated abscissa would make a span of zero: its samples become one at their mean value.
    m_xs.clear();
    m_ys.clear();
    for (size_t i = 0; i < samples.size();) {
        size_t j   = i;
        double sum = 0.;
        for (; j < samples.size() && samples[j].first == samples[i].first; ++j)
            sum += samples[j].second;
        m_xs.push_back(samples[i].first);
        m_ys.push_back(sum / double(j - i));
        i = j;
    }
    const size_t n = m_xs.size();
    if (n < 2)
        throw InvalidArgument(size_message);
    m_spans.assign(n - 1, 0.);
    m_slopes.assign(n - 1, 0.);
    for (size_t k = 0; k + 1 < n; ++k) {
        m_spans[k]  = m_xs[k + 1] - m_xs[k];
        m_slopes[k] = (m_ys[k + 1] - m_ys[k]) / m_spans[k];
    }
    m_tangents.assign(n, 0.);
    m_tangents.front() = m_slopes.front();
    m_tangents.back()  = m_slopes.back();
    for (size_t k = 1; k + 1 < n; ++k) {
        const double d0 = m_slopes[k - 1], d1 = m_slopes[k];
        if (d0 * d1 > 0.) {
            const double w1 = 2. * m_spans[k] + m_spans[k - 1];
            const double w2 = m_spans[k] + 2. * m_spans[k - 1];
            m_tangents[k]   = (w1 + w2) / (w1 / d0 + w2 / d1);
        }
    }
}

double MonotoneCubicInterpolator::evaluate(double x) const
{
    if (x <= m_xs.front())
        return m_ys.front();
    if (x >= m_xs.back())
        return m_ys.back();
    const size_t k = size_t(std::lower_bound(m_xs.begin(), m_xs.end(), x) - m_xs.begin());
    const double h = m_spans[k - 1];
    const double t = (x - m_xs[k - 1]) / h;
    const double t2 = t * t, t3 = t2 * t;
    return (2. * t3 - 3. * t2 + 1.) * m_ys[k - 1] + (t3 - 2. * t2 + t) * h * m_tangents[k - 1] +
           (3. * t2 - 2. * t3) * m_ys[k] + (t3 - t2) * h * m_tangents[k];
}

} // namespace Zintra
