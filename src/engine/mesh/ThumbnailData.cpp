#include "mesh/ThumbnailData.hpp"

#include <cstddef>

namespace Zintra {

void ThumbnailData::set(unsigned int w, unsigned int h)
{
    if (w == 0 || h == 0 || (w == width && h == height))
        return;
    width  = w;
    height = h;
    pixels.assign(std::size_t(w) * std::size_t(h) * 4, 255);
}

void ThumbnailData::reset()
{
    width = height = 0;
    pixels.clear();
}

bool ThumbnailData::is_valid() const
{
    // In 64 bits: a 32-bit product would wrap for large images.
    return width != 0 && height != 0 && uint64_t(pixels.size()) == uint64_t(width) * uint64_t(height) * 4;
}

} // namespace Zintra
