// Size below which the support generator ignores a region of top contacts:
// both bounding-box sides must exceed the length, areas are compared with
// its square.
#pragma once

#include "geometry/Point.hpp"

namespace Zintra {

extern const coord_t support_small_region_length;
extern const double  support_small_region_length_sq;

} // namespace Zintra
