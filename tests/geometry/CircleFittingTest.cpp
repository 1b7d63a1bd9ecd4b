#include "geometry/CircleFitting.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <numbers>

using namespace Zintra;

namespace {

Pointfs on_circle(const Vec2d &center, double radius, size_t count, double from = 0.3)
{
    Pointfs out;
    for (size_t i = 0; i < count; ++i) {
        const double a = from + 2. * std::numbers::pi * double(i) / double(count);
        out.emplace_back(center + radius * Vec2d(std::cos(a), std::sin(a)));
    }
    return out;
}

} // namespace

TEST(CircleFitting, PointsOnACircle)
{
    const Pointfs pts = on_circle(Vec2d(12., -7.), 5., 9);
    EXPECT_TRUE(circle_center_taubin(pts, 20).isApprox(Vec2d(12., -7.), 1e-9));
    const CircleFit fit = fit_circle(pts, 20);
    EXPECT_NEAR(fit.radius, 5., 1e-9);

    double          deviation = -1.;
    const CircleFit robust    = fit_circle_ransac(pts, 5, &deviation);
    EXPECT_TRUE(robust.center.isApprox(Vec2d(12., -7.), 1e-9));
    EXPECT_NEAR(robust.radius, 5., 1e-9);
    EXPECT_NEAR(deviation, 0., 1e-9);
}

TEST(CircleFitting, RansacOnNoisyPointsIsRepeatable)
{
    Pointfs pts = on_circle(Vec2d(0., 0.), 100., 20);
    for (size_t i = 0; i < pts.size(); ++i)
        pts[i] *= 1. + (i % 2 == 0 ? 0.004 : -0.004);
    double          deviation = 0.;
    const CircleFit fit       = fit_circle_ransac(pts, 20, &deviation);
    EXPECT_LT(fit.center.norm(), 2.);
    EXPECT_NEAR(fit.radius, 100., 2.);
    EXPECT_LT(deviation, 2.);
    // Same input and trials: the same result.
    double          again_deviation = 0.;
    const CircleFit again           = fit_circle_ransac(pts, 20, &again_deviation);
    EXPECT_EQ(fit.center, again.center);
    EXPECT_EQ(fit.radius, again.radius);
    EXPECT_EQ(deviation, again_deviation);
}

TEST(CircleFitting, TooFewPointsOrNoTrials)
{
    const Pointfs two{ Vec2d(0., 0.), Vec2d(1., 1.) };
    EXPECT_EQ(fit_circle(two, 10).radius, -1.);
    double          deviation = 42.;
    const CircleFit none      = fit_circle_ransac(two, 10, &deviation);
    EXPECT_EQ(none.center, Vec2d(0., 0.));
    EXPECT_EQ(none.radius, -1.);
    EXPECT_EQ(deviation, 42.);  // not written

    const CircleFit no_trials = fit_circle_ransac(on_circle(Vec2d(1., 1.), 2., 5), 0, &deviation);
    EXPECT_EQ(no_trials.center, Vec2d(0., 0.));
    EXPECT_EQ(no_trials.radius, -1.);
    EXPECT_EQ(deviation, std::numeric_limits<double>::max());
}

TEST(CircleFitting, CollinearSampleIsKept)
{
    const Pointfs   line{ Vec2d(0., 0.), Vec2d(1., 0.), Vec2d(4., 0.) };
    const CircleFit fit = fit_circle_ransac(line, 1);
    EXPECT_EQ(fit.center, Vec2d(2., 0.));
    EXPECT_DOUBLE_EQ(fit.radius, (2. + 1. + 2.) / 3.);
}

TEST(CircleFitting, IntegerCentreIsTruncated)
{
    mm_per_unit = 0.000001;
    // The corners of a rectangle around (1.9999995 mm, -1.9999995 mm).
    const Points corners{ { 999999, -999999 }, { 3000000, -999999 }, { 3000000, -3000000 }, { 999999, -3000000 } };
    EXPECT_EQ(circle_center_taubin(corners, 20), Point(1999999, -1999999));
    // Coincident points give no centre; the integer form reports (0, 0) instead of converting NaN.
    EXPECT_TRUE(std::isnan(circle_center_taubin(Pointfs(3, Vec2d(1., 1.)), 20).x()));
    EXPECT_EQ(circle_center_taubin(Points(3, Point(5, 5)), 20), Point(0, 0));
}

TEST(CircleFitting, NoNewtonStep)
{
    // With x = 0 the centre still comes out for points exactly on a circle.
    EXPECT_TRUE(circle_center_taubin(on_circle(Vec2d(3., 4.), 2., 6), 0).allFinite());
}
