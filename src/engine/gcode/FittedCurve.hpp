// A uniform cubic B-spline x(t), y(t) fitted to weighted 2-D observations by
// linear least squares; the seam alignment smooths its seam lines with it.
#pragma once

#include "geometry/Point.hpp"

#include <Eigen/Core>

#include <cstddef>
#include <vector>

namespace Zintra {

struct FittedCurve
{
    // 2 rows (x, y), one column per knot.
    Eigen::MatrixXf coefficients;
    float  start = 0.f;
    float  segment_size = 0.f;
    size_t end_freedom = 0;

    Vec2f value_at(float t) const;
};

// params non-decreasing with first < last; weights positive; segments >= 1.
FittedCurve fit_bspline_curve(std::vector<Vec2f> points, std::vector<float> params, std::vector<float> weights,
                              size_t segments, size_t end_freedom);

} // namespace Zintra
