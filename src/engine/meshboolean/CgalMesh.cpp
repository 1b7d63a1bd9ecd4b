// Conversions between the program's meshes and CGAL surface meshes.
#include "meshboolean/CgalMesh.hpp"

#include "platform/Exception.hpp"

#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/boost/graph/Euler_operations.h>

#include <array>

namespace Zintra {

namespace PMP = CGAL::Polygon_mesh_processing;
using SurfaceMesh = CGAL::Surface_mesh<CgalKernel::Point_3>;

void CgalMeshDeleter::operator()(CgalMesh *mesh) const { delete mesh; }

void its_to_cgal_mesh(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces, CgalMesh &out)
{
    if (faces.empty())
        return;
    SurfaceMesh &m = out.m;
    m.reserve(m.number_of_vertices() + vertices.size(), m.number_of_edges() + 3 * faces.size() / 2,
              m.number_of_faces() + faces.size());
    std::vector<SurfaceMesh::Vertex_index> handles;
    handles.reserve(vertices.size());
    for (const Vec3f &v : vertices)
        handles.push_back(m.add_vertex(CgalKernel::Point_3(double(v.x()), double(v.y()), double(v.z()))));
    for (const Vec3i &f : faces) {
        const std::array<SurfaceMesh::Vertex_index, 3> corners{handles[f[0]], handles[f[1]], handles[f[2]]};
        // Euler::add_face refuses (returns a null face) what it cannot link in.
        CGAL::Euler::add_face(corners, m);
    }
}

CgalMeshPtr its_to_new_cgal_mesh(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces)
{
    CgalMeshPtr mesh(new CgalMesh);
    its_to_cgal_mesh(vertices, faces, *mesh);
    return mesh;
}

void mesh_to_closed_cgal_mesh(const TriangleMesh &mesh, CgalMesh &out)
{
    if (mesh.stats().number_of_facets == 0)
        return;
    const indexed_triangle_set &its = mesh.its;
    std::vector<CgalKernel::Point_3> points;
    points.reserve(its.vertices.size());
    for (const Vec3f &v : its.vertices)
        points.emplace_back(double(v.x()), double(v.y()), double(v.z()));
    std::vector<std::array<int64_t, 3>> polygons;
    polygons.reserve(its.indices.size());
    for (const Vec3i &f : its.indices)
        polygons.push_back({int64_t(f[0]), int64_t(f[1]), int64_t(f[2])});
    PMP::orient_polygon_soup(points, polygons);
    PMP::polygon_soup_to_polygon_mesh(points, polygons, out.m);
    if (!CGAL::is_closed(out.m))
        throw RuntimeError("Mesh not watertight");
    PMP::orient_to_bound_a_volume(out.m);
}

indexed_triangle_set cgal_mesh_to_its(const CgalMesh &mesh)
{
    const SurfaceMesh   &m = mesh.m;
    indexed_triangle_set its;
    its.vertices.reserve(m.num_vertices());
    its.indices.reserve(m.num_faces());
    for (SurfaceMesh::Vertex_index v : m.vertices()) {
        const auto &p = m.point(v);
        its.vertices.emplace_back(float(p.x()), float(p.y()), float(p.z()));
    }
    const int live_vertices = int(its.vertices.size());
    for (SurfaceMesh::Face_index f : m.faces()) {
        Vec3i corners;
        int   n = 0;
        bool  valid = true;
        for (SurfaceMesh::Vertex_index v : m.vertices_around_face(m.halfedge(f))) {
            if (n == 3 || int(v) >= live_vertices) {
                valid = false;
                break;
            }
            corners[n++] = int(v);
        }
        if (valid && n == 3)
            its.indices.push_back(corners);
    }
    return its;
}

TriangleMesh cgal_mesh_to_mesh(const CgalMesh &mesh) { return TriangleMesh(cgal_mesh_to_its(mesh)); }

} // namespace Zintra
