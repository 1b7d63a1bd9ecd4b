// Reduction of a triangle mesh to a face budget by collapsing short edges in a
// seeded random order, so the same mesh always gives the same result.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"

#include <cstddef>

namespace Zintra {

// Leaves at most target_triangle_count faces; creased vertices survive flat
// ones. Faces that name one vertex twice and unused vertices are dropped, the
// vertices renumbered in order of first use.
void collapse_short_edges(indexed_triangle_set &its, size_t target_triangle_count);

} // namespace Zintra
