#include "color/ColorSpace.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(ColorSpace, RgbToHsv)
{
    const struct { float r, g, b, h, s, v; } cases[] = {
        {1, 0, 0, 0, 1, 1},          {0, 1, 0, 120, 1, 1},      {0, 0, 1, 240, 1, 1},
        {1, 1, 0, 60, 1, 1},         {0, 1, 1, 180, 1, 1},      {1, 0, 0.5f, -30, 1, 1},
        {0.5f, 0.5f, 0.5f, 0, 0, 0.5f}, {0, 0, 0, 0, 0, 0},     {1, 1, 1, 0, 0, 1},
        {0.5f, 0.25f, 0.25f, 0, 0.5f, 0.5f},
    };
    for (const auto &t : cases) {
        float h, s, v;
        rgb_to_hsv(t.r, t.g, t.b, h, s, v);
        EXPECT_NEAR(h, t.h, 1e-4) << t.r << " " << t.g << " " << t.b;
        EXPECT_NEAR(s, t.s, 1e-6) << t.r << " " << t.g << " " << t.b;
        EXPECT_FLOAT_EQ(v, t.v);
    }
}

} // namespace
} // namespace Zintra
