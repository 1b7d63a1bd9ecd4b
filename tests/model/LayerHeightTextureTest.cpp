#include "model/LayerHeightTexture.hpp"

#include "SlicingTestUtils.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace Zintra;

namespace {

using Texel = std::array<uint8_t, 4>;

std::vector<double> uniform_layers(double height, double layer)
{
    std::vector<double> layers;
    for (int i = 0; (i + 0.5) * layer < height; ++i) {
        layers.push_back(i * layer);
        layers.push_back((i + 1) * layer);
    }
    return layers;
}

void expect_texel_near(const Texel &actual, const Texel &expected)
{
    for (size_t ch = 0; ch < 4; ++ch)
        EXPECT_NEAR(actual[ch], expected[ch], 1) << "channel " << ch;
}

Texel texel(const std::vector<uint8_t> &buffer, size_t offset, int cols, int64_t cell)
{
    const size_t idx = offset + size_t((cell / (cols - 1)) * cols + cell % (cols - 1)) * 4;
    return {buffer[idx], buffer[idx + 1], buffer[idx + 2], buffer[idx + 3]};
}

// Cell whose z is closest to z on a level of ncells cells over height H.
int64_t cell_at(double z, double H, int ncells) { return std::llround(z * (ncells - 1) / H); }

} // namespace

TEST(LayerHeightTexture, RegularLayersMixTheMiddleColours)
{
    const ObjectSlicingParams p = test::plain_slicing_params(10.);
    std::vector<uint8_t>      buffer(64 * 64 * 4);
    const int ncells = paint_layer_height_texture(p, uniform_layers(10., 0.2), buffer, 64, 64, false);
    ASSERT_EQ(ncells, 2286); // ceil(16 × 10 / 0.07)
    // The middle of a layer: full intensity, half of entries 3 and 4.
    expect_texel_near(texel(buffer, 0, 64, cell_at(5.1, 10., ncells)), Texel{236, 236, 235, 255});
    // Towards its edges it darkens to cos(0.35 π) ≈ 0.454.
    const Texel edge = texel(buffer, 0, 64, cell_at(5.0, 10., ncells));
    EXPECT_GT(edge[0], 100);
    EXPECT_LT(edge[0], 125);
    EXPECT_EQ(edge[3], 255);
    // The last texel of a row repeats the first cell of the next row.
    EXPECT_EQ(texel(buffer, 0, 64, 63), (Texel{buffer[63 * 4], buffer[63 * 4 + 1], buffer[63 * 4 + 2], buffer[63 * 4 + 3]}));
    // Cells past the last one stay as they were.
    EXPECT_EQ(texel(buffer, 0, 64, ncells + 1), (Texel{0, 0, 0, 0}));
}

TEST(LayerHeightTexture, LayerHeightsPickPaletteEnds)
{
    struct Case
    {
        double min, max, layer;
        Texel  expected;
    };
    const Case cases[] = {
        {0.07, 0.33, 0.33, {215, 48, 39, 255}},
        {0.07, 0.33, 0.07, {26, 152, 80, 255}},
        {0.07, 0.5, 0.5, {215, 48, 39, 255}},
        // All limits equal: the middle of the palette.
        {0.2, 0.2, 0.2, {236, 236, 235, 255}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.layer);
        ObjectSlicingParams p = test::plain_slicing_params(10.);
        p.min_layer_height    = k.min;
        p.max_layer_height    = k.max;
        std::vector<uint8_t> buffer(32 * 32 * 4);
        const std::vector<double> layers{4., 4. + k.layer};
        const int ncells = paint_layer_height_texture(p, layers, buffer, 32, 32, false);
        expect_texel_near(texel(buffer, 0, 32, cell_at(4. + 0.5 * k.layer, 10., ncells)), k.expected);
    }
}

TEST(LayerHeightTexture, TallTextureUsesSixteenCellsPerThinnestLayer)
{
    ObjectSlicingParams p = test::plain_slicing_params(10.);
    p.min_layer_height    = 0.05;
    std::vector<uint8_t> buffer(1024 * 1024 * 4 + 512 * 512 * 4);
    EXPECT_EQ(paint_layer_height_texture(p, uniform_layers(10., 0.2), buffer, 1024, 1024, true), 3200);
    EXPECT_EQ(texel(buffer, 0, 1024, 3198)[3], 255);
    EXPECT_EQ(texel(buffer, 0, 1024, 4 * 1023 + 1)[3], 0);
    // The second level: 1600 cells without shading.
    const size_t second = 1024 * 1024 * 4;
    expect_texel_near(texel(buffer, second, 512, cell_at(5.1, 10., 1600)), Texel{236, 236, 235, 255});
    expect_texel_near(texel(buffer, second, 512, cell_at(5.0, 10., 1600)), Texel{236, 236, 235, 255});
    EXPECT_EQ(texel(buffer, second, 512, 1600)[3], 0);
}

TEST(LayerHeightTexture, LayerAboveTheTopIsClippedButShadedByItsThickness)
{
    const ObjectSlicingParams p = test::plain_slicing_params(10.);
    std::vector<uint8_t>      buffer(64 * 64 * 4);
    const int ncells = paint_layer_height_texture(p, {9.9, 10.1}, buffer, 64, 64, false);
    // The top is the middle of the full layer, so it is not darkened; its bottom edge is.
    expect_texel_near(texel(buffer, 0, 64, ncells - 1), Texel{236, 236, 235, 255});
    const Texel bottom = texel(buffer, 0, 64, cell_at(9.9, 10., ncells) + 1);
    EXPECT_GT(bottom[0], 100);
    EXPECT_LT(bottom[0], 125);
    EXPECT_EQ(texel(buffer, 0, 64, cell_at(9.9, 10., ncells) - 1)[3], 0);
    EXPECT_EQ(texel(buffer, 0, 64, ncells)[3], 0);
}

TEST(LayerHeightTexture, SecondLevelStaysInsideTheBuffer)
{
    // A tall object fills the main level; the half-size level takes what fits.
    const ObjectSlicingParams p = test::plain_slicing_params(200.);
    std::vector<uint8_t>      buffer(8 * 16 * 4 + 4 * 8 * 4 + 64, 7);
    const std::span<uint8_t>  texture(buffer.data(), 8 * 16 * 4 + 4 * 8 * 4);
    EXPECT_EQ(paint_layer_height_texture(p, uniform_layers(200., 0.2), texture, 8, 16, true), 8 * 15);
    for (size_t i = texture.size(); i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 7) << i;
    EXPECT_EQ(texel(buffer, 8 * 16 * 4, 8, 4 * 7 - 2)[3], 255);
}

TEST(LayerHeightTexture, DegenerateSizesPaintNothing)
{
    struct Case
    {
        double height, min_layer;
        int    rows, cols;
        bool   second;
        size_t bytes;
    };
    const Case cases[] = {
        {10., 0.07, 8, 1, false, 64},   // no cell per row
        {10., 0.07, 8, 0, false, 64},
        {10., 0.07, 0, 8, false, 64},
        {10., 0.07, -4, 8, false, 64},
        {0., 0.07, 8, 8, false, 256},   // no height
        {-1., 0.07, 8, 8, false, 256},
        {10., 0., 8, 8, false, 256},    // no thinnest layer
        {10., -0.1, 8, 8, false, 256},
        {10., 0.07, 8, 3, true, 256},   // a second level of one texel per row
        {10., 0.07, 1, 8, true, 256},   // a second level without rows
        {10., 0.07, 8, 8, false, 255},  // buffer too small
        {10., 0.07, 8, 8, true, 256},
        {0.004, 0.07, 8, 8, false, 256}, // a single cell
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.height << " " << k.min_layer << " " << k.rows << "x" << k.cols);
        ObjectSlicingParams p = test::plain_slicing_params(k.height);
        p.min_layer_height    = k.min_layer;
        std::vector<uint8_t> buffer(k.bytes, 9);
        const int ncells = paint_layer_height_texture(p, {0., 0.2, 0.2, 0.4}, buffer, k.rows, k.cols, k.second);
        EXPECT_EQ(ncells, 0);
        EXPECT_EQ(buffer, std::vector<uint8_t>(k.bytes, 9));
    }
}
