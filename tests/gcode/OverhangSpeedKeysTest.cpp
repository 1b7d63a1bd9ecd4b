#include "gcode/OverhangSpeedKeys.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(OverhangSpeedKeys, SpeedOfADegree)
{
    const std::map<std::string, double> speeds = {{"overhang_1_4_speed", 0.}, {"overhang_2_4_speed", 40.},
                                                  {"overhang_3_4_speed", 30.}, {"overhang_4_4_speed", 20.},
                                                  {"bridge_speed", 10.}};
    const auto speed_of = [&](const std::string &key) { return speeds.at(key); };
    const double base = 100.;
    const struct { double degree, speed; } cases[] = {
        {-1., 100.}, {0., 100.}, {0.5, 100.},        // degree 1 is 0: the base speed
        {1., 100.},  {1.5, 70.}, {2., 40.}, {3.25, 27.5}, {4., 20.},
        {4.5, 15.},  {5., 10.},  {7., 10.},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(overhang_speed(c.degree, base, speed_of), c.speed) << c.degree;
}

} // namespace
} // namespace Zintra
