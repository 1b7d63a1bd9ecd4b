// Union, difference and intersection of two triangle meshes through the
// cutting kit, part by part. Failures are logged, never thrown: a failed union
// puts both meshes side by side, a failed difference keeps the source, a failed
// intersection adds nothing.
#pragma once

#include "mesh/TriangleMesh.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zintra {

// A mesh in the kit's flat input form.
struct McutMeshArrays
{
    std::vector<uint32_t> face_sizes;
    std::vector<uint32_t> face_indices;
    std::vector<double>   vertex_coords;
};

// Appends the Boolean of source and cut ("UNION", "A_NOT_B" or
// "INTERSECTION") to result when it has facets.
void mcut_make_boolean(const TriangleMesh &source, const TriangleMesh &cut, std::vector<TriangleMesh> &result,
                       const std::string &operation);

void mesh_to_mcut_arrays(const TriangleMesh &mesh, McutMeshArrays &arrays, const Transform3d &trafo);
std::unique_ptr<McutMeshArrays> its_to_mcut_arrays(const indexed_triangle_set &its);

// src := src op cut, over every pair of connected parts.
void mcut_boolean(McutMeshArrays &src, const McutMeshArrays &cut, const std::string &operation);
// One kit run; false (src unchanged) when it failed.
bool mcut_boolean_pair(McutMeshArrays &src, const McutMeshArrays &cut, const std::string &operation);
// src := its triangles followed by cut's.
void mcut_concatenate(McutMeshArrays &src, const McutMeshArrays &cut);

// Throws InvalidArgument for a record that is not a triangle mesh (face sizes
// other than 3, indices out of range, coordinates not a multiple of 3, counts
// beyond 32 bits).
TriangleMesh         mcut_arrays_to_mesh(const McutMeshArrays &arrays);
indexed_triangle_set mcut_boolean_mesh_to_its(const McutMeshArrays &arrays);
bool                 mcut_arrays_empty(const McutMeshArrays &arrays);

// The kit's debug callback: writes the message and its source, type and
// severity to the log at debug level.
void mcDebugOutput(uint32_t source, uint32_t type, uint32_t id, uint32_t severity, uint64_t length,
                   const char *message, const void *user_data);

} // namespace Zintra
