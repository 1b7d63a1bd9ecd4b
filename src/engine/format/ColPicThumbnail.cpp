// The "COLPIC" palette thumbnail: RGB565 colours, a palette of at most 1024
// entries sorted by frequency, run-length colour data, written as 6-bit text.
#include "format/GCodeThumbnailPixels.hpp"

#include <algorithm>
#include <array>

namespace Zintra::GCodeThumbnails {

namespace {

constexpr unsigned      max_side        = 512;
constexpr std::size_t   max_palette     = 1024;
constexpr std::size_t   header_size     = 32;
constexpr std::uint16_t transparent     = 0x2989;
constexpr int           no_entry        = -1;

struct PaletteEntry
{
    std::uint16_t colour;
    std::uint32_t count;
};

void put_le32(std::vector<std::uint8_t> &out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = std::uint8_t(v >> (8 * i));
}

std::vector<PaletteEntry> sorted_palette(const std::vector<std::uint16_t> &colours)
{
    std::vector<PaletteEntry> palette;
    std::vector<int> slot(65536, no_entry);
    for (std::uint16_t c : colours) {
        if (slot[c] != no_entry) {
            ++palette[slot[c]].count;
            continue;
        }
        if (palette.size() == max_palette)
            break;
        slot[c] = int(palette.size());
        palette.push_back({c, 1});
    }
    // Insertion in front of the first earlier entry whose count is not greater:
    // among equal counts the colour found later comes first.
    for (std::size_t i = 1; i < palette.size(); ++i) {
        const PaletteEntry entry = palette[i];
        for (std::size_t j = 0; j < i; ++j)
            if (palette[j].count <= entry.count) {
                std::move_backward(palette.begin() + j, palette.begin() + i, palette.begin() + i + 1);
                palette[j] = entry;
                break;
            }
    }
    return palette;
}

// The encoded size: at most 512 on either side, keeping the aspect ratio.
std::pair<unsigned, unsigned> encoded_size(unsigned width, unsigned height)
{
    if (width <= max_side && height <= max_side)
        return {width, height};
    const double ratio = double(width) / double(height);
    unsigned w = ratio > 1. ? max_side : unsigned(max_side * ratio);
    unsigned h = ratio > 1. ? unsigned(max_side / ratio) : max_side;
    // A very thin source would otherwise truncate to an empty picture.
    return {std::max(w, 1u), std::max(h, 1u)};
}

// Buffer bytes for an image of n pixels: 10 per pixel, or for tiny images
// enough for the header, palette, worst-case data and their text.
std::size_t output_capacity(std::size_t pixels)
{
    const std::size_t worst_bytes = header_size + 4 * pixels + 3;
    return std::max(10 * pixels, worst_bytes / 3 * 4 + 1);
}

} // namespace

std::vector<std::uint8_t> colpic_encode(const std::vector<std::uint16_t> &colours, std::uint32_t width,
                                        std::uint32_t height, std::size_t capacity)
{
    const std::vector<PaletteEntry> palette = sorted_palette(colours);
    std::vector<int> index(65536, 0);
    for (std::size_t i = 0; i < palette.size(); ++i)
        index[palette[i].colour] = int(i);

    std::vector<std::uint8_t> out(header_size, 0);
    out[0] = 3;
    put_le32(out, 4, width);
    put_le32(out, 8, height);
    put_le32(out, 12, 0x05DDC33C);
    put_le32(out, 16, std::uint32_t(palette.size() * 2));
    for (const PaletteEntry &entry : palette) {
        out.push_back(std::uint8_t(entry.colour));
        out.push_back(std::uint8_t(entry.colour >> 8));
    }
    const std::size_t data_start = out.size();
    unsigned page = 0;
    for (std::size_t i = 0; i < colours.size();) {
        std::size_t k = 1;
        while (i + k < colours.size() && k < 255 && colours[i + k] == colours[i])
            ++k;
        const unsigned g = unsigned(index[colours[i]]);
        std::array<std::uint8_t, 3> run{};
        std::size_t len = 0;
        if (g / 32 != page)
            run[len++] = std::uint8_t(0xE0 + g / 32);
        if (k <= 6) {
            run[len++] = std::uint8_t(k * 32 + g % 32);
        } else {
            run[len++] = std::uint8_t(g % 32);
            run[len++] = std::uint8_t(k);
        }
        if (out.size() + len > capacity)
            break;
        page = g / 32;
        out.insert(out.end(), run.begin(), run.begin() + len);
        i += k;
    }
    put_le32(out, 20, std::uint32_t(out.size() - data_start));
    return out;
}

std::string colpic_encode_text(const std::vector<std::uint8_t> &bytes)
{
    std::vector<std::uint8_t> padded(bytes);
    padded.resize(bytes.size() + 3 - bytes.size() % 3, 0);
    std::string text;
    text.reserve(padded.size() / 3 * 4);
    for (std::size_t i = 0; i < padded.size(); i += 3) {
        const unsigned b0 = padded[i], b1 = padded[i + 1], b2 = padded[i + 2];
        for (unsigned v : {b0 / 4, (b0 % 4) * 16 + b1 / 16, (b1 % 16) * 4 + b2 / 64, b2 % 64}) {
            const char c = char('0' + v);
            text.push_back(c == '\\' ? '~' : c);
        }
    }
    return text;
}

std::unique_ptr<CompressedImageBuffer> encode_colpic(const ThumbnailData &data)
{
    auto out = std::make_unique<CompressedColPic>();
    if (!data.is_valid())
        return out;
    const auto [w, h] = encoded_size(data.width, data.height);
    const std::size_t pixels = std::size_t(w) * h;
    std::vector<std::uint16_t> colours(pixels);
    // Nearest source pixel for a reduced picture; rows reversed to top first.
    for (std::size_t y = 0; y < h; ++y) {
        const std::size_t sy = y * data.height / h;
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t sx = x * data.width / w;
            const std::uint8_t *px = &data.pixels[(sy * data.width + sx) * 4];
            colours[(h - 1 - y) * w + x] = px[3] == 0 ? transparent : std::uint16_t(rgb565(px[0], px[1], px[2]));
        }
    }
    const std::size_t capacity = output_capacity(pixels);
    const std::string text = colpic_encode_text(colpic_encode(colours, w, h, capacity));
    std::vector<std::uint8_t> buffer(std::max(capacity, text.size() + 1), 0);
    std::copy(text.begin(), text.end(), buffer.begin());
    set_buffer(*out, buffer.data(), buffer.size());
    return out;
}

} // namespace Zintra::GCodeThumbnails
