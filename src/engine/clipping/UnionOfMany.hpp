// Union of many polygons by divide and conquer. One scanline run over
// thousands of islands spread over an area walks every active edge at every
// scanbeam; here the inputs are split by their boxes into small groups whose
// unions are merged pairwise (in parallel), and a merge hands the engine only
// the islands that can meet the other side.
#pragma once

#include "clipping/ClipperLib.hpp"
#include "geometry/ExPolygon.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace Zintra {

// One input whose rings stay together: a polygon, or an island with its holes.
struct UnionInput
{
    const Polygon  *contour = nullptr;
    const Polygons *holes   = nullptr;
};

// Below this many inputs one engine run is as fast.
constexpr size_t union_of_many_min_inputs = 256;

// The union under the non-zero or positive rule, or nothing when the split
// cannot be used: too few inputs, another rule, or some group winds negatively
// somewhere (clockwise rings, holes outside their island), where groups could
// cancel each other; the caller then runs one union over everything.
std::optional<ExPolygons> union_of_many(const std::vector<UnionInput> &inputs, ClipperLib::WindingRule fill);

} // namespace Zintra
