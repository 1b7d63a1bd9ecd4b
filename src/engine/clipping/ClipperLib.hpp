// The clipping engine over plain integer points (Zintra::Point).
#pragma once

#include "clipping/ClipperNames.hpp"
#include "clipping/PathUtils.hpp"

namespace Zintra::ClipperLib {
ZINTRA_CLIPPER_NAMES(ClipPoint);
} // namespace Zintra::ClipperLib

ZINTRA_CLIPPER_INSTANCES(extern, Zintra::Point);
