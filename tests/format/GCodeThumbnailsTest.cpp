#include "format/GCodeThumbnails.hpp"
#include "format/PNG.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>

#include <jpeglib.h>

using namespace Zintra;
using namespace Zintra::GCodeThumbnails;

namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Rows given bottom first, as the renderer stores them.
ThumbnailData image(unsigned w, unsigned h, const std::vector<Pixel> &bottom_first)
{
    ThumbnailData data;
    data.width  = w;
    data.height = h;
    for (const Pixel &p : bottom_first)
        data.pixels.insert(data.pixels.end(), p.begin(), p.end());
    return data;
}

ThumbnailData filled(unsigned w, unsigned h, Pixel p) { return image(w, h, std::vector<Pixel>(std::size_t(w) * h, p)); }

std::vector<std::uint8_t> bytes_of(const CompressedImageBuffer &buffer)
{
    const auto *p = static_cast<const std::uint8_t *>(buffer.data);
    return {p, p + buffer.size};
}

// Inverse of the six-bit text: '0' + value, '~' standing for a backslash.
std::vector<std::uint8_t> colpic_text_bytes(const char *text)
{
    std::vector<unsigned> values;
    for (const char *c = text; *c != 0; ++c)
        values.push_back(unsigned(*c == '~' ? '\\' : *c) - '0');
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 4 <= values.size(); i += 4) {
        out.push_back(std::uint8_t(values[i] << 2 | values[i + 1] >> 4));
        out.push_back(std::uint8_t((values[i + 1] & 15) << 4 | values[i + 2] >> 2));
        out.push_back(std::uint8_t((values[i + 2] & 3) << 6 | values[i + 3]));
    }
    return out;
}

std::uint32_t le32(const std::vector<std::uint8_t> &b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

const Pixel white{255, 255, 255, 255}, red{255, 0, 0, 255}, blue{0, 0, 248, 255}, clear{255, 255, 255, 0};

} // namespace

TEST(GCodeThumbnails, EveryEncodingHasItsTagAndInvalidDataGivesANullBuffer)
{
    const std::pair<GCodeThumbnailsFormat, const char *> cases[] = {
        {gtfPNG, "thumbnail"},          {gtfJPG, "thumbnail_JPG"},       {gtfQOI, "thumbnail_QOI"},
        {gtfBTT_TFT, "thumbnail_BIQU"}, {gtfColPic, "thumbnail_QIDI"},   {GCodeThumbnailsFormat(9), "thumbnail"},
    };
    ThumbnailData wrong_size = filled(4, 4, white);
    wrong_size.pixels.pop_back();
    for (const auto &[format, tag] : cases) {
        SCOPED_TRACE(tag);
        for (const ThumbnailData &invalid : {ThumbnailData{}, wrong_size}) {
            const auto buffer = encode_thumbnail(invalid, format);
            ASSERT_NE(buffer, nullptr);
            EXPECT_EQ(buffer->block_tag(), tag);
            EXPECT_EQ(buffer->data, nullptr);
            EXPECT_EQ(buffer->size, 0u);
        }
        const auto good = encode_thumbnail(filled(12, 12, white), format);
        EXPECT_EQ(good->block_tag(), tag);
        EXPECT_NE(good->data, nullptr);
        EXPECT_GT(good->size, 0u);
    }
}

TEST(GCodeThumbnails, HexHelpers)
{
    EXPECT_EQ(to_hex(0), "0");
    EXPECT_EQ(to_hex(0x1f2u), "1f2");
    EXPECT_EQ(to_hex(0xffffffffu), "ffffffff");
    EXPECT_EQ(pad_left("1f2", 4, '0'), "01f2");
    EXPECT_EQ(pad_left("12345", 4, '0'), "12345");
}

TEST(GCodeThumbnails, PngDecodesBackToTheSourcePixels)
{
    const ThumbnailData src = image(3, 2, {red, blue, clear, white, {1, 2, 3, 4}, {200, 100, 50, 25}});
    const auto buffer = encode_png(src);
    ASSERT_NE(buffer->data, nullptr);
    png::ColorImage decoded;
    ASSERT_TRUE(png::decode_colored_png(png::ReadBuf{buffer->data, buffer->size}, decoded));
    ASSERT_EQ(decoded.cols, 3u);
    ASSERT_EQ(decoded.rows, 2u);
    ASSERT_EQ(decoded.bytes_per_pixel, 4u);
    // The decoder hands rows back bottom first, so a correct flip restores the source.
    EXPECT_EQ(decoded.buf, src.pixels);
}

TEST(GCodeThumbnails, JpegDecodesTopRowFirstWithinTolerance)
{
    // Bottom half red, top half blue; chroma subsampling blurs the rows near the edge.
    constexpr int N = 32;
    std::vector<Pixel> pixels(N * N / 2, red);
    pixels.resize(N * N, {0, 0, 255, 255});
    const auto buffer = encode_jpg(image(N, N, pixels));
    ASSERT_NE(buffer->data, nullptr);

    jpeg_decompress_struct cinfo;
    jpeg_error_mgr         err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, static_cast<const unsigned char *>(buffer->data), buffer->size);
    ASSERT_EQ(jpeg_read_header(&cinfo, TRUE), JPEG_HEADER_OK);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    ASSERT_EQ(cinfo.output_width, unsigned(N));
    ASSERT_EQ(cinfo.output_height, unsigned(N));
    std::vector<std::uint8_t> rgb(N * N * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgb.data() + cinfo.output_scanline * N * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);

    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            const std::uint8_t *px = &rgb[(y * N + x) * 3];
            if (y >= N / 2 - 4 && y < N / 2 + 4)
                continue;
            const bool top = y < N / 2;
            EXPECT_NEAR(px[0], top ? 0 : 255, 40) << x << "," << y;
            EXPECT_NEAR(px[2], top ? 255 : 0, 40) << x << "," << y;
        }
}

TEST(GCodeThumbnails, QoiMatchesHandEncodedBytes)
{
    const Pixel a{10, 20, 30, 255}, c{10, 20, 30, 128};
    // Top first the pixels are red, red, a, red, c: a difference chunk, a run,
    // a full RGB chunk, an index hit and a full RGBA chunk.
    const auto buffer = encode_qoi(image(1, 5, {c, red, a, red, red}));
    const std::vector<std::uint8_t> expected{
        'q', 'o', 'i', 'f', 0, 0, 0, 1, 0, 0, 0, 5, 4, 0,
        0x5a, 0xc0, 0xfe, 10, 20, 30, 50, 0xff, 10, 20, 30, 128,
        0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(bytes_of(*buffer), expected);

    // 62 equal pixels fill one run chunk; the 63rd starts another.
    const auto runs = encode_qoi(filled(63, 1, {0, 0, 0, 255}));
    const std::vector<std::uint8_t> run_bytes(static_cast<std::uint8_t *>(runs->data) + 14,
                                              static_cast<std::uint8_t *>(runs->data) + runs->size - 8);
    EXPECT_EQ(run_bytes, (std::vector<std::uint8_t>{0xc0 | 61, 0xc0}));
}

TEST(GCodeThumbnails, BttTftWritesRgb565RowsTopFirst)
{
    const auto pair = encode_btt_tft(filled(2, 1, white));
    std::string expected = ";ffffffff\r\n";
    expected.append(2, '\0');
    EXPECT_EQ(pair->size, (4u * 2 + 4) * 1 + 1);
    EXPECT_EQ(std::string(static_cast<const char *>(pair->data), pair->size), expected);

    const std::pair<Pixel, const char *> cases[] = {
        {{0, 0, 8, 255}, "0001"},   {{8, 8, 8, 255}, "0000"},     {{0, 4, 0, 255}, "0000"},
        {{8, 12, 8, 255}, "0000"},  {{0, 8, 8, 255}, "0041"},     {clear, "0000"},
        {{255, 255, 255, 128}, "8410"},
    };
    for (const auto &[pixel, hex] : cases) {
        const auto one = encode_btt_tft(filled(1, 1, pixel));
        EXPECT_EQ(std::string(static_cast<const char *>(one->data) + 1, 4), hex)
            << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]) << " " << int(pixel[3]);
    }

    const auto column = encode_btt_tft(image(1, 2, {white, {0, 0, 8, 255}}));
    EXPECT_STREQ(static_cast<const char *>(column->data), ";0001\r\n;ffff\r\n");
}

TEST(GCodeThumbnails, ColPicOfTwoByTwoMatchesHandEncodedBytes)
{
    // Top first: white, transparent, blue, blue.
    const auto buffer = encode_colpic(image(2, 2, {blue, blue, white, clear}));
    ASSERT_NE(buffer->data, nullptr);
    const char *text = static_cast<const char *>(buffer->data);
    ASSERT_LT(std::strlen(text), buffer->size);
    const std::vector<std::uint8_t> expected{
        3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0x3c, 0xc3, 0xdd, 0x05, 6, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        // palette by count, the later of equal counts first: blue, transparent, white
        0x1f, 0x00, 0x89, 0x29, 0xff, 0xff,
        // one pixel of index 2, one of index 1, two of index 0; then padding
        0x22, 0x21, 0x40, 0};
    EXPECT_EQ(std::strlen(text), expected.size() / 3 * 4);
    EXPECT_EQ(colpic_text_bytes(text), expected);

    // A lone pixel needs more than ten bytes; the text still comes out whole.
    const auto one = encode_colpic(filled(1, 1, white));
    const std::vector<std::uint8_t> lone = colpic_text_bytes(static_cast<const char *>(one->data));
    ASSERT_GE(lone.size(), 35u);
    EXPECT_EQ(le32(lone, 16), 2u);
    EXPECT_EQ(le32(lone, 20), 1u);
    EXPECT_EQ(lone[34], 0x20);
}

TEST(GCodeThumbnails, ColPicTextMapsBackslashAndAlwaysPads)
{
    EXPECT_EQ(colpic_encode_text({176, 0}), "~000");
    EXPECT_EQ(colpic_encode_text({1, 2, 3}), "0@830000");
}

TEST(GCodeThumbnails, ColPicOfOneColourIsOneEntryAndFullRuns)
{
    const auto buffer = encode_colpic(filled(300, 300, red));
    EXPECT_EQ(buffer->size, 10u * 300 * 300);
    const std::vector<std::uint8_t> bytes = colpic_text_bytes(static_cast<const char *>(buffer->data));
    EXPECT_EQ(le32(bytes, 16), 2u);
    EXPECT_EQ(le32(bytes, 20), (352u + 1) * 2);
    EXPECT_EQ(bytes[34], 0);
    EXPECT_EQ(bytes[35], 255);
    EXPECT_EQ(bytes[34 + 352 * 2 + 1], 240);
}

TEST(GCodeThumbnails, ColPicReducesLargeSourcesToSourceColours)
{
    const std::pair<std::pair<unsigned, unsigned>, std::pair<unsigned, unsigned>> cases[] = {
        {{600, 300}, {512, 256}}, {{300, 600}, {256, 512}}, {{700, 700}, {512, 512}}};
    for (const auto &[source, encoded] : cases) {
        // Vertical stripes of two colours: a blend would add a third.
        std::vector<Pixel> pixels;
        for (unsigned y = 0; y < source.second; ++y)
            for (unsigned x = 0; x < source.first; ++x)
                pixels.push_back(x % 2 == 0 ? red : blue);
        const auto buffer = encode_colpic(image(source.first, source.second, pixels));
        const std::vector<std::uint8_t> bytes = colpic_text_bytes(static_cast<const char *>(buffer->data));
        EXPECT_EQ(le32(bytes, 4), encoded.first);
        EXPECT_EQ(le32(bytes, 8), encoded.second);
        std::set<std::uint16_t> palette;
        for (std::uint32_t i = 0; i < le32(bytes, 16); i += 2)
            palette.insert(std::uint16_t(bytes[32 + i] | bytes[33 + i] << 8));
        EXPECT_TRUE(palette.size() <= 2 && !palette.count(0x2989)) << palette.size();
        EXPECT_EQ(buffer->size, 10u * encoded.first * encoded.second);
    }
}
