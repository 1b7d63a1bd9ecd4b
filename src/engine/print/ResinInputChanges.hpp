// Whether the resin inputs of an object changed: support points and drain
// holes compare with a small tolerance on their sizes, positions exactly.
#pragma once

#include "model/Model.hpp"

#include <vector>

namespace Zintra {

// Same position, same island flag and head radii closer than 1e-4 mm.
bool same_support_point(const SlaSupportPoint &a, const SlaSupportPoint &b);
// Same position and normal, radius and height each closer than 1e-4 mm.
bool same_drain_hole(const SlaDrainHole &a, const SlaDrainHole &b);

// True when the lengths differ or any pair at one position differs; a
// coordinate that is not a number makes a list differ even from itself.
bool support_points_differ(const std::vector<SlaSupportPoint> &a, const std::vector<SlaSupportPoint> &b);
bool drain_holes_differ(const std::vector<SlaDrainHole> &a, const std::vector<SlaDrainHole> &b);

} // namespace Zintra
