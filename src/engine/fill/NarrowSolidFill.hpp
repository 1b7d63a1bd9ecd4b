// The split of an internal solid fill group into the areas that keep its
// straight-line pattern and the narrow areas that print faster concentrically.
#pragma once

#include "fill/FillGroups.hpp"

#include <utility>

namespace Zintra {

// Hatches each island of the group with lines of its spacing and direction
// and takes the places where the lines are short and clustered as narrow.
// Returns (rest, narrow); both empty for no change, and for any pattern but
// the straight-line ones (zig-zag, monotonic, monotonic lines, aligned).
std::pair<ExPolygons, ExPolygons> split_narrow_solid_fill(size_t layer_id, const FillGroup &group);

} // namespace Zintra
