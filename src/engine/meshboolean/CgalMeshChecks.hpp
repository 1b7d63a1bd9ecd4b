// Checks a mesh must pass before a Boolean is attempted on it, and a merge of
// closed meshes into one, over CGAL's mesh processing.
#pragma once

#include "mesh/TriangleMesh.hpp"

#include <vector>

namespace Zintra {

struct CgalMesh;

// No live vertex, edge or face.
bool cgal_mesh_is_empty(const CgalMesh &mesh);
// Closed and bounding a volume; an empty mesh bounds none.
bool does_bound_a_volume(const CgalMesh &mesh);
bool does_self_intersect(const CgalMesh &mesh);
// All coordinates finite and the mesh bounds a volume: what corefinement
// needs of an operand before it may be handed to CGAL at all.
bool is_corefinement_operand(const CgalMesh &mesh);
// On the faces that the direct conversion accepts.
bool does_self_intersect(const TriangleMesh &mesh);
// The meshes side by side as one, each closed first (RuntimeError "Mesh not
// watertight" for an open one).
TriangleMesh cgal_merge_meshes(std::vector<TriangleMesh> meshes);

} // namespace Zintra
