#include "geometry/Angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace Zintra;

TEST(Angles, NormalizeIntoOneTurn)
{
    constexpr double pi = std::numbers::pi;
    EXPECT_DOUBLE_EQ(normalize_angle_0_2pi(-pi / 2.), 3. * pi / 2.);
    EXPECT_EQ(normalize_angle_0_2pi(2. * pi), 2. * pi);
    EXPECT_EQ(normalize_angle_0_2pi(5. * pi), 5. * pi - 2. * pi - 2. * pi);  // turn by turn, as repeated subtraction gives
    EXPECT_EQ(normalize_angle_0_2pi(0.), 0.);
    EXPECT_TRUE(std::isnan(normalize_angle_0_2pi(std::nan(""))));
    // Infinities and huge angles come back at once instead of looping.
    EXPECT_EQ(normalize_angle_0_2pi(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    const double huge = normalize_angle_0_2pi(1e300);
    EXPECT_GE(huge, 0.);
    EXPECT_LE(huge, 2. * pi);
    EXPECT_NEAR(normalize_angle_0_2pi(-1e7 * pi - pi / 2.), 3. * pi / 2., 1e-6);
}

TEST(Angles, RadiansToDegrees)
{
    EXPECT_EQ(radians_to_degrees(std::numbers::pi), 180.);
    EXPECT_EQ(radians_to_degrees(-std::numbers::pi / 2.), -90.);
}
