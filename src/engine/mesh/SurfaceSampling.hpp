// Seeded uniform random points on the surface of a triangle mesh, each with the
// unit normal and index of its face; the same mesh always gives the same points.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"

#include <cstdint>
#include <vector>

namespace Zintra {

struct SurfaceSamples
{
    float                 total_area = 0.f;
    std::vector<Vec3f>    positions;
    std::vector<Vec3f>    normals;
    std::vector<uint64_t> triangle_indices;
};

// Faces are picked in proportion to their area; a face of zero area is never
// picked. A mesh with no face of positive area gives no samples at all.
SurfaceSamples sample_surface_uniformly(size_t samples_count, const indexed_triangle_set &its);

} // namespace Zintra
