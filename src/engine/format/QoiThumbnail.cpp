// The "Quite OK Image" format 1.0: 14-byte header, chunks, 8-byte end marker.
#include "format/GCodeThumbnailPixels.hpp"

#include <array>
#include <cstring>

namespace Zintra::GCodeThumbnails {

namespace {

struct Rgba
{
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba &) const = default;
};

void put_be32(std::vector<std::uint8_t> &out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

} // namespace

std::unique_ptr<CompressedImageBuffer> encode_qoi(const ThumbnailData &data)
{
    auto out = std::make_unique<CompressedQOI>();
    if (!data.is_valid())
        return out;
    const std::vector<std::uint8_t> rows = rows_top_first(data);
    const std::size_t n = std::size_t(data.width) * data.height;

    std::vector<std::uint8_t> bytes{'q', 'o', 'i', 'f'};
    bytes.reserve(14 + n * 5 + 8);
    put_be32(bytes, data.width);
    put_be32(bytes, data.height);
    bytes.push_back(4); // channels
    bytes.push_back(0); // sRGB with linear alpha

    std::array<Rgba, 64> index{};
    for (Rgba &slot : index)
        slot.a = 0;
    Rgba prev;
    unsigned run = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t *p = &rows[i * 4];
        const Rgba px{p[0], p[1], p[2], p[3]};
        if (px == prev) {
            if (++run == 62 || i + 1 == n) {
                bytes.push_back(std::uint8_t(0xc0 | (run - 1)));
                run = 0;
            }
            continue;
        }
        if (run > 0) {
            bytes.push_back(std::uint8_t(0xc0 | (run - 1)));
            run = 0;
        }
        const unsigned hash = (px.r * 3u + px.g * 5u + px.b * 7u + px.a * 11u) % 64u;
        if (index[hash] == px) {
            bytes.push_back(std::uint8_t(hash));
        } else {
            index[hash] = px;
            if (px.a == prev.a) {
                const int vr = std::int8_t(px.r - prev.r), vg = std::int8_t(px.g - prev.g), vb = std::int8_t(px.b - prev.b);
                const int vg_r = vr - vg, vg_b = vb - vg;
                if (vr > -3 && vr < 2 && vg > -3 && vg < 2 && vb > -3 && vb < 2) {
                    bytes.push_back(std::uint8_t(0x40 | (vr + 2) << 4 | (vg + 2) << 2 | (vb + 2)));
                } else if (vg_r > -9 && vg_r < 8 && vg > -33 && vg < 32 && vg_b > -9 && vg_b < 8) {
                    bytes.push_back(std::uint8_t(0x80 | (vg + 32)));
                    bytes.push_back(std::uint8_t((vg_r + 8) << 4 | (vg_b + 8)));
                } else {
                    bytes.insert(bytes.end(), {0xfe, px.r, px.g, px.b});
                }
            } else {
                bytes.insert(bytes.end(), {0xff, px.r, px.g, px.b, px.a});
            }
        }
        prev = px;
    }
    bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0, 0, 1});
    set_buffer(*out, bytes.data(), bytes.size());
    return out;
}

} // namespace Zintra::GCodeThumbnails
