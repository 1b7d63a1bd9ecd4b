#include "mesh/AABBMesh.hpp"

#include "platform/Exception.hpp"
#include "mesh/TriangleMesh.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Zintra {

AABBMesh::AABBMesh(const indexed_triangle_set &its) : m_its(&its)
{
    if (!its.vertices.empty()) {
        float lowest = its.vertices.front().z();
        for (const Vec3f &v : its.vertices)
            lowest = std::min(lowest, v.z());
        m_ground_z = double(lowest);
    }
    build_index();
}

AABBMesh::AABBMesh(const TriangleMesh &mesh) : AABBMesh(mesh.its) {}

void AABBMesh::build_index()
{
    m_ray_epsilon = 0.000001;
    m_tree        = build_aabb_tree_over_triangles(m_its->vertices, m_its->indices, 0.f);
}

AABBMesh::HitResult AABBMesh::hit_result(const Vec3d &source, const Vec3d &direction, const RayHit &hit) const
{
    HitResult result;
    result.t         = double(hit.t);
    result.mesh      = this;
    result.direction = direction;
    result.source    = source;
    if (std::isfinite(result.t)) {
        result.normal = face_normal(hit.face);
        result.face   = hit.face;
    }
    return result;
}

AABBMesh::HitResult AABBMesh::query_ray_hit(const Vec3d &source, const Vec3d &direction) const
{
    const RayQuery query{{m_its->vertices, m_its->indices, source}, direction, direction.cwiseInverse(), m_ray_epsilon};
    RayHit hit;
    if (!m_tree.empty())
        m_tree.first_ray_hit_recursive(query, 0, std::numeric_limits<double>::infinity(), hit);
    return hit_result(source, direction, hit);
}

std::vector<AABBMesh::HitResult> AABBMesh::query_ray_hits(const Vec3d &source, const Vec3d &direction) const
{
    std::vector<RayHit> hits;
    AABBTree::all_ray_hits(m_its->vertices, m_its->indices, m_tree, source, direction, hits, m_ray_epsilon);
    std::vector<HitResult> results;
    results.reserve(hits.size());
    for (const RayHit &hit : hits)
        results.push_back(hit_result(source, direction, hit));
    return results;
}

double AABBTree::squared_distance_to_mesh(const AABBMesh &mesh, const Vec3d &point, int32_t &face, Vec3d &closest)
{
    const AABBTree &tree = mesh.tree();
    if (tree.empty()) {
        face = 0;
        return -1.;
    }
    const MeshQuery query{mesh.its().vertices, mesh.its().indices, point};
    size_t nearest = 0;
    const double distance = tree.nearest_face_recursive(query, 0, 0., std::numeric_limits<double>::infinity(), nearest, closest);
    face = int32_t(nearest);
    return distance;
}

double AABBMesh::squared_distance(const Vec3d &point, int32_t &face, Vec3d &closest) const
{
    closest = Vec3d::Zero();
    return AABBTree::squared_distance_to_mesh(*this, point, face, closest);
}

Vec3d AABBMesh::face_normal(int32_t face) const
{
    if (face < 0 || size_t(face) >= m_its->indices.size() || !face_has_valid_vertices(m_its->vertices, m_its->indices[face]))
        return Vec3d::Zero();
    const Vec3i &f = m_its->indices[face];
    const Vec3f &a = m_its->vertices[f[0]], &b = m_its->vertices[f[1]], &c = m_its->vertices[f[2]];
    const Vec3d n = (b - a).cross(c - a).cast<double>();
    const double len2 = n.squaredNorm();
    return len2 > 0. ? Vec3d(n / std::sqrt(len2)) : n;
}

bool point_near_segment_line(const Vec3d &p, const Vec3d &a, const Vec3d &b, double eps)
{
    Vec3d d = b - a;
    const double len = d.norm();
    if (len > 0.)
        d /= len;
    const Vec3d ap = p - a;
    return (ap - ap.dot(d) * d).norm() < eps;
}

namespace {

Vec3d normalized_or_zero(const Vec3d &v)
{
    const double len = v.norm();
    return len > 0. ? Vec3d(v / len) : v;
}

// Normalised sum of the distinct normals of the faces meeting at vertex a
// (b < 0) or along the edge a-b.
Vec3d shared_normal(const AABBMesh &mesh, int32_t a, int32_t b, const std::function<void()> &cancel)
{
    const std::vector<Vec3i> &faces = mesh.its().indices;
    std::vector<Vec3d> normals;
    for (size_t i = 0; i < faces.size(); ++i) {
        cancel();
        const Vec3i &f = faces[i];
        auto uses = [&f](int32_t v) { return f[0] == v || f[1] == v || f[2] == v; };
        if (uses(a) && (b < 0 || uses(b)))
            normals.push_back(mesh.face_normal(int32_t(i)));
    }
    std::sort(normals.begin(), normals.end(), [](const Vec3d &l, const Vec3d &r) { return l.sum() < r.sum(); });
    // Nearly equal normals (the two triangles of one flat side) count once.
    std::vector<Vec3d> distinct;
    for (const Vec3d &n : normals)
        if (distinct.empty() || ((n - distinct.back()).cwiseAbs().array() >= 0.001).any())
            distinct.push_back(n);
    Vec3d sum = Vec3d::Zero();
    for (const Vec3d &n : distinct)
        sum += n;
    return normalized_or_zero(sum);
}

Vec3d surface_normal_at(const AABBMesh &mesh, const Vec3d &p, double eps, const std::function<void()> &cancel)
{
    cancel();
    const indexed_triangle_set &its = mesh.its();
    int32_t face = 0;
    Vec3d   c    = Vec3d::Zero();
    // A point that no face is nearer than +infinity (NaN) has no normal.
    if (!(AABBTree::squared_distance_to_mesh(mesh, p, face, c) >= 0.) || size_t(face) >= its.indices.size() ||
        !face_has_valid_vertices(its.vertices, its.indices[face]))
        return Vec3d::Zero();
    const Vec3i &f = its.indices[face];
    const Vec3d p1 = its.vertices[f[0]].cast<double>(), p2 = its.vertices[f[1]].cast<double>(),
                p3 = its.vertices[f[2]].cast<double>();
    int32_t a = -1, b = -1;
    if ((c - p1).norm() < eps)
        a = f[0];
    else if ((c - p2).norm() < eps)
        a = f[1];
    else if ((c - p3).norm() < eps)
        a = f[2];
    else if (point_near_segment_line(c, p1, p2, eps))
        a = f[0], b = f[1];
    else if (point_near_segment_line(c, p2, p3, eps))
        a = f[1], b = f[2];
    else if (point_near_segment_line(c, p1, p3, eps))
        a = f[0], b = f[2];
    if (a >= 0)
        return shared_normal(mesh, a, b, cancel);
    return normalized_or_zero((p2 - p1).cross(p3 - p1));
}

} // namespace

PointMatrix3d surface_normals_at_points(const PointMatrix3d &points, const AABBMesh &mesh, double eps,
                                        const std::function<void()> &cancel, const std::vector<uint32_t> &point_indices)
{
    const indexed_triangle_set &its = mesh.its();
    if (points.rows() == 0 || its.vertices.empty() || its.indices.empty() || mesh.tree().empty())
        return {};
    std::vector<uint32_t> rows = point_indices;
    if (rows.empty()) {
        rows.resize(size_t(points.rows()));
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = uint32_t(i);
    }
    for (uint32_t row : rows)
        if (int64_t(row) >= int64_t(points.rows()))
            throw InvalidArgument("surface_normals_at_points: point index " + std::to_string(row) + " outside " +
                                  std::to_string(points.rows()) + " rows");
    PointMatrix3d normals(Eigen::Index(rows.size()), 3);
    tbb::parallel_for(tbb::blocked_range<size_t>(0, rows.size(), 1), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t r = range.begin(); r < range.end(); ++r)
            normals.row(Eigen::Index(r)) = surface_normal_at(mesh, points.row(rows[r]).transpose(), eps, cancel).transpose();
    });
    return normals;
}

} // namespace Zintra
