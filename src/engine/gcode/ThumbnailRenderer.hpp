// The request an export makes to the renderer of its preview pictures.
#pragma once

#include "geometry/Point.hpp"
#include "mesh/ThumbnailData.hpp"

#include <functional>
#include <vector>

namespace Zintra {

struct ThumbnailsParams
{
    std::vector<Vec2d> sizes;
    bool printable_only     = true;
    bool parts_only         = true;
    bool show_bed           = true;
    bool transparent_background = true;
    int  plate_index        = 0;
};

using ThumbnailRenderer = std::function<std::vector<ThumbnailData>(const ThumbnailsParams &)>;

} // namespace Zintra
