// A triangle mesh paired with its bounding-box tree: first and all ray hits,
// nearest surface point, face normals and the mesh's lowest z. The mesh is
// referenced, not copied: it must outlive the index and stay unchanged.
#pragma once

#include "mesh/AABBTree.hpp"
#include "mesh/IndexedTriangleSet.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace Zintra {

class TriangleMesh;

class AABBMesh
{
public:
    // One ray result; a miss has face -1 and t = +infinity.
    struct HitResult
    {
        double          t    = std::numeric_limits<double>::infinity();
        int32_t         face = -1;
        const AABBMesh *mesh = nullptr;
        Vec3d           direction = Vec3d::Zero();
        Vec3d           source    = Vec3d::Zero();
        // Unit normal of the hit face; meaningful only for a hit.
        Vec3d           normal    = Vec3d::Zero();

        bool  is_hit() const { return face >= 0; }
        Vec3d position() const { return source + t * direction; }
    };

    explicit AABBMesh(const indexed_triangle_set &its);
    explicit AABBMesh(const TriangleMesh &mesh);
    // The index would outlive a temporary mesh.
    AABBMesh(indexed_triangle_set &&) = delete;
    AABBMesh(TriangleMesh &&) = delete;

    const indexed_triangle_set &its() const { return *m_its; }
    const AABBTree &tree() const { return m_tree; }
    // Lowest vertex z; 0 for a mesh without vertices.
    double ground_z() const { return m_ground_z; }

    // The direction should be of unit length so that t is in millimetres.
    HitResult query_ray_hit(const Vec3d &source, const Vec3d &direction) const;
    // Sorted by ascending t; faces sharing a crossed edge both appear.
    std::vector<HitResult> query_ray_hits(const Vec3d &source, const Vec3d &direction) const;
    // -1 with face 0 and a zero closest point when the mesh has no faces.
    double squared_distance(const Vec3d &point, int32_t &face, Vec3d &closest) const;
    // Zero for a degenerate face or a face index outside the mesh.
    Vec3d face_normal(int32_t face) const;

private:
    void build_index();
    HitResult hit_result(const Vec3d &source, const Vec3d &direction, const RayHit &hit) const;

    const indexed_triangle_set *m_its;
    double                      m_ground_z = 0.;
    AABBTree                    m_tree;
    // Determinant threshold of the ray/triangle test.
    double                      m_ray_epsilon = 0.;
};

// One point per row.
using PointMatrix3d = Eigen::Matrix<double, Eigen::Dynamic, 3>;

// Surface normal at each point (on or near the mesh), in parallel; where a
// point sits within eps of a vertex or an edge the normals of the faces that
// meet there are averaged. Rows named by point_indices, in that order, or all
// rows when it is empty. The cancel callback is called from worker threads and
// aborts by throwing; an index outside the rows throws InvalidArgument.
PointMatrix3d surface_normals_at_points(const PointMatrix3d &points, const AABBMesh &mesh, double eps,
                                        const std::function<void()> &cancel,
                                        const std::vector<uint32_t> &point_indices = {});

// Is p within eps of the infinite line through a and b?
bool point_near_segment_line(const Vec3d &p, const Vec3d &a, const Vec3d &b, double eps);

} // namespace Zintra
