// The 128 x 128 preview that a project stores beside each plate picture.
#pragma once

#include "mesh/ThumbnailData.hpp"

namespace Zintra {

constexpr unsigned small_thumbnail_size = 128;

// Box-averages whole blocks of width / 128 by height / 128 pixels; the rows
// and columns past the last whole block are left out, and a picture smaller
// than 128 pixels either way gives an all-zero image. Rows keep their order.
ThumbnailData make_small_thumbnail(const ThumbnailData &thumbnail);

} // namespace Zintra
