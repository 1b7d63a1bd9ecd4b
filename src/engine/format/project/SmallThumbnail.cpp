#include "format/project/SmallThumbnail.hpp"

#include <cstdint>

namespace Zintra {

ThumbnailData make_small_thumbnail(const ThumbnailData &thumbnail)
{
    ThumbnailData small;
    small.width  = small_thumbnail_size;
    small.height = small_thumbnail_size;
    small.pixels.assign(std::size_t(small_thumbnail_size) * small_thumbnail_size * 4, 0);
    const std::size_t block_cols = thumbnail.width / small_thumbnail_size;
    const std::size_t block_rows = thumbnail.height / small_thumbnail_size;
    if (block_cols == 0 || block_rows == 0 || !thumbnail.is_valid())
        return small;
    for (std::size_t r = 0; r < small_thumbnail_size; ++r)
        for (std::size_t c = 0; c < small_thumbnail_size; ++c) {
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (std::size_t y = r * block_rows; y < (r + 1) * block_rows; ++y)
                for (std::size_t x = c * block_cols; x < (c + 1) * block_cols; ++x)
                    for (int channel = 0; channel < 4; ++channel)
                        sum[channel] += thumbnail.pixels[(y * thumbnail.width + x) * 4 + std::size_t(channel)];
            for (int channel = 0; channel < 4; ++channel)
                small.pixels[(r * small_thumbnail_size + c) * 4 + std::size_t(channel)] =
                    static_cast<unsigned char>(sum[channel] / block_cols / block_rows);
        }
    return small;
}

} // namespace Zintra
