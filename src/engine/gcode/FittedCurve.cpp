#include "gcode/FittedCurve.hpp"

#include <Eigen/QR>

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

// Centred uniform cubic B-spline basis, support [-2, 2].
float kernel(float a)
{
    if (a <= 1.f)
        return 0.6666667f - a * a + a * a * a * 0.5f;
    if (a < 2.f) {
        const float b = a - 1.f;
        return 0.16666667f - b * 0.5f + b * b * 0.5f - b * b * b * 0.16666667f;
    }
    return 0.f;
}

// Calls add(column, basis value) for the four knots around parameter t.
template<typename Add> void for_knots_around(const FittedCurve &curve, size_t columns, float t, Add &&add)
{
    const int64_t s = int64_t(std::floor((t - curve.start) / curve.segment_size));
    for (int64_t k = s - 1; k <= s + 2; ++k) {
        const int64_t c = std::clamp<int64_t>(k + int64_t(curve.end_freedom), 0, int64_t(columns) - 1);
        const float a = std::abs((float(k) * curve.segment_size + curve.start - t) / curve.segment_size);
        add(size_t(c), kernel(a));
    }
}

} // namespace

Vec2f FittedCurve::value_at(float t) const
{
    Vec2f out = Vec2f::Zero();
    for_knots_around(*this, size_t(coefficients.cols()), t, [&](size_t c, float k) {
        out.x() += k * coefficients(0, c);
        out.y() += k * coefficients(1, c);
    });
    return out;
}

FittedCurve fit_bspline_curve(std::vector<Vec2f> points, std::vector<float> params, std::vector<float> weights,
                              size_t segments, size_t end_freedom)
{
    const size_t count = points.size(), n = segments + 1 + 2 * end_freedom;
    FittedCurve curve;
    curve.start = params.front();
    curve.segment_size = (params.back() - params.front()) / float(segments);
    curve.end_freedom = end_freedom;

    Eigen::MatrixXf design = Eigen::MatrixXf::Zero(Eigen::Index(count), Eigen::Index(n));
    Eigen::VectorXf rx(count), ry(count);
    for (size_t i = 0; i < count; ++i) {
        const float w = std::sqrt(weights[i]);
        rx(Eigen::Index(i)) = points[i].x() * w;
        ry(Eigen::Index(i)) = points[i].y() * w;
        for_knots_around(curve, n, params[i], [&](size_t c, float k) { design(Eigen::Index(i), Eigen::Index(c)) += k * w; });
    }
    const Eigen::FullPivHouseholderQR<Eigen::MatrixXf> qr(design);
    curve.coefficients.resize(2, Eigen::Index(n));
    curve.coefficients.row(0) = qr.solve(rx).transpose();
    curve.coefficients.row(1) = qr.solve(ry).transpose();
    return curve;
}

} // namespace Zintra
