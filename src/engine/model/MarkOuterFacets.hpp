// Marks the facets that can be seen from outside a group of meshes: rays cast
// inward from the six sides of their common box on a grid; every facet hit
// first by a ray gets FACET_TYPE_OUTER in its property record.
#pragma once

#include "geometry/Point.hpp"
#include "mesh/IndexedTriangleSet.hpp"

#include <vector>

namespace Zintra {

constexpr int32_t FACET_TYPE_OUTER = 3;

// The meshes are taken placed by their transformations (one per mesh). Each
// mesh's property list is first sized to its facet count, new records zero.
// A spacing that is not positive marks nothing.
void mark_outer_facets(const std::vector<indexed_triangle_set *> &meshes, const std::vector<Transform3d> &transformations,
                       double grid_spacing);

} // namespace Zintra
