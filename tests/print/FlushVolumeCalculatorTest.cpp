#include "print/FlushVolumeCalculator.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

struct Argb { unsigned char a, r, g, b; };

constexpr Argb black{255, 0, 0, 0}, white{255, 255, 255, 255}, red{255, 255, 0, 0}, blue{255, 0, 0, 255};
constexpr Argb clear_green{0, 0, 255, 0}, green{255, 0, 255, 0};
// Red-dominant with more blue than green: its hue comes out negative.
constexpr Argb rose{255, 255, 0, 128};

int flush(const FlushVolumeCalculator &calc, Argb from, Argb to)
{
    return calc.volume_for_color_change(from.a, from.r, from.g, from.b, to.a, to.r, to.g, to.b);
}

TEST(FlushVolumeCalculator, Estimates)
{
    const FlushVolumeCalculator calc(0, 800, 1.f);
    const struct { Argb from, to; int expected; } cases[] = {
        {red, red, 60},   {black, white, 560}, {white, black, 80},
        {red, blue, 237}, {blue, red, 393},    {clear_green, black, 80}, {clear_green, white, 60},
        {rose, blue, 240}, {rose, green, 416},
    };
    for (const auto &t : cases)
        EXPECT_EQ(flush(calc, t.from, t.to), t.expected)
            << int(t.from.r) << "," << int(t.from.g) << "," << int(t.from.b) << " -> "
            << int(t.to.r) << "," << int(t.to.g) << "," << int(t.to.b);
}

TEST(FlushVolumeCalculator, MinimumIsAddedAndMaximumCaps)
{
    EXPECT_EQ(flush(FlushVolumeCalculator(100, 800, 1.f), red, red), 160);
    EXPECT_EQ(flush(FlushVolumeCalculator(0, 100, 1.f), black, white), 100);
}

} // namespace
} // namespace Zintra
