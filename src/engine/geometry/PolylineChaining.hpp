// Ordering of open polylines for least travel, where a partial chain may be
// flipped as a whole (every polyline reversed in place, order kept) when that
// lets a cheap join happen at an end point it has already used.
#pragma once

#include "geometry/Polyline.hpp"
#include "geometry/ShortestPath.hpp"

#include <optional>

namespace Zintra {

// Joins end points shortest first, never closing a cycle, charging the cost of
// a flip into the join that needs it. Every polyline may be travelled either
// way; each must hold at least one point. With a start point the walk begins
// at the end nearest to it, and the chain holding that end is never flipped.
TravelOrder chain_polylines_with_flips(const Polylines &polylines, const std::optional<Point> &start = std::nullopt);

} // namespace Zintra
