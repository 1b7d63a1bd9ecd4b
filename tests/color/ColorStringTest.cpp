#include "color/Color.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(ColorString, DecodesBothFormsAndSkipsBadPairs)
{
    struct Case
    {
        std::string text;
        RgbaColor   expected;
    };
    const Case cases[] = {
        {"#FF8000", RgbaColor(1.f, 128.f / 255.f, 0.f, 1.f)},
        {"#ff8000", RgbaColor(1.f, 128.f / 255.f, 0.f, 1.f)},
        {"#FF800080", RgbaColor(1.f, 128.f / 255.f, 0.f, 128.f / 255.f)},
        {"#GG8000", RgbaColor(0.f, 128.f / 255.f, 0.f, 1.f)},
        {"#FF8000ZZ", RgbaColor(1.f, 128.f / 255.f, 0.f, 1.f)},
    };
    for (const Case &c : cases) {
        RgbaColor color(0.3f, 0.3f, 0.3f, 0.3f);
        EXPECT_TRUE(decode_color(c.text, color)) << c.text;
        EXPECT_TRUE(color == c.expected) << c.text;
        EXPECT_FLOAT_EQ(color.g(), c.expected.g()) << c.text;
    }
}

TEST(ColorString, WrongFormFailsWithTheFallbackOutputs)
{
    for (const std::string text : {"FF8000", "#FF80", "#FF80000", ""}) {
        RgbaColor rgba(0.3f, 0.3f, 0.3f, 0.3f);
        EXPECT_FALSE(decode_color(text, rgba)) << text;
        EXPECT_EQ(rgba.r(), 0.f);
        EXPECT_EQ(rgba.a(), 1.f);
        RgbColor rgb(0.3f, 0.4f, 0.5f);
        EXPECT_FALSE(decode_color(text, rgb)) << text;
        EXPECT_FLOAT_EQ(rgb.g(), 0.4f) << text;
    }
}

TEST(ColorString, ListStopsAtTheFirstBadTextLeavingLaterOnesBlack)
{
    std::vector<RgbColor> colors;
    EXPECT_FALSE(decode_colors({"#FFFFFF", "bad", "#FFFFFF"}, colors));
    ASSERT_EQ(colors.size(), 3u);
    EXPECT_EQ(colors[0].r(), 1.f);
    EXPECT_EQ(colors[2].r(), 0.f);
    std::vector<RgbaColor> rgba;
    EXPECT_TRUE(decode_colors({"#00FF00", "#0000FF80"}, rgba));
    EXPECT_EQ(rgba[1].b(), 1.f);
}

TEST(ColorString, EncodesTruncatedUpperCaseBytesWithoutAlpha)
{
    EXPECT_EQ(encode_color(RgbColor(0.5f, 0.5f, 0.5f)), "#7F7F7F");
    EXPECT_EQ(encode_color(RgbaColor(1.f, 0.f, 171.f / 255.f, 0.2f)), "#FF00AB");
    RgbColor back;
    ASSERT_TRUE(decode_color("#7F7F7F", back));
    EXPECT_FLOAT_EQ(back.r(), 127.f / 255.f);
    // Out-of-range components are clamped on construction.
    EXPECT_EQ(encode_color(RgbColor(2.f, -1.f, 1.f)), "#FF00FF");
}

TEST(ColorValue, EqualityToleratesOneHundredth)
{
    EXPECT_TRUE(RgbaColor(0.5f, 0.5f, 0.5f, 0.5f) == RgbaColor(0.505f, 0.505f, 0.505f, 0.505f));
    EXPECT_FALSE(RgbaColor(0.5f, 0.5f, 0.5f, 0.5f) == RgbaColor(0.5f, 0.52f, 0.5f, 0.5f));
}

TEST(ColorValue, OrderIgnoresAlphaAndArithmeticClamps)
{
    const RgbaColor faint(0.2f, 0.3f, 0.4f, 0.1f), solid(0.2f, 0.3f, 0.4f, 0.9f);
    EXPECT_FALSE(faint < solid);
    EXPECT_FALSE(faint > solid);
    EXPECT_TRUE(RgbColor(0.2f, 0.9f, 0.f) < RgbColor(0.2f, 1.f, 0.f));
    const RgbaColor half(0.4f, 0.8f, 0.2f, 0.5f);
    EXPECT_EQ((half + half).a(), 1.f);
    EXPECT_EQ((half + half).g(), 1.f);
    EXPECT_EQ(interpolate_color(half, half, 0.3f).a(), 1.f);
    EXPECT_EQ((half * 2.f).a(), 0.5f);
    EXPECT_EQ(inverted_color(half).a(), 0.5f);
    EXPECT_FLOAT_EQ(inverted_color(half).r(), 0.6f);
}

TEST(PickingColor, IdentifiersRoundTripWithTheirChecksum)
{
    const RgbaColor zero = picking_id_to_color(0);
    EXPECT_EQ(zero.r(), 0.f);
    EXPECT_EQ(std::uint8_t(zero.a() * 255.f + 0.5f), 0x55);
    EXPECT_TRUE(picking_id_to_color(1u << 24) == zero);
    const std::uint32_t id = 0x123456;
    const RgbaColor     color = picking_id_to_color(id);
    const auto byte = [](float v) { return std::uint8_t(v * 255.f + 0.5f); };
    EXPECT_EQ(picking_color_to_id(byte(color.r()), byte(color.g()), byte(color.b())), id);
    EXPECT_EQ(byte(color.a()), picking_checksum(0x56, 0x34, 0x12));
    // 89 + 37 + 1 = 127 = 0b01111111, reversed 0b11111110, then xor 0x55.
    EXPECT_EQ(picking_checksum(1, 1, 1), 0xFE ^ 0x55);
}

} // namespace
} // namespace Zintra
