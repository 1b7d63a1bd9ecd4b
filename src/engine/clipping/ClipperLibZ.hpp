// The clipping engine over points that carry a z value through clipping;
// a z-fill callback decides the z of points made where edges cross.
#pragma once

#include "clipping/ClipperNames.hpp"

namespace ClipperLib_Z {
ZINTRA_CLIPPER_NAMES(ClipPoint);
} // namespace ClipperLib_Z

ZINTRA_CLIPPER_INSTANCES(extern, ClipperLib_Z::ClipPoint);
