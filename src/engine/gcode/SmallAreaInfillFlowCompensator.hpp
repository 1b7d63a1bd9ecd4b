// Scales down the extrusion of very short solid-infill lines by a factor
// drawn from a user model of (line length, flow factor) points through which
// a natural cubic spline is fitted.
#pragma once

#include "config/PrintConfig.hpp"
#include "print/ExtrusionRole.hpp"

#include <string>
#include <vector>

namespace Zintra {

// A natural cubic spline (second derivative 0 at both ends) through knots
// with strictly increasing abscissas.
class CubicSpline
{
public:
    CubicSpline() = default;
    // At least two knots.
    CubicSpline(std::vector<double> x, std::vector<double> y);
    double operator()(double x) const;

private:
    std::vector<double> m_x, m_y, m_b, m_c, m_d;
    double              m_left_c = 0.;
};

class SmallAreaInfillFlowCompensator
{
public:
    // Throws InvalidArgument for a model that is not increasing from 0 to a
    // final factor of 1, or whose numbers do not read.
    explicit SmallAreaInfillFlowCompensator(const GCodeConfig &config);
    explicit SmallAreaInfillFlowCompensator(const std::vector<std::string> &model);

    // 1 for a length of 0, beyond the model, or for a model of fewer than two points.
    double flow_comp_model(double length) const;
    double modify_flow(double length, double extrusion, ExtrusionRole role) const;

private:
    std::vector<double> m_lengths;
    std::vector<double> m_factors;
    CubicSpline         m_spline;
    bool                m_has_spline = false;
};

} // namespace Zintra
