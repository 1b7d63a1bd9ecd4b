#include "meshboolean/MeshSubtraction.hpp"

// CGAL's face-intersection test instantiated on exact points trips a false
// may-be-uninitialized report in g++ 12; it concerns this file only.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "platform/Exception.hpp"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/Euler_operations.h>

#include <array>
#include <cmath>

namespace Zintra {

namespace {

namespace PMP     = CGAL::Polygon_mesh_processing;
using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using ExactMesh   = CGAL::Surface_mesh<ExactKernel::Point_3>;

ExactMesh to_exact_mesh(const MeshMatrices &in)
{
    ExactMesh                             mesh;
    std::vector<ExactMesh::Vertex_index> handles;
    for (Eigen::Index r = 0; r < in.vertices.rows(); ++r) {
        const auto row = in.vertices.row(r);
        if (!std::isfinite(row.x()) || !std::isfinite(row.y()) || !std::isfinite(row.z()))
            throw RuntimeError("Mesh subtraction: coordinate not finite");
        handles.push_back(mesh.add_vertex({row.x(), row.y(), row.z()}));
    }
    for (Eigen::Index r = 0; r < in.faces.rows(); ++r) {
        std::array<ExactMesh::Vertex_index, 3> corners;
        for (int k = 0; k < 3; ++k) {
            const int index = in.faces(r, k);
            if (index < 0 || index >= int(handles.size()))
                throw RuntimeError("Mesh subtraction: vertex index out of range");
            corners[k] = handles[index];
        }
        if (CGAL::Euler::add_face(corners, mesh) == ExactMesh::null_face())
            throw RuntimeError("Mesh subtraction: mesh is not manifold");
    }
    if (mesh.is_empty() || !CGAL::is_closed(mesh) || !PMP::does_bound_a_volume(mesh))
        throw RuntimeError("Mesh subtraction: mesh does not bound a volume");
    return mesh;
}

} // namespace

void subtract_matrices(MeshMatrices &a, const MeshMatrices &b)
{
    ExactMesh first = to_exact_mesh(a), second = to_exact_mesh(b), result;
    if (!PMP::corefine_and_compute_difference(first, second, result))
        throw RuntimeError("Mesh subtraction failed");
    MeshMatrices out;
    out.vertices.resize(Eigen::Index(result.number_of_vertices()), 3);
    out.faces.resize(Eigen::Index(result.number_of_faces()), 3);
    std::vector<int> row_of(result.number_of_vertices() + result.number_of_removed_vertices(), -1);
    int              row = 0;
    for (ExactMesh::Vertex_index v : result.vertices()) {
        const auto &p = result.point(v);
        // Rounded to the nearest double, then to float by the mesh conversion.
        out.vertices.row(row) << CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z());
        row_of[v] = row++;
    }
    row = 0;
    for (ExactMesh::Face_index f : result.faces()) {
        int k = 0;
        for (ExactMesh::Vertex_index v : result.vertices_around_face(result.halfedge(f)))
            if (k < 3)
                out.faces(row, k++) = row_of[v];
        ++row;
    }
    a = std::move(out);
}

void libigl_subtract(TriangleMesh &a, const TriangleMesh &b)
{
    MeshMatrices matrices = mesh_to_matrices(a);
    subtract_matrices(matrices, mesh_to_matrices(b));
    a = matrices_to_mesh(matrices);
}

TriangleMesh matrices_to_mesh(const MeshMatrices &matrices)
{
    indexed_triangle_set its;
    its.vertices.reserve(size_t(matrices.vertices.rows()));
    for (Eigen::Index r = 0; r < matrices.vertices.rows(); ++r)
        its.vertices.emplace_back(float(matrices.vertices(r, 0)), float(matrices.vertices(r, 1)),
                                  float(matrices.vertices(r, 2)));
    its.indices.reserve(size_t(matrices.faces.rows()));
    for (Eigen::Index r = 0; r < matrices.faces.rows(); ++r)
        its.indices.emplace_back(matrices.faces(r, 0), matrices.faces(r, 1), matrices.faces(r, 2));
    return TriangleMesh(std::move(its));
}

MeshMatrices mesh_to_matrices(const TriangleMesh &mesh)
{
    MeshMatrices out;
    out.vertices.resize(Eigen::Index(mesh.its.vertices.size()), 3);
    for (size_t i = 0; i < mesh.its.vertices.size(); ++i)
        out.vertices.row(Eigen::Index(i)) = mesh.its.vertices[i].cast<double>().transpose();
    out.faces.resize(Eigen::Index(mesh.its.indices.size()), 3);
    for (size_t i = 0; i < mesh.its.indices.size(); ++i)
        out.faces.row(Eigen::Index(i)) = mesh.its.indices[i].transpose();
    return out;
}

} // namespace Zintra
