// Paint on the surface of one mesh at a finer resolution than its facets: every
// facet roots a tree of sub-triangles split at edge midpoints, and every leaf
// carries a paint state. Serves support, seam and colour painting alike.
#pragma once

#include "geometry/Point.hpp"
#include "mesh/TriangleMesh.hpp"

#include <array>
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zintra {

// 0 is unpainted; for support and seam paint 1 enforces and 2 blocks; for
// colour paint n is extruder n (1-based). Valid states are 0 .. max_facet_state.
enum class FacetState : int8_t { None = 0, Enforcer = 1, Blocker = 2 };

constexpr int max_facet_state = 16;

class TriangleSelector
{
public:
    class Cursor;
    class SinglePointCursor;
    class DoublePointCursor;
    class Sphere;
    class Circle;
    class HeightRange;
    class Capsule3D;
    class Capsule2D;

    // Active unless the offset is FLT_MAX; a point p is clipped when
    // normal . p - offset > 0 (mesh coordinates).
    struct ClippingPlane
    {
        Vec3f normal = Vec3f(0.f, 0.f, 1.f);
        float offset = FLT_MAX;

        bool is_active() const { return offset != FLT_MAX; }
        bool is_point_clipped(const Vec3f &p) const { return is_active() && normal.dot(p) - offset > 0.f; }
    };

    enum class EdgeHalf { First, Second };

    struct Vertex
    {
        Vec3f position = Vec3f::Zero();
        int   ref_count = 0;
        // Link of the free vertex list while the vertex is released.
        int next_free = -1;
    };

    struct Triangle
    {
        std::array<int, 3> vertex_indices{};
        int                source_facet = -1;
        // Entries 0 .. split_sides are used; in a released triangle entry 0 links the free list.
        std::array<int, 4> children{};
        int8_t             split_sides = 0;
        int8_t             special_side = 0;
        FacetState         state = FacetState::None;
        uint8_t            fill_selected : 1 = 0;
        uint8_t            valid : 1 = 1;

        bool is_split() const { return split_sides != 0; }
    };

    // The stored form of one kind of paint of a volume.
    struct SerializedData
    {
        // (facet index, first bit), ascending by facet index.
        std::vector<std::pair<int, int>> facet_entries;
        std::vector<bool>                bits;
        // Flag s is set when a leaf of state s (0 .. 15) was stored.
        std::vector<bool> used_states = std::vector<bool>(16, false);

        bool operator==(const SerializedData &) const = default;

        // Sets used_states for the leaves found from first_bit to the end of bits.
        void mark_used_states(int first_bit);
        // The facet's bits as upper-case hexadecimal digits, the first four
        // bits in the last character; empty for a facet without entry.
        std::string triangle_as_hex_string(int facet) const;
        // Appends a facet read from its text form; characters that are not
        // upper-case hexadecimal digits read as 0.
        void set_triangle_from_hex_string(int facet, const std::string &hex);
    };

    // The mesh is not owned and must outlive the selector. The edge limit is
    // kept for callers; painting derives its own limit from the cursor.
    explicit TriangleSelector(const TriangleMesh &mesh, float edge_limit = 0.6f);
    ~TriangleSelector();
    TriangleSelector(const TriangleSelector &) = delete;
    TriangleSelector &operator=(const TriangleSelector &) = delete;

    // All facets become unsplit leaves of state 0.
    void reset();

    // The squared edge limit becomes limit². A limit that is not positive and
    // finite is ignored: it would let splitting go on down to float resolution.
    void set_edge_limit(float limit);
    // Collapses the triangle and gives it the state: paints or clears it whole.
    // Throws OutOfRange for an index outside the triangle list and
    // InvalidArgument for a state outside 0 .. max_facet_state.
    void set_facet_state(int triangle, FacetState state);
    // Stores the split fields of a triangle, nothing else (restoring a split
    // from stored data). Throws OutOfRange for an index outside the list and
    // InvalidArgument for split sides outside 0 .. 3 or a special side outside 0 .. 2.
    void set_division(int triangle, int split_sides, int special_side);

    // --- Trees and topology ---
    int  allocate_triangle(int a, int b, int c, int source_facet, FacetState state);
    void collapse_triangle(int triangle);
    void merge_uniform_children(int triangle);
    void compact();
    void split_triangle(int triangle, const Vec3i &neighbours);
    void apply_split(int triangle, const Vec3i &neighbours, FacetState children_state);

    int edge_midpoint(const Triangle &triangle, int a, int b) const;
    int edge_midpoint(int triangle, int a, int b) const;
    int edge_midpoint_or_new_vertex(int neighbour, int a, int b);
    int child_at_edge(const Triangle &triangle, int a, int b, EdgeHalf half) const;
    int child_at_edge(int triangle, int a, int b, EdgeHalf half) const;
    std::pair<int, int> children_along_edge(const Triangle &triangle, int a, int b) const;
    std::pair<int, int> children_along_edge(int triangle, int a, int b) const;
    Vec3i child_neighbours(const Triangle &triangle, const Vec3i &neighbours, int child) const;
    Vec3i child_neighbours_extended(const Triangle &triangle, const Vec3i &extended, int child,
                                    const Vec3i &child_neighbours) const;
    // (neighbours, extended neighbours) of every entry of the triangle list.
    std::pair<std::vector<Vec3i>, std::vector<Vec3i>> all_neighbours() const;

    // --- Painting ---
    void paint_with_cursor(int start_facet, std::unique_ptr<Cursor> cursor, FacetState state,
                           const Transform3d &trafo_no_translate, bool allow_splitting, float overhang_angle);
    bool paint_triangle(int facet, FacetState state, bool allow_splitting);
    bool paint_triangle_recursive(int triangle, const Vec3i &neighbours, FacetState state, bool allow_splitting);
    int  leaf_at_point(const Vec3f &point, int facet) const;
    bool is_facet_clipped(int triangle, const ClippingPlane &clipping_plane) const;
    void seed_fill_select(const Vec3f &hit, int start_facet, const Transform3d &trafo_no_translate,
                          const ClippingPlane &clipping_plane, float smart_angle, float overhang_angle, bool force);
    void bucket_fill_select(const Vec3f &hit, int start_facet, const ClippingPlane &clipping_plane, float angle,
                            bool propagate, bool force);
    void apply_fill_selection(FacetState state);
    void clear_fill_selection();
    std::vector<std::pair<int, int>> fill_selection_contour() const;
    void collect_touching_leaves(int triangle, int a, int b, std::vector<int> &out) const;
    void collect_touching_edges(int triangle, int a, int b, std::vector<std::pair<int, int>> &out) const;

    // --- Stored form ---
    SerializedData serialize() const;
    // Rebuilds trees and states from data; states above highest_state read as
    // 0. Data naming a facet outside the mesh or holding a malformed or
    // truncated code is rejected whole (logged); returns whether it was applied.
    bool        deserialize(const SerializedData &data, bool reset_first, FacetState highest_state);
    static bool has_state_in(const SerializedData &data, FacetState state);

    // --- Painted regions as meshes ---
    indexed_triangle_set facets_of_state(FacetState state) const;
    void                 facets_per_state(std::vector<indexed_triangle_set> &out) const;
    indexed_triangle_set facets_of_state_conforming(FacetState state) const;
    void emit_conforming(const std::array<int, 3> &vertices, const Vec3i &neighbours, std::vector<Vec3i> &out) const;
    bool has_state(FacetState state) const;
    int  count_state(FacetState state) const;

    // --- Read access ---
    const std::vector<Triangle> &triangles() const { return m_triangles; }
    const std::vector<Vertex>   &vertices() const { return m_vertices; }
    const std::vector<Vec3i>    &facet_neighbours() const { return m_neighbours; }
    const std::vector<Vec3f>    &face_normals() const { return m_face_normals; }
    const Cursor                *cursor() const { return m_cursor.get(); }
    float                        edge_limit() const { return m_edge_limit; }
    float                        squared_edge_limit() const { return m_edge_limit_sqr; }
    int                          invalid_count() const { return m_invalid_triangles; }
    int                          facet_count() const { return m_orig_size_indices; }
    int                          mesh_vertex_count() const { return m_orig_size_vertices; }

protected:
    std::vector<Vertex>     m_vertices;
    std::vector<Triangle>   m_triangles;
    const TriangleMesh     &m_mesh;
    std::vector<Vec3i>      m_neighbours;
    std::vector<Vec3f>      m_face_normals;
    float                   m_edge_limit;
    int                     m_invalid_triangles = 0;
    float                   m_edge_limit_sqr = 1.f;
    int                     m_orig_size_vertices = 0;
    int                     m_orig_size_indices = 0;
    std::unique_ptr<Cursor> m_cursor;
    float                   m_old_cursor_radius_sqr = 0.f;
    int                     m_free_triangles_head = -1;
    int                     m_free_vertices_head = -1;

private:
    // The triangle of the tree at whose level the edge starting at a is split; null when it is not.
    const Triangle *split_level_of_edge(const Triangle &triangle, int a) const;
    void            release_triangle(int triangle);
    void            check_triangle_index(int triangle) const;
    bool is_edge_divisible(const Vec3f &a, const Vec3f &b) const;
    void compact_if_needed();
};

} // namespace Zintra
