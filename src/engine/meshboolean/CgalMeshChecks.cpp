#include "meshboolean/CgalMeshChecks.hpp"

#include "meshboolean/CgalMesh.hpp"

#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>

#include <cmath>

namespace Zintra {

namespace PMP = CGAL::Polygon_mesh_processing;

bool cgal_mesh_is_empty(const CgalMesh &mesh)
{
    const auto &m = mesh.m;
    return m.number_of_vertices() == 0 && m.number_of_edges() == 0 && m.number_of_faces() == 0;
}

bool does_bound_a_volume(const CgalMesh &mesh)
{
    if (cgal_mesh_is_empty(mesh) || !CGAL::is_closed(mesh.m))
        return false;
    return PMP::does_bound_a_volume(mesh.m);
}

bool is_corefinement_operand(const CgalMesh &mesh)
{
    for (auto v : mesh.m.vertices()) {
        const auto &p = mesh.m.point(v);
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
            return false;
    }
    return does_bound_a_volume(mesh);
}

bool does_self_intersect(const CgalMesh &mesh) { return PMP::does_self_intersect(mesh.m); }

bool does_self_intersect(const TriangleMesh &mesh)
{
    CgalMesh copy;
    its_to_cgal_mesh(mesh.its, copy);
    return does_self_intersect(copy);
}

TriangleMesh cgal_merge_meshes(std::vector<TriangleMesh> meshes)
{
    std::vector<CgalMesh> closed(meshes.size());
    for (size_t i = 0; i < meshes.size(); ++i)
        mesh_to_closed_cgal_mesh(meshes[i], closed[i]);
    CgalMesh joined;
    for (const CgalMesh &piece : closed)
        joined.m.join(piece.m);
    return cgal_mesh_to_mesh(joined);
}

} // namespace Zintra
