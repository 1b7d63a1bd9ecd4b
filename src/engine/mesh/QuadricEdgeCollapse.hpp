// Mesh simplification by quadric edge collapse: the edge whose merge adds the
// least error is merged first, until a wanted triangle count or an error bound
// is reached or no edge may merge any more.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"

#include <cstdint>
#include <functional>

namespace Zintra {

// Reduces `mesh` in place. wanted_triangles 0 asks for as few as the bound
// allows; a null error_bound means no bound. Unless the call returns at once
// (a target at or above the triangle count, a bound <= 0 or NaN), the bound
// receives the error of the last merge (0 for none). Every merge removes two
// triangles, so the result may be one below the target. Triangles naming a
// vertex twice are dropped first. cancel_check cancels by throwing, which
// leaves the mesh unusable; both callables may be called from worker threads.
void its_simplify_by_edge_collapse(indexed_triangle_set &mesh, uint32_t wanted_triangles, float *error_bound,
                                   std::function<void()> cancel_check, std::function<void(int)> progress);

} // namespace Zintra
