// Closed test meshes for the slicing, slab and cut tests, and the shared
// sample STL files.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "mesh/TriangleMesh.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Zintra::test {

// A square block from (0, 0, z0) to (size, size, z0 + height) with a square
// hole of side hole through it, centred; faces outward.
inline indexed_triangle_set block_with_hole(float size, float hole, float z0, float height)
{
    indexed_triangle_set its;
    const float lo = (size - hole) / 2.f, hi = lo + hole;
    const float outer[4][2] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    const float inner[4][2] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
    // Vertex ids: outer bottom 0-3, outer top 4-7, inner bottom 8-11, inner top 12-15.
    for (const auto *ring : {outer, inner})
        for (float z : {z0, z0 + height})
            for (int i = 0; i < 4; ++i)
                its.vertices.emplace_back(ring[i][0], ring[i][1], z);
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        its.indices.emplace_back(i, j, 4 + j); // outer walls
        its.indices.emplace_back(i, 4 + j, 4 + i);
        its.indices.emplace_back(8 + j, 8 + i, 12 + i); // hole walls face into the hole
        its.indices.emplace_back(8 + j, 12 + i, 12 + j);
        its.indices.emplace_back(4 + i, 4 + j, 12 + j); // top
        its.indices.emplace_back(4 + i, 12 + j, 12 + i);
        its.indices.emplace_back(i, 8 + j, j); // bottom
        its.indices.emplace_back(i, 8 + i, 8 + j);
    }
    return its;
}

inline indexed_triangle_set translated_cube(float x, float y, float z, float dx, float dy, float dz)
{
    indexed_triangle_set its = its_make_cube(x, y, z);
    for (Vec3f &v : its.vertices)
        v += Vec3f(dx, dy, dz);
    return its;
}

// Reads a shared sample STL with repair; false when the shared test data are absent.
inline bool read_sample_stl(const std::string &name, TriangleMesh &mesh)
{
    const std::string path = std::string(ZINTRA_TESTDATA_DIR) + "/stl-cases/stl_binary/" + name;
    if (!std::filesystem::exists(path))
        return false;
    EXPECT_TRUE(mesh.read_stl_file(path)) << path;
    return true;
}

} // namespace Zintra::test
