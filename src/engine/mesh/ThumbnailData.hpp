// An RGBA image buffer holding a rendered thumbnail, rows bottom first.
#pragma once

#include <cstdint>
#include <vector>

namespace Zintra {

struct ThumbnailData
{
    unsigned int               width  = 0;
    unsigned int               height = 0;
    std::vector<unsigned char> pixels; // 4 bytes per pixel: red, green, blue, alpha

    // Resizes to w x h opaque white pixels; zero sizes and the current size change nothing.
    void set(unsigned int w, unsigned int h);
    void reset();
    bool is_valid() const;
};

} // namespace Zintra
