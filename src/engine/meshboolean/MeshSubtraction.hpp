// Subtraction of one closed mesh from another on a matrix form of the meshes,
// computed with exact constructions so that touching and coplanar faces come
// out right.
#pragma once

#include "mesh/TriangleMesh.hpp"

#include <Eigen/Core>

namespace Zintra {

struct MeshMatrices
{
    Eigen::Matrix<double, Eigen::Dynamic, 3> vertices;
    Eigen::Matrix<int, Eigen::Dynamic, 3>    faces;
};

// a := a - b. Throws RuntimeError when either mesh does not bound a volume or
// the Boolean fails; a is then unchanged.
void libigl_subtract(TriangleMesh &a, const TriangleMesh &b);
void subtract_matrices(MeshMatrices &a, const MeshMatrices &b);

TriangleMesh matrices_to_mesh(const MeshMatrices &matrices);
MeshMatrices mesh_to_matrices(const TriangleMesh &mesh);

} // namespace Zintra
