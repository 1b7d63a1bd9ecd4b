#include "color/ColorSpace.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(ColorSpace, RgbToHsvAndBack)
{
    const struct { float r, g, b, h, s, v; } cases[] = {
        {1, 0, 0, 0, 1, 1},          {0, 1, 0, 120, 1, 1},      {0, 0, 1, 240, 1, 1},
        {1, 1, 0, 60, 1, 1},         {0, 1, 1, 180, 1, 1},      {1, 0, 0.5f, 330, 1, 1},
        {0.5f, 0.5f, 0.5f, 0, 0, 0.5f}, {0, 0, 0, 0, 0, 0},     {1, 1, 1, 0, 0, 1},
        {0.5f, 0.25f, 0.25f, 0, 0.5f, 0.5f},
    };
    for (const auto &t : cases) {
        float h, s, v;
        rgb_to_hsv(t.r, t.g, t.b, h, s, v);
        EXPECT_NEAR(h, t.h, 1e-4) << t.r << " " << t.g << " " << t.b;
        EXPECT_NEAR(s, t.s, 1e-6) << t.r << " " << t.g << " " << t.b;
        EXPECT_FLOAT_EQ(v, t.v);
        float r, g, b;
        hsv_to_rgb(h, s, v, r, g, b);
        EXPECT_NEAR(r, t.r, 1e-5);
        EXPECT_NEAR(g, t.g, 1e-5);
        EXPECT_NEAR(b, t.b, 1e-5);
    }
    // A negative hue falls outside every sector.
    float r, g, b;
    hsv_to_rgb(-30.f, 1.f, 1.f, r, g, b);
    EXPECT_EQ(r + g + b, 0.f);
}

TEST(ColorSpace, SaturationScalingKeepsHueValueAndAlpha)
{
    const RgbaColor pale  = scale_saturation(RgbaColor(1.f, 0.f, 0.f, 0.3f), 0.5f);
    EXPECT_NEAR(pale.r(), 1.f, 1e-6);
    EXPECT_NEAR(pale.g(), 0.5f, 1e-6);
    EXPECT_NEAR(pale.b(), 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(pale.a(), 0.3f);
    // Saturation never passes 1.
    const RgbColor full = scale_saturation(RgbColor(1.f, 0.5f, 0.5f), 10.f);
    EXPECT_NEAR(full.g(), 0.f, 1e-6);
}

TEST(ColorSpace, ContrastingColoursLieWhereTheHuesSay)
{
    for (int run = 0; run < 20; ++run) {
        const float x = random_in_range(2.f, 3.f);
        EXPECT_GE(x, 2.f);
        EXPECT_LT(x, 3.f);

        float h, s, v;
        const RgbColor one = contrasting_color(RgbColor(1.f, 0.f, 0.f));
        rgb_to_hsv(one.r(), one.g(), one.b(), h, s, v);
        EXPECT_NEAR(h, 65.f, 0.5f);
        EXPECT_GE(s, 0.64f);
        EXPECT_GE(v, 0.64f);

        // Red (0) and green (120): the larger arc's middle is 240, plus 5.
        const RgbColor two = contrasting_color(RgbColor(1.f, 0.f, 0.f), RgbColor(0.f, 1.f, 0.f));
        rgb_to_hsv(two.r(), two.g(), two.b(), h, s, v);
        EXPECT_NEAR(h, 245.f, 0.5f);
    }
}

} // namespace
} // namespace Zintra
