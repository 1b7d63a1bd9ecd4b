#include "geometry/CircleFitting.hpp"

#include <boost/log/trivial.hpp>

#include <limits>
#include <random>

namespace Zintra {

Vec2d circle_center_taubin(const Pointfs &points, size_t max_iterations)
{
    const double n = double(points.size());
    Vec2d        centroid = Vec2d::Zero();
    for (const Vec2d &p : points)
        centroid += p;
    centroid /= n;

    double mxx = 0., myy = 0., mxy = 0., mxz = 0., myz = 0., mzz = 0.;
    for (const Vec2d &p : points) {
        const double x = p.x() - centroid.x(), y = p.y() - centroid.y(), z = x * x + y * y;
        mxx += x * x;
        myy += y * y;
        mxy += x * y;
        mxz += x * z;
        myz += y * z;
        mzz += z * z;
    }
    mxx /= n;
    myy /= n;
    mxy /= n;
    mxz /= n;
    myz /= n;
    mzz /= n;

    const double mz     = mxx + myy;
    const double cov_xy = mxx * myy - mxy * mxy;
    const double var_z  = mzz - mz * mz;
    const double a3     = 4. * mz;
    const double a2     = -3. * mz * mz - mzz;
    const double a1     = var_z * mz + 4. * cov_xy * mz - mxz * mxz - myz * myz;
    const double a0     = mxz * mxz * myy + myz * myz * mxx - 2. * mxz * myz * mxy - var_z * cov_xy;
    const double a22 = 2. * a2, a33 = 3. * a3;

    double x = 0., y = 1e20;
    for (size_t i = 0; i < max_iterations; ++i) {
        const double y_prev = y;
        y                   = a0 + x * (a1 + x * (a2 + x * a3));
        if (std::abs(y) > std::abs(y_prev)) {
            BOOST_LOG_TRIVIAL(error) << "Geometry: Fit is going in the wrong direction.\n";
            return Vec2d(std::nan(""), std::nan(""));
        }
        const double d     = a1 + x * (a22 + x * a33);
        const double x_new = x - y / d;
        const bool   done  = std::abs((x_new - x) / x_new) < 1e-12;
        x                  = x_new < 0. ? 0. : x_new;
        if (done)
            break;
    }

    const double det = x * x - x * mz + cov_xy;
    return centroid + Vec2d((mxz * (myy - x) - myz * mxy) / (2. * det), (myz * (mxx - x) - mxz * mxy) / (2. * det));
}

Point circle_center_taubin(const Points &points, size_t max_iterations)
{
    Pointfs real;
    real.reserve(points.size());
    for (const Point &p : points)
        real.emplace_back(double(p.x) * mm_per_unit, double(p.y) * mm_per_unit);
    const Vec2d c = circle_center_taubin(real, max_iterations);
    if (!std::isfinite(c.x()) || !std::isfinite(c.y()))
        return Point(0, 0);
    return Point(coord_t(c.x() / mm_per_unit), coord_t(c.y() / mm_per_unit));
}

CircleFit fit_circle(const Pointfs &points, size_t max_iterations)
{
    if (points.size() < 3)
        return {};
    CircleFit out;
    out.center = circle_center_taubin(points, max_iterations);
    double sum = 0.;
    for (const Vec2d &p : points)
        sum += (p - out.center).norm();
    out.radius = sum / double(points.size());
    return out;
}

CircleFit fit_circle_ransac(const Pointfs &points, size_t trials, double *max_deviation)
{
    const size_t n = points.size();
    if (n < 3)
        return {};
    std::mt19937 rng(5489u);
    CircleFit    best;
    double       best_deviation = std::numeric_limits<double>::max();
    for (size_t trial = 0; trial < trials; ++trial) {
        // Selection sampling: three distinct points, uniformly, in input order.
        const Vec2d *sample[3];
        size_t       taken = 0;
        for (size_t i = 0; i < n && taken < 3; ++i)
            if (std::uniform_int_distribution<size_t>(0, n - i - 1)(rng) < 3 - taken)
                sample[taken++] = &points[i];
        const Vec2d center = circle_center_of_three(*sample[0], *sample[1], *sample[2], 0.0001);

        double sum = 0.;
        for (const Vec2d &p : points)
            sum += (p - center).norm();
        const double radius    = sum / double(n);
        double       deviation = 0.;
        for (const Vec2d &p : points)
            deviation = std::max(deviation, std::abs((p - center).norm() - radius));
        if (deviation < best_deviation) {
            best_deviation = deviation;
            best           = CircleFit{ center, radius };
        }
    }
    if (max_deviation != nullptr)
        *max_deviation = best_deviation;
    return best;
}

} // namespace Zintra
