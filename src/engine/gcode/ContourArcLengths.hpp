// Running arc length along a closed polygon.
#pragma once

#include "geometry/Polygon.hpp"

#include <vector>

namespace Zintra {

// One entry per vertex plus one: 0 at vertex 0, then the length walked up to
// each vertex; the last entry is the whole perimeter, closing edge included.
void contour_arc_lengths(const Polygon &polygon, std::vector<float> &out);

} // namespace Zintra
