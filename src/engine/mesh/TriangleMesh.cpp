#include "mesh/TriangleMesh.hpp"

#include "clipping/ClipperUtils.hpp"
#include "mesh/MeshConnectivity.hpp"
#include "mesh/MeshConvexHull.hpp"
#include "mesh/MeshSlabs.hpp"
#include "mesh/ObjWriter.hpp"
#include "mesh/StlOrientation.hpp"
#include "mesh/StlRepair.hpp"
#include "mesh/StlToIndexed.hpp"
#include "mesh/StlWriter.hpp"

#include <boost/log/trivial.hpp>

#include <limits>

namespace Zintra {

MeshRepairCounts &MeshRepairCounts::operator+=(const MeshRepairCounts &rhs)
{
    edges_fixed += rhs.edges_fixed;
    degenerate_facets += rhs.degenerate_facets;
    facets_removed += rhs.facets_removed;
    facets_reversed += rhs.facets_reversed;
    backwards_edges += rhs.backwards_edges;
    return *this;
}

TriangleMesh::TriangleMesh(indexed_triangle_set &&mesh, const MeshRepairCounts &counts) : its(std::move(mesh))
{
    m_stats.repair_counts = counts;
    compute_stats();
}

TriangleMesh::TriangleMesh(const indexed_triangle_set &mesh) : its(mesh) { compute_stats(); }

TriangleMesh::TriangleMesh(std::vector<Vec3f> &&vertices, std::vector<Vec3i> &&faces) : its(std::move(faces), std::move(vertices))
{
    compute_stats();
}

TriangleMesh::TriangleMesh(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces)
    : its(std::vector<Vec3i>(faces), std::vector<Vec3f>(vertices))
{
    compute_stats();
}

void TriangleMesh::update_bounds()
{
    if (its.vertices.empty()) {
        m_stats.min = m_stats.max = m_stats.size = Vec3f::Zero();
        return;
    }
    m_stats.min = m_stats.max = its.vertices.front();
    for (const Vec3f &v : its.vertices) {
        m_stats.min = m_stats.min.cwiseMin(v);
        m_stats.max = m_stats.max.cwiseMax(v);
    }
    m_stats.size = m_stats.max - m_stats.min;
}

void TriangleMesh::compute_stats()
{
    m_stats.number_of_facets = uint32_t(its.indices.size());
    m_stats.volume           = its_volume(its);
    update_bounds();
    const std::vector<Vec3i> neighbors = its_face_neighbors(its);
    FacePatchVisitor visitor(neighbors);
    m_stats.number_of_parts = 0;
    while (visitor.visit([](int) {}))
        ++m_stats.number_of_parts;
    m_stats.open_edges = 0;
    for (const Vec3i &n : neighbors)
        m_stats.open_edges += (n[0] == -1) + (n[1] == -1) + (n[2] == -1);
}

float TriangleMesh::volume()
{
    if (m_stats.volume == -1.f)
        m_stats.volume = its_volume(its);
    return m_stats.volume;
}

BoundingBoxf3 TriangleMesh::bounding_box() const
{
    BoundingBoxf3 box(m_stats.min.cast<double>(), m_stats.max.cast<double>());
    box.defined = true;
    return box;
}

BoundingBoxf3 TriangleMesh::transformed_bounding_box(const Transform3d &t) const
{
    BoundingBoxf3 box;
    for (const Vec3f &v : its.vertices)
        box.merge(Vec3d(t * v.cast<double>()));
    return box;
}

BoundingBoxf3 TriangleMesh::transformed_bounding_box(const Transform3d &t, double floor_z) const
{
    const Eigen::Transform<float, 3, Eigen::Affine, Eigen::DontAlign> tf = t.cast<float>();
    Vec3f lo = Vec3f::Constant(std::numeric_limits<float>::max());
    Vec3f hi = Vec3f::Constant(-std::numeric_limits<float>::max());
    std::vector<Vec3f> transformed;
    std::vector<int8_t> side;
    transformed.reserve(its.vertices.size());
    side.reserve(its.vertices.size());
    bool below = false;
    for (const Vec3f &v : its.vertices) {
        const Vec3f p = tf * v;
        const double z = double(p.z());
        const int8_t s = z > floor_z ? 1 : z < floor_z ? -1 : 0;
        transformed.push_back(p);
        side.push_back(s);
        if (s >= 0) {
            lo = lo.cwiseMin(p);
            hi = hi.cwiseMax(p);
        } else
            below = true;
    }
    if (below)
        for (const Vec3i &face : its.indices) {
            const int8_t s[3] = {side[size_t(face[0])], side[size_t(face[1])], side[size_t(face[2])]};
            if (std::min({s[0], s[1], s[2]}) >= 0 || std::max({s[0], s[1], s[2]}) <= 0)
                continue;
            for (const auto &[i, j] : {std::pair{2, 0}, std::pair{0, 1}, std::pair{1, 2}}) {
                if (s[i] * s[j] != -1)
                    continue;
                const Vec3f &p1 = transformed[size_t(face[i])], &p2 = transformed[size_t(face[j])];
                const float u = float((floor_z - double(p1.z())) / double(p2.z() - p1.z()));
                const Vec3f p(p1.x() + (p2.x() - p1.x()) * u, p1.y() + (p2.y() - p1.y()) * u, float(floor_z));
                lo = lo.cwiseMin(p);
                hi = hi.cwiseMax(p);
            }
        }
    BoundingBoxf3 box;
    if ((lo.array() <= hi.array()).all()) {
        box.min     = lo.cast<double>();
        box.max     = hi.cast<double>();
        box.defined = true;
    }
    return box;
}

bool TriangleMesh::is_splittable() const { return its_is_splittable(its); }

uint64_t TriangleMesh::memsize() const { return 152 + 28 * uint64_t(its.indices.size()) + 12 * uint64_t(its.vertices.size()); }

void TriangleMesh::transform(const Transform3d &t, bool fix_left_handed)
{
    its_transform(its, t);
    after_linear_map(t.linear().determinant(), fix_left_handed);
}

void TriangleMesh::transform(const Matrix3d &m, bool fix_left_handed)
{
    for (Vec3f &v : its.vertices)
        v = (m * v.cast<double>()).cast<float>();
    after_linear_map(m.determinant(), fix_left_handed);
}

void TriangleMesh::after_linear_map(double determinant, bool fix_left_handed)
{
    if (fix_left_handed && determinant < 0.) {
        its_flip_triangles(its);
        determinant = -determinant;
    }
    m_stats.volume = float(double(m_stats.volume) * determinant);
    update_bounds();
}

void TriangleMesh::translate(const Vec3f &displacement)
{
    if (displacement.x() == 0.f && displacement.y() == 0.f && displacement.z() == 0.f)
        return;
    for (Vec3f &v : its.vertices)
        v += displacement;
    m_stats.min += displacement;
    m_stats.max += displacement;
}

void TriangleMesh::scale(const Vec3f &factors)
{
    m_stats.min  = m_stats.min.cwiseProduct(factors);
    m_stats.max  = m_stats.max.cwiseProduct(factors);
    m_stats.size = m_stats.size.cwiseProduct(factors);
    if (m_stats.volume > 0.f)
        m_stats.volume *= factors.x() * factors.y() * factors.z();
    if (factors.x() == factors.y() && factors.y() == factors.z())
        for (Vec3f &v : its.vertices)
            v *= factors.x();
    else
        for (Vec3f &v : its.vertices)
            v = v.cwiseProduct(factors);
}

void TriangleMesh::flip_triangles()
{
    its_flip_triangles(its);
    m_stats.volume = -m_stats.volume;
}

void TriangleMesh::merge(const TriangleMesh &other)
{
    its_merge(its, other.its);
    if (m_stats.number_of_facets == 0) {
        m_stats = other.m_stats;
        return;
    }
    if (other.m_stats.number_of_facets == 0)
        return;
    m_stats.number_of_facets += other.m_stats.number_of_facets;
    m_stats.volume += other.m_stats.volume;
    m_stats.number_of_parts += other.m_stats.number_of_parts;
    m_stats.open_edges += other.m_stats.open_edges;
    m_stats.repair_counts += other.m_stats.repair_counts;
    m_stats.min  = m_stats.min.cwiseMin(other.m_stats.min);
    m_stats.max  = m_stats.max.cwiseMax(other.m_stats.max);
    m_stats.size = m_stats.max - m_stats.min;
}

TriangleMesh TriangleMesh::convex_hull_3d() const { return TriangleMesh(its_convex_hull(its.vertices)); }

ExPolygons TriangleMesh::horizontal_projection() const
{
    return union_to_expolygons(project_mesh_footprint(its, Transform3d::Identity(), [] {}), ClipperLib::winding_non_zero);
}

std::vector<TriangleMesh> TriangleMesh::split() const
{
    std::vector<TriangleMesh> out;
    for (indexed_triangle_set &part : its_split(its)) {
        TriangleMesh mesh(std::move(part));
        if (mesh.volume() < 0.f)
            mesh.flip_triangles();
        out.push_back(std::move(mesh));
    }
    return out;
}

void TriangleMesh::repair(stl_mesh &stl)
{
    BOOST_LOG_TRIVIAL(debug) << "TriangleMesh::repair() started";
    stl_connect_exact(stl);
    float tolerance = stl.stats.min_edge_extent;
    const float increment = stl.stats.diagonal_length / 10000.f;
    for (int iteration = 0; iteration < 2 && stl.stats.facets_with_3_links < int32_t(stl.stats.number_of_facets); ++iteration) {
        stl_connect_nearby(stl, tolerance);
        tolerance += increment;
    }
    if (stl.stats.facets_with_3_links < int32_t(stl.stats.number_of_facets))
        stl_drop_loose_facets(stl);
    stl_orient_facets(stl);
    stl_refresh_normals(stl);
    stl_compute_volume(stl);
    stl_check_links(stl);
    if (stl.stats.number_of_facets > 0 && stl.stats.degenerate_facets > 0)
        stl_connect_exact(stl);
    BOOST_LOG_TRIVIAL(debug) << "TriangleMesh::repair() finished";
}

bool TriangleMesh::assign_from_stl(stl_mesh &stl, bool repair_mesh)
{
    if (repair_mesh && stl.stats.number_of_facets > 0)
        repair(stl);
    stl_to_indexed(stl, its);
    compute_stats();
    return true;
}

bool TriangleMesh::read_stl_file(const std::string &path, bool repair_mesh, const stl_progress_callback &progress, int header_length)
{
    stl_mesh stl;
    if (!stl_load_file(stl, path, progress, header_length))
        return false;
    return assign_from_stl(stl, repair_mesh);
}

bool TriangleMesh::write_stl_ascii(const std::string &path) const
{
    return its_write_stl_ascii(path.c_str(), "", its.indices, its.vertices);
}

bool TriangleMesh::write_stl_binary(const std::string &path) const
{
    return its_write_stl_binary(path.c_str(), "", its.indices, its.vertices);
}

bool TriangleMesh::write_obj(const std::string &path) const { return stl_write_obj(its, path.c_str()); }

} // namespace Zintra
