#include "model/LayerHeightTexture.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

// From thin (0) to thick (7) layers.
constexpr std::array<std::array<double, 3>, 8> palette{{
    {26, 152, 80},
    {102, 189, 99},
    {166, 217, 106},
    {217, 241, 235},
    {254, 230, 235},
    {253, 174, 97},
    {244, 109, 67},
    {215, 48, 39},
}};

// One level of the texture: cells wrapped into rows of cols − 1 cells, the
// last texel of a row repeating the first cell of the next row.
struct TextureLevel
{
    uint8_t *texels;
    int64_t  cols;
    int64_t  ncells;
    double   z_to_cell;

    void paint_cell(int64_t cell, const std::array<double, 3> &color, double intensity) const
    {
        const int64_t row = cell / (cols - 1);
        const int64_t col = cell % (cols - 1);
        uint8_t      *out = texels + (row * cols + col) * 4;
        for (size_t ch = 0; ch < 3; ++ch)
            out[ch] = uint8_t(std::clamp(std::floor(intensity * color[ch] + 0.5), 0., 255.));
        out[3] = 255;
        if (col == 0 && row > 0)
            std::copy(out, out + 4, out - 4);
    }

    // Cells whose z lies within [lo, hi].
    std::pair<int64_t, int64_t> cell_span(double lo, double hi) const
    {
        const auto last = double(ncells - 1);
        return {int64_t(std::clamp(std::ceil(lo * z_to_cell), 0., last)),
                int64_t(std::clamp(std::floor(hi * z_to_cell), 0., last))};
    }
};

} // namespace

int paint_layer_height_texture(const ObjectSlicingParams &params, const std::vector<double> &layers,
                               std::span<uint8_t> buffer, int rows, int cols, bool second_level)
{
    const double H = params.object_height();
    if (!(H > 0.) || !(params.min_layer_height > 0.) || rows < 1 || cols < 2)
        return 0;
    const int64_t rows1 = rows / 2;
    const int64_t cols1 = cols / 2;
    if (second_level && (rows1 < 1 || cols1 < 2))
        return 0;
    const auto main_bytes = size_t(int64_t(rows) * cols * 4);
    if (buffer.size() < main_bytes + (second_level ? size_t(rows1 * cols1 * 4) : 0))
        return 0;

    const auto    capacity = int64_t(rows) * (cols - 1);
    const double  wanted   = std::ceil(16. * H / params.min_layer_height);
    const int64_t ncells   = wanted < double(capacity) ? int64_t(wanted) : capacity;
    // The second level holds a quarter of the texels: it never takes more cells than fit.
    const int64_t ncells1 = std::min(ncells / 2, rows1 * (cols1 - 1));
    if (ncells < 2)
        return 0;
    const double hscale_wide = 2. * std::max(params.max_layer_height - params.layer_height,
                                             params.layer_height - params.min_layer_height);
    const double hscale      = hscale_wide == 0. ? params.layer_height : hscale_wide;
    if (!(hscale > 0.))
        return 0;

    const TextureLevel main_level{buffer.data(), cols, ncells, double(ncells - 1) / H};
    const TextureLevel small_level{buffer.data() + main_bytes, cols1, ncells1, double(ncells1 - 1) / H};
    const double       cell_to_z = H / double(ncells - 1);

    for (size_t i = 0; i + 1 < layers.size(); i += 2) {
        const double lo  = layers[i];
        const double h   = layers[i + 1] - lo;
        const double mid = lo + 0.5 * h;
        const double hi  = std::min(layers[i + 1], H);
        if (!(h > 0.))
            continue;
        const double p  = (h - params.layer_height + 0.5 * hscale) * 7. / hscale;
        const auto   i1 = size_t(std::clamp(std::floor(p), 0., 7.));
        const size_t i2 = std::min<size_t>(7, i1 + 1);
        const double t  = p - double(i1);
        std::array<double, 3> color;
        for (size_t ch = 0; ch < 3; ++ch)
            color[ch] = (1. - t) * palette[i1][ch] + t * palette[i2][ch];

        const auto [from, to] = main_level.cell_span(lo, hi);
        for (int64_t c = from; c <= to; ++c) {
            const double z = cell_to_z * double(c);
            main_level.paint_cell(c, color, std::cos(0.7 * std::numbers::pi * (mid - z) / h));
        }
        if (second_level) {
            const auto [from1, to1] = small_level.cell_span(lo, hi);
            for (int64_t c = from1; c <= to1; ++c)
                small_level.paint_cell(c, color, 1.);
        }
    }
    return int(ncells);
}

} // namespace Zintra
