// A balanced bounding-box tree over the faces of a triangle mesh, stored
// implicitly in one flat array (children of node i at 2i + 1 and 2i + 2), and
// the ray and nearest-point queries that walk it. Read-only once built: any
// number of threads may query one tree at once.
#pragma once

#include "geometry/Point.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace Zintra {

class AABBMesh;

// One ray/face intersection: barycentric u, v and the distance t along the ray.
struct RayHit
{
    int32_t face    = -1;
    int32_t subface = -1;
    float   u = 0.f;
    float   v = 0.f;
    float   t = std::numeric_limits<float>::infinity();
};

// The mesh a query reads and its point; the nearest-face search starts here.
struct MeshQuery
{
    const std::vector<Vec3f> &vertices;
    const std::vector<Vec3i> &faces;
    Vec3d                     origin;
};

// A ray query, kept on the caller's stack for the duration of one walk.
struct RayQuery : MeshQuery
{
    Vec3d                direction;
    // 1 / each component of the direction; infinities are expected.
    Vec3d                inv_direction;
    double               epsilon;
    // Filled by the all-hits walk only.
    std::vector<RayHit> *hits = nullptr;
};

class AABBTree
{
public:
    static constexpr uint64_t npos  = std::numeric_limits<uint64_t>::max();
    static constexpr uint64_t inner = npos - 1;

    // Axis-aligned box in single precision; the empty box is inverted.
    struct Box
    {
        Vec3f min = Vec3f::Constant(std::numeric_limits<float>::max());
        Vec3f max = Vec3f::Constant(-std::numeric_limits<float>::max());

        void extend(const Box &other);
        // Inclusive on all six faces; the point is converted to float.
        bool contains(const Vec3d &p) const;
        bool contains(const Vec3f &p) const;
        // Zero inside, evaluated in single precision.
        float squared_exterior_distance(const Vec3d &p) const;
        float squared_exterior_distance(const Vec3f &p) const;
    };

    // idx: the face index of a leaf, `inner` or `npos` (unused).
    struct Node
    {
        uint64_t idx = npos;
        Box      box;

        bool is_leaf() const { return idx != npos && idx != inner; }
    };

    // One per face, alive during the build only.
    struct BuildInput
    {
        uint64_t idx;
        Box      box;
        Vec3f    centroid;
    };

    bool empty() const { return m_nodes.empty(); }
    const std::vector<Node> &nodes() const { return m_nodes; }

    // Replaces the tree and clears the list.
    void build(std::vector<BuildInput> &input);

    // Branch and bound over squared distances from the query's origin, children
    // nearest-first (a child holding the point first, the left one of two);
    // returns the best upper bound, updating face and closest only when a face
    // beats it, so equal distances keep the face met first in that order.
    double nearest_face_recursive(const MeshQuery &query, size_t node, double lower_bound, double upper_bound,
                                  size_t &face, Vec3d &closest) const;

    // Nearest hit with 0 < t < limit; equal distances keep the left subtree's hit.
    bool first_ray_hit_recursive(const RayQuery &query, size_t node, double limit, RayHit &hit) const;

    // Nearest hit at t > 0 over the whole tree; false for an empty tree or a miss.
    static bool first_ray_hit(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces, const AABBTree &tree,
                              const Vec3d &origin, const Vec3d &direction, RayHit &hit, double epsilon);

    // True when some face lies strictly closer to the point than the square
    // root of the bound; a bound of 0 or an empty tree gives false.
    static bool has_triangle_within(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces,
                                    const AABBTree &tree, const Vec3d &point, double max_squared_distance);

    // Every hit with t > 0, sorted by ascending t; the hit list's storage is reused.
    static bool all_ray_hits(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces, const AABBTree &tree,
                             const Vec3d &origin, const Vec3d &direction, std::vector<RayHit> &hits, double epsilon);
    void all_ray_hits_recursive(const RayQuery &query, size_t node) const;

    // Squared distance from the point to the nearest face of the indexed mesh,
    // with that face and the nearest point on it. An empty tree gives -1 with
    // face 0 and leaves the nearest point as it was.
    static double squared_distance_to_mesh(const AABBMesh &mesh, const Vec3d &point, int32_t &face, Vec3d &closest);

private:
    void build_node(std::vector<BuildInput> &input, size_t node, size_t left, size_t right);
    static void partition_by_centroid(std::vector<BuildInput> &input, int axis, size_t left, size_t right, size_t k);

    std::vector<Node> m_nodes;
};

// Faces naming a vertex outside the vertex list are left out of the tree.
AABBTree build_aabb_tree_over_triangles(const std::vector<Vec3f> &vertices, const std::vector<Vec3i> &faces, float epsilon);

// True when the face's three indices name existing vertices.
bool face_has_valid_vertices(const std::vector<Vec3f> &vertices, const Vec3i &face);

Vec3d closest_point_on_triangle(const Vec3d &p, const Vec3d &a, const Vec3d &b, const Vec3d &c);

// Two-sided Moller-Trumbore test; epsilon is the determinant threshold below
// which the ray counts as parallel. A negative t is accepted.
bool intersect_ray_triangle(const Vec3d &origin, const Vec3d &direction, const Vec3f &a, const Vec3f &b, const Vec3f &c,
                            double &t, double &u, double &v, double epsilon);

// Slab test: does the ray cross the box somewhere in (t0, t1)?
bool intersect_ray_box(const Vec3d &origin, const Vec3d &inv_direction, Vec3d box_min, Vec3d box_max, double t0, double t1);

} // namespace Zintra
