#include "geometry/MonotoneCubicInterpolator.hpp"

#include "platform/Exception.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zintra;

TEST(MonotoneCubicInterpolator, TwoSamplesGiveALineAndConstantEnds)
{
    const MonotoneCubicInterpolator line({2., 0.}, {4., 0.}); // unsorted input
    EXPECT_DOUBLE_EQ(line.evaluate(1.), 2.);
    EXPECT_DOUBLE_EQ(line.evaluate(0.5), 1.);
    EXPECT_DOUBLE_EQ(line.evaluate(-1.), 0.);
    EXPECT_DOUBLE_EQ(line.evaluate(5.), 4.);
}

TEST(MonotoneCubicInterpolator, FlatSidesStayFlatAndSamplesAreHit)
{
    const MonotoneCubicInterpolator curve({0., 1., 2., 3.}, {0., 1., 1., 2.});
    for (double x = 1.; x <= 2.; x += 0.125)
        EXPECT_DOUBLE_EQ(curve.evaluate(x), 1.) << x;
    double previous = curve.evaluate(0.);
    for (double x = 0.; x <= 3.; x += 0.01) {
        const double y = curve.evaluate(x);
        EXPECT_GE(y, previous - 1e-12) << x;
        previous = y;
    }
    EXPECT_DOUBLE_EQ(curve.evaluate(3.), 2.);
}

TEST(MonotoneCubicInterpolator, RepeatedAbscissaeMergeAndBadInputFails)
{
    const MonotoneCubicInterpolator merged({0., 1., 1., 2.}, {0., 1., 3., 2.});
    EXPECT_DOUBLE_EQ(merged.evaluate(1.), 2.);
    for (double x = 0.; x <= 2.; x += 0.05)
        EXPECT_TRUE(std::isfinite(merged.evaluate(x))) << x;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<std::vector<double>, std::vector<double>> bad[] = {
        {{0., 1., 2.}, {0., 1.}}, {{0.}, {0.}}, {{1., 1.}, {0., 2.}}, {{0., nan}, {0., 1.}}, {{0., 1.}, {0., INFINITY}},
    };
    for (const auto &[xs, ys] : bad)
        EXPECT_THROW(MonotoneCubicInterpolator(xs, ys), InvalidArgument) << xs.size();
}
