#include "format/GCodeThumbnails.hpp"

#include "format/GCodeThumbnailPixels.hpp"
#include "format/PNG.hpp"

#include <cstdlib>
#include <cstring>

namespace Zintra::GCodeThumbnails {

CompressedImageBuffer::~CompressedImageBuffer() { std::free(data); }

std::unique_ptr<CompressedImageBuffer> encode_thumbnail(const ThumbnailData &data, GCodeThumbnailsFormat format)
{
    switch (format) {
    case gtfJPG: return encode_jpg(data);
    case gtfQOI: return encode_qoi(data);
    case gtfBTT_TFT: return encode_btt_tft(data);
    case gtfColPic: return encode_colpic(data);
    default: return encode_png(data);
    }
}

std::string to_hex(unsigned int value)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[value & 0xf]);
        value >>= 4;
    } while (value != 0);
    return out;
}

std::string pad_left(const std::string &text, std::size_t width, char fill)
{
    return text.size() >= width ? text : std::string(width - text.size(), fill) + text;
}

void set_buffer(CompressedImageBuffer &buffer, const std::uint8_t *bytes, std::size_t size)
{
    buffer.data = std::malloc(size == 0 ? 1 : size);
    if (buffer.data == nullptr)
        return;
    if (size != 0)
        std::memcpy(buffer.data, bytes, size);
    buffer.size = size;
}

std::vector<std::uint8_t> rows_top_first(const ThumbnailData &data)
{
    const std::size_t row = std::size_t(data.width) * 4;
    std::vector<std::uint8_t> out(data.pixels.size());
    for (std::size_t y = 0; y < data.height; ++y)
        std::memcpy(out.data() + y * row, data.pixels.data() + (std::size_t(data.height) - 1 - y) * row, row);
    return out;
}

std::unique_ptr<CompressedImageBuffer> encode_png(const ThumbnailData &data)
{
    auto out = std::make_unique<CompressedPNG>();
    std::vector<std::uint8_t> png;
    if (data.is_valid() && png::encode_png(data.pixels.data(), data.width, data.height, 4, 6, true, png))
        set_buffer(*out, png.data(), png.size());
    return out;
}

std::unique_ptr<CompressedImageBuffer> encode_btt_tft(const ThumbnailData &data)
{
    auto out = std::make_unique<CompressedBIQU>();
    if (!data.is_valid())
        return out;
    const std::size_t w = data.width, h = data.height;
    std::vector<std::uint8_t> text((4 * w + 4) * h + 1, 0);
    const std::vector<std::uint8_t> rows = rows_top_first(data);
    std::size_t pos = 0;
    for (std::size_t y = 0; y < h; ++y) {
        text[pos++] = ';';
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t *px = &rows[(y * w + x) * 4];
            const unsigned a = px[3];
            const unsigned colour = rgb565(px[0] * a / 255, px[1] * a / 255, px[2] * a / 255);
            // Screens misread these three near-black values.
            const std::string hex = colour == 0x0020 || colour == 0x0841 || colour == 0x0861 ?
                                        std::string("0000") : pad_left(to_hex(colour), 4, '0');
            std::memcpy(&text[pos], hex.data(), 4);
            pos += 4;
        }
        text[pos++] = '\r';
        text[pos++] = '\n';
    }
    set_buffer(*out, text.data(), text.size());
    return out;
}

} // namespace Zintra::GCodeThumbnails
