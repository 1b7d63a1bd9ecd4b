// Shortening a chained polyline order by local rearrangement: the sequence is
// cut at two joins into three spans, which are re-assembled in every order,
// each span optionally walked backwards and optionally with every polyline
// reversed in place; the best strictly shorter arrangement is kept.
#pragma once

#include "geometry/Point.hpp"
#include "geometry/Polyline.hpp"

#include <cstddef>
#include <vector>

namespace Zintra {

// One polyline in the current visiting order: where it is entered and left.
struct TravelItem
{
    Vec2d  start;
    Vec2d  end;
    // Position of the polyline in the list given to the refinement.
    size_t source_index = 0;
};

// Longest joins first, one improvement per pass, at most min(N, 100) passes;
// stops at the first pass that finds nothing.
void refine_by_span_exchange(std::vector<TravelItem> &items);

// Reorders the polylines, reversing those the refinement travels backwards.
// Every polyline must hold at least one point.
void refine_polyline_order(Polylines &polylines);

} // namespace Zintra
