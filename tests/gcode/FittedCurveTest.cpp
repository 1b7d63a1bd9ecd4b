#include "gcode/FittedCurve.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(FittedCurve, ConstantIsReproducedAndALineFollowed)
{
    // The basis sums to one everywhere, so a constant comes back exactly.
    const std::vector<float> params{0.f, 0.5f, 1.f, 2.f, 2.5f, 4.f};
    const std::vector<Vec2f> constant(params.size(), Vec2f(3.f, -2.f));
    const FittedCurve flat = fit_bspline_curve(constant, params, std::vector<float>(params.size(), 1.f), 2, 0);
    for (float t : {0.f, 1.3f, 4.f})
        EXPECT_TRUE(flat.value_at(t).isApprox(Vec2f(3.f, -2.f), 1e-4f)) << t;
}

TEST(FittedCurve, StraightLineIsFollowedClosely)
{
    std::vector<Vec2f> points;
    std::vector<float> params, weights;
    for (int i = 0; i < 10; ++i) {
        params.push_back(0.2f * float(i));
        points.emplace_back(1.f + params.back(), 5.f - 2.f * params.back());
        weights.push_back(1.f + float(i % 3));
    }
    for (size_t segments : {1u, 3u}) {
        const FittedCurve curve = fit_bspline_curve(points, params, weights, segments, 0);
        EXPECT_EQ(curve.coefficients.cols(), Eigen::Index(segments + 1));
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_LT((curve.value_at(params[i]) - points[i]).norm(), 0.1f) << segments << " " << i;
    }
}

TEST(FittedCurve, SmoothsNoiseAndIgnoresAWeightScale)
{
    std::vector<Vec2f> points;
    std::vector<float> params, weights, heavy;
    for (int i = 0; i < 20; ++i) {
        params.push_back(float(i));
        points.emplace_back(i % 2 ? 1.f : -1.f, 0.f); // zig-zag around x = 0
        weights.push_back(1.f);
        heavy.push_back(7.f);
    }
    const FittedCurve curve = fit_bspline_curve(points, params, weights, 1, 0);
    const FittedCurve scaled = fit_bspline_curve(points, params, heavy, 1, 0);
    for (float t : {0.f, 5.5f, 19.f}) {
        EXPECT_LT(std::abs(curve.value_at(t).x()), 0.3f);
        EXPECT_TRUE(curve.value_at(t).isApprox(scaled.value_at(t), 1e-3f) || curve.value_at(t).norm() < 1e-3f);
    }
}
