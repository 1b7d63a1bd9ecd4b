#include "format/PNG.hpp"

#include "helpers/TempFolder.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>

namespace Zintra::png {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Encodes a picture in memory with libpng's simplified interface, for formats
// the writers under test do not produce.
Bytes encode(png_uint_32 width, png_uint_32 height, png_uint_32 format, const void *pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width   = width;
    image.height  = height;
    image.format  = format;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, nullptr));
    out.resize(size);
    return out;
}

ReadBuf view(const Bytes &bytes) { return ReadBuf{bytes.data(), bytes.size()}; }

TEST(PNG, ColourDecodeStartsWithTheBottomRow)
{
    test::TempFolder dir;
    const Bytes red_over_blue = {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255};
    ASSERT_TRUE(write_rgb_png(dir.file("rb.png"), 2, 2, red_over_blue));
    const Bytes file = read_bytes(dir.file("rb.png"));
    ASSERT_TRUE(has_png_signature(view(file)));

    ColorImage img;
    ASSERT_TRUE(decode_colored_png(view(file), img));
    EXPECT_EQ(img.cols, 2u);
    EXPECT_EQ(img.rows, 2u);
    EXPECT_EQ(img.bytes_per_pixel, 3u);
    const Bytes blue_then_red = {0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0};
    EXPECT_EQ(img.buf, blue_then_red);
}

TEST(PNG, ColourDecodeKeepsAlpha)
{
    const Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    ColorImage img;
    ASSERT_TRUE(decode_colored_png(view(encode(2, 1, PNG_FORMAT_RGBA, rgba.data())), img));
    EXPECT_EQ(img.bytes_per_pixel, 4u);
    EXPECT_EQ(img.buf, rgba);
}

TEST(PNG, GreyRoundTripTopRowFirst)
{
    test::TempFolder dir;
    const Bytes grey = {0, 50, 100, 150, 200, 250};
    ASSERT_TRUE(write_grey_png(dir.file("g.png").c_str(), 3, 2, grey.data()));
    const Bytes file = read_bytes(dir.file("g.png"));
    ReadBufStream stream(view(file));
    GreyImage img;
    ASSERT_TRUE(decode_grey_png(stream, img));
    EXPECT_EQ(img.cols, 3u);
    EXPECT_EQ(img.rows, 2u);
    EXPECT_EQ(img.buf, grey);
}

TEST(PNG, InterlacedPictureDecodesWhole)
{
    // A 9 x 9 greyscale picture written with Adam7 interlacing.
    Bytes pixels(81);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i * 3);
    // The simplified writer has no interlace switch: write it with the full interface.
    test::TempFolder dir;
    FILE *file = std::fopen(dir.file("i.png").c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(9);
    for (int y = 0; y < 9; ++y)
        rows[y] = pixels.data() + y * 9;
    png_init_io(png, file);
    png_set_IHDR(png, info, 9, 9, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);

    const Bytes interlaced = read_bytes(dir.file("i.png"));
    ReadBufStream stream(view(interlaced));
    GreyImage img;
    ASSERT_TRUE(decode_grey_png(stream, img));
    EXPECT_EQ(img.buf, pixels);
}

TEST(PNG, DecodersRefuseOtherFormats)
{
    const Bytes grey8 = {10, 20, 30, 40};
    const std::uint16_t grey16[4] = {1000, 2000, 3000, 4000};
    const Bytes rgb = {1, 2, 3, 4, 5, 6};
    const Bytes grey_png = encode(2, 2, PNG_FORMAT_GRAY, grey8.data());
    const Bytes grey16_png = encode(2, 2, PNG_FORMAT_LINEAR_Y, grey16);
    const Bytes rgb_png = encode(2, 1, PNG_FORMAT_RGB, rgb.data());

    ColorImage colour;
    EXPECT_FALSE(decode_colored_png(view(grey_png), colour));
    GreyImage grey;
    ReadBufStream rgb_stream(view(rgb_png));
    EXPECT_FALSE(decode_grey_png(rgb_stream, grey));
    ReadBufStream grey16_stream(view(grey16_png));
    EXPECT_FALSE(decode_grey_png(grey16_stream, grey));
}

TEST(PNG, DamagedInputFailsCleanly)
{
    const Bytes rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes good = encode(3, 1, PNG_FORMAT_RGB, rgb.data());
    for (std::size_t cut : {std::size_t(0), std::size_t(7), std::size_t(8), std::size_t(20), good.size() - 13}) {
        const Bytes truncated(good.begin(), good.begin() + std::ptrdiff_t(cut));
        ColorImage img;
        EXPECT_FALSE(decode_colored_png(view(truncated), img)) << cut;
        ReadBufStream stream(view(truncated));
        GreyImage grey;
        EXPECT_FALSE(decode_grey_png(stream, grey)) << cut;
    }
    EXPECT_FALSE(has_png_signature(ReadBuf{good.data(), 7}));
    EXPECT_FALSE(has_png_signature(ReadBuf{rgb.data(), rgb.size()}));
}

TEST(PNG, ScaledWriteRepeatsEveryPixel)
{
    test::TempFolder dir;
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    ASSERT_TRUE(write_rgb_png_scaled(dir.file("s.png"), 3, 1, rgb, 2));
    ColorImage img;
    const Bytes file = read_bytes(dir.file("s.png"));
    ASSERT_TRUE(decode_colored_png(view(file), img));
    ASSERT_EQ(img.cols, 6u);
    ASSERT_EQ(img.rows, 2u);
    for (std::size_t row = 0; row < 2; ++row)
        for (std::size_t x = 0; x < 6; ++x)
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_EQ(img.buf[(row * 6 + x) * 3 + c], rgb[(x / 2) * 3 + c]) << row << "," << x;

    const Bytes grey = {7, 9};
    ASSERT_TRUE(write_grey_png_scaled(dir.file("g.png"), 2, 1, grey, 1));
    const Bytes grey_file = read_bytes(dir.file("g.png"));
    ReadBufStream stream(view(grey_file));
    GreyImage grey_img;
    ASSERT_TRUE(decode_grey_png(stream, grey_img));
    EXPECT_EQ(grey_img.buf, grey);
}

TEST(PNG, WriteFailures)
{
    test::TempFolder dir;
    const Bytes grey = {1, 2, 3, 4};
    EXPECT_FALSE(write_grey_png(dir.file("missing/folder.png"), 2, 2, grey));
    // Too little data for the picture, and a picture without pixels.
    EXPECT_FALSE(write_grey_png(dir.file("short.png"), 3, 2, grey));
    EXPECT_FALSE(write_rgb_png(dir.file("empty.png"), 0, 0, Bytes()));
}

} // namespace
} // namespace Zintra::png
