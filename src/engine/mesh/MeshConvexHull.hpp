// The 3-D convex hull of a point cloud as an outward-facing triangle mesh.
#pragma once

#include "geometry/Polygon.hpp"
#include "mesh/IndexedTriangleSet.hpp"

namespace Zintra {

// Hull through reentrant Qhull; an empty mesh when Qhull fails (fewer than four
// points, coplanar points) or the list is empty. Only hull points are kept.
indexed_triangle_set its_convex_hull(const std::vector<Vec3f> &points);

// Footprint seen from above: the 2-D hull of all vertices in scaled units
// (truncated toward zero). Vertices that cannot be scaled (not finite, out of
// range) are left out.
Polygon its_convex_hull_2d(const indexed_triangle_set &its);

} // namespace Zintra
