// Pixel helpers shared by the thumbnail encoders.
#pragma once

#include "format/GCodeThumbnails.hpp"

namespace Zintra::GCodeThumbnails {

// 5 bits red, 6 bits green, 5 bits blue.
inline unsigned rgb565(unsigned r, unsigned g, unsigned b) { return (r / 8) * 2048 + (g / 4) * 32 + b / 8; }

// Copies size bytes into a buffer from the C allocator owned by buffer; leaves
// it null when the allocation fails.
void set_buffer(CompressedImageBuffer &buffer, const std::uint8_t *bytes, std::size_t size);

// The RGBA pixels of a valid thumbnail with the rows reordered top first.
std::vector<std::uint8_t> rows_top_first(const ThumbnailData &data);

} // namespace Zintra::GCodeThumbnails
