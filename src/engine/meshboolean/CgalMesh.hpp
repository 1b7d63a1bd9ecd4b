// The CGAL surface mesh that the CGAL-based mesh operations work on, its
// single-owner heap form and the conversions to and from the program's meshes.
// Including this header brings in CGAL.
#pragma once

#include "meshboolean/CgalMeshPtr.hpp"
#include "mesh/TriangleMesh.hpp"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>

namespace Zintra {

using CgalKernel = CGAL::Exact_predicates_inexact_constructions_kernel;

struct CgalMesh
{
    CGAL::Surface_mesh<CgalKernel::Point_3> m;
};

// Appends the vertices and every face that CGAL's face insertion accepts
// (refused faces are skipped silently); nothing at all for an empty face list.
void its_to_cgal_mesh(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces, CgalMesh &out);
inline void its_to_cgal_mesh(const indexed_triangle_set &its, CgalMesh &out)
{
    its_to_cgal_mesh(its.vertices, its.indices, out);
}
CgalMeshPtr its_to_new_cgal_mesh(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces);

// A closed mesh, oriented to bound a volume; throws RuntimeError "Mesh not
// watertight" when the oriented soup still has a border. No faces: no change.
void mesh_to_closed_cgal_mesh(const TriangleMesh &mesh, CgalMesh &out);

// Live vertices in index order rounded to float; triangular faces whose
// corners are live vertex indices.
indexed_triangle_set cgal_mesh_to_its(const CgalMesh &mesh);
TriangleMesh         cgal_mesh_to_mesh(const CgalMesh &mesh);

} // namespace Zintra
