#include "gcode/SmallAreaInfillFlowCompensator.hpp"

#include "gcode/GCodeTextScan.hpp"
#include "platform/Exception.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace Zintra {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool nearly_equal(double value, double target)
{
    return value == target || value == std::nextafter(target, std::numeric_limits<double>::infinity()) ||
           value == std::nextafter(target, -std::numeric_limits<double>::infinity());
}

} // namespace

CubicSpline::CubicSpline(std::vector<double> x, std::vector<double> y) : m_x(std::move(x)), m_y(std::move(y))
{
    const size_t n = m_x.size();
    // Tridiagonal system for c, solved by elimination without pivoting.
    std::vector<double> lower(n, 0.), diagonal(n, 2.), upper(n, 0.), rhs(n, 0.);
    for (size_t i = 1; i + 1 < n; ++i) {
        lower[i]    = (m_x[i] - m_x[i - 1]) / 3.;
        diagonal[i] = 2. * (m_x[i + 1] - m_x[i - 1]) / 3.;
        upper[i]    = (m_x[i + 1] - m_x[i]) / 3.;
        rhs[i]      = (m_y[i + 1] - m_y[i]) / (m_x[i + 1] - m_x[i]) - (m_y[i] - m_y[i - 1]) / (m_x[i] - m_x[i - 1]);
    }
    for (size_t i = 1; i < n; ++i) {
        const double factor = lower[i] / diagonal[i - 1];
        diagonal[i] -= factor * upper[i - 1];
        rhs[i] -= factor * rhs[i - 1];
    }
    m_c.assign(n, 0.);
    for (size_t i = n; i-- > 0;)
        m_c[i] = (rhs[i] - (i + 1 < n ? upper[i] * m_c[i + 1] : 0.)) / diagonal[i];
    m_b.assign(n, 0.);
    m_d.assign(n, 0.);
    for (size_t i = 0; i + 1 < n; ++i) {
        const double h = m_x[i + 1] - m_x[i];
        m_d[i]         = (m_c[i + 1] - m_c[i]) / (3. * h);
        m_b[i]         = (m_y[i + 1] - m_y[i]) / h - (2. * m_c[i] + m_c[i + 1]) * h / 3.;
    }
    const double h = m_x[n - 1] - m_x[n - 2];
    m_d[n - 1]     = 0.;
    m_b[n - 1]     = 3. * m_d[n - 2] * h * h + 2. * m_c[n - 2] * h + m_b[n - 2];
    m_c[n - 1]     = 0.;
    m_left_c       = m_c[0];
}

double CubicSpline::operator()(double x) const
{
    const size_t i = size_t(std::max<ptrdiff_t>(std::upper_bound(m_x.begin(), m_x.end(), x) - m_x.begin() - 1, 0));
    const double h = x - m_x[i];
    if (x < m_x.front())
        return (m_left_c * h + m_b[0]) * h + m_y[0];
    if (x > m_x.back())
        return (m_c.back() * h + m_b.back()) * h + m_y.back();
    return ((m_d[i] * h + m_c[i]) * h + m_b[i]) * h + m_y[i];
}

SmallAreaInfillFlowCompensator::SmallAreaInfillFlowCompensator(const GCodeConfig &config)
    : SmallAreaInfillFlowCompensator(config.small_area_infill_flow_compensation_model.values)
{}

SmallAreaInfillFlowCompensator::SmallAreaInfillFlowCompensator(const std::vector<std::string> &model)
{
    for (const std::string &entry : model) {
        const std::string_view text(entry);
        if (text.empty())
            continue;
        const size_t           comma       = text.find(',');
        const std::string_view length_text = trimmed(text.substr(0, comma));
        if (length_text.empty())
            continue;
        const double length = parse_double_or_throw(length_text);
        // Without a second value the point is dropped.
        if (comma == std::string_view::npos || comma + 1 >= text.size())
            continue;
        const std::string_view rest = text.substr(comma + 1);
        m_lengths.push_back(length);
        m_factors.push_back(parse_double_or_throw(rest.substr(0, rest.find(','))));
    }
    for (size_t i = 0; i < m_lengths.size(); ++i) {
        if (i == 0 && !nearly_equal(m_lengths[i], 0.))
            throw InvalidArgument("First extrusion length for small area infill compensation model must be 0");
        if (i > 0 && nearly_equal(m_lengths[i], 0.))
            throw InvalidArgument("Only the first extrusion length for small area infill compensation model can be 0");
        if (i > 0 && m_lengths[i] <= m_lengths[i - 1])
            throw InvalidArgument("Extrusion lengths for subsequent points must be increasing");
    }
    if (!m_factors.empty() && !nearly_equal(m_factors.back(), 1.))
        throw InvalidArgument("Final compensation factor for small area infill flow compensation model must be 1.0");
    // A model of fewer than two points cannot carry a spline: it compensates nothing.
    if (m_lengths.size() >= 2) {
        m_spline     = CubicSpline(m_lengths, m_factors);
        m_has_spline = true;
    }
}

double SmallAreaInfillFlowCompensator::flow_comp_model(double length) const
{
    if (!m_has_spline || length == 0. || length > m_lengths.back())
        return 1.;
    return m_spline(length);
}

double SmallAreaInfillFlowCompensator::modify_flow(double length, double extrusion, ExtrusionRole role) const
{
    if (role != ExtrusionRole::InternalSolidInfill && role != ExtrusionRole::TopSurface &&
        role != ExtrusionRole::BottomSurface)
        return extrusion;
    return extrusion * flow_comp_model(length);
}

} // namespace Zintra
