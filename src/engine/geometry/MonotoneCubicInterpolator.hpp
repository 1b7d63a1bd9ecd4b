// Shape-preserving piecewise cubic Hermite interpolation through samples
// (x, y): monotone where the samples are, flat at extrema and flat sides,
// constant outside the sampled range.
#pragma once

#include <vector>

namespace Zintra {

class MonotoneCubicInterpolator
{
public:
    // Throws InvalidArgument for lists of different length, fewer than two
    // distinct abscissae or values that are not finite. Samples sharing an
    // abscissa are merged into one at the mean of their values.
    MonotoneCubicInterpolator(std::vector<double> xs, std::vector<double> ys);
    void set_points(std::vector<double> xs, std::vector<double> ys);

    double evaluate(double x) const;

private:
    std::vector<double> m_xs, m_ys, m_spans, m_slopes, m_tangents;
};

} // namespace Zintra
