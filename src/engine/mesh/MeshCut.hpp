// Cutting a mesh in two at a horizontal plane: facets go whole to their side
// or are split, cut vertices that fall together are merged, and each side's
// opening can be closed with a flat cap.
#pragma once

#include "mesh/TriangleMeshSlicer.hpp"

#include <map>

namespace Zintra {

// Mesh vertices within 0.001 mm of the cut plane, by vertex index.
using OnPlaneVertices = std::map<int, Vec3f>;

// Either output may be null; a given one is overwritten.
void cut_mesh(const indexed_triangle_set &mesh, float z, indexed_triangle_set *upper, indexed_triangle_set *lower,
              bool close_caps = true);

// Merges the side's coincident cut vertices, removes collapsed faces, adds the
// cap when asked and drops unused vertices. Vertices below input_vertex_count
// are the input mesh's own.
void close_cut_side(indexed_triangle_set &side, FacetSliceLines &lines, std::vector<int> &cut_vertices,
                    size_t input_vertex_count, float z, bool close_caps, bool downward_caps,
                    const OnPlaneVertices &on_plane);

} // namespace Zintra
