// Placement of equally sized rectangular parts on a regular grid, the cells
// nearest to the middle of the available area first.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/Point.hpp"

#include <cstddef>
#include <optional>

namespace Zintra {

// Maps `value` from the interval [from_start, from_end] onto [to_start, to_end].
double linear_remap(double value, double from_start, double from_end, double to_start, double to_end);

// Fills `positions` with one corner position per part, in the order the cells
// were chosen; a defined `bed` is the area, else a square of n cells per side.
// False, with `positions` empty, when the parts do not fit.
bool arrange_grid_positions(size_t count, const Vec2d &part_size, double gap, const std::optional<BoundingBoxf> &bed,
                            Pointfs &positions);

} // namespace Zintra
