// The plain triangle mesh of the system (a face list over a vertex list) and the
// free functions that transform, merge, clean and measure it.
#pragma once

#include "geometry/Point.hpp"

#include <cstdint>
#include <vector>

// Per-face record filled by other subsystems; only carried along here.
struct FaceProperty
{
    int32_t type = 0;
    int32_t reserved[3] = {0, 0, 0};
};

// Faces are counter-clockwise seen from outside; edge k of a face runs from its
// vertex k to its vertex (k + 1) mod 3.
struct indexed_triangle_set
{
    std::vector<Zintra::Vec3i>  indices;
    std::vector<Zintra::Vec3f>  vertices;
    std::vector<FaceProperty>   properties;

    indexed_triangle_set() = default;
    indexed_triangle_set(std::vector<Zintra::Vec3i> &&indices, std::vector<Zintra::Vec3f> &&vertices)
        : indices(std::move(indices)), vertices(std::move(vertices)) {}

    // Empty for the volume: no faces or no vertices.
    bool empty() const { return indices.empty() || vertices.empty(); }
    void clear() { indices.clear(); vertices.clear(); properties.clear(); }

    // A face's record; a property list out of step with the faces is first
    // replaced by default records, one per face.
    FaceProperty &get_property(size_t face)
    {
        if (properties.size() != indices.size())
            properties.assign(indices.size(), FaceProperty{});
        return properties[face];
    }
};

namespace Zintra {

// Every vertex becomes t * v (in doubles). With fix_left_handed, a mirroring t
// also swaps the first two indices of every face to keep them outward.
void its_transform(indexed_triangle_set &its, const Transform3d &t, bool fix_left_handed = false);
// Swaps the second and third index of every face.
void its_flip_triangles(indexed_triangle_set &its);

// Appends B's vertices and faces to A; duplicates are not merged.
void its_merge(indexed_triangle_set &A, const indexed_triangle_set &B);
// Appends a triangle soup: every consecutive three points form one face.
void its_merge(indexed_triangle_set &its, const std::vector<Vec3f> &triangles);
void its_merge(indexed_triangle_set &its, const std::vector<Vec3d> &triangles);

// Removes vertices that no face references; returns how many.
int its_compactify_vertices(indexed_triangle_set &its, bool shrink_to_fit = false);
// Maps exactly equal vertices to the lowest-indexed copy; returns how many were removed.
int its_merge_vertices(indexed_triangle_set &its, bool shrink_to_fit = false);
// Removes faces that name a vertex twice; returns how many.
int its_remove_degenerate_faces(indexed_triangle_set &its, bool shrink_to_fit = false);

// Signed volume: positive for a closed outward mesh, negative when inside out.
float its_volume(const indexed_triangle_set &its);
float its_average_edge_length(const indexed_triangle_set &its);

// Unit normal (b - a) x (c - b); zero for a degenerate triangle.
Vec3f triangle_normal(const Vec3f &a, const Vec3f &b, const Vec3f &c);
std::vector<Vec3f> its_face_normals(const indexed_triangle_set &its);

} // namespace Zintra
