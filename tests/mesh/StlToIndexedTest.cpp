#include "mesh/MeshConnectivity.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "mesh/StlRepair.hpp"
#include "mesh/StlToIndexed.hpp"
#include "MeshTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using Zintra::test::stl_from_its;

namespace {

indexed_triangle_set indexed(stl_mesh mesh, bool link)
{
    if (link)
        stl_connect_exact(mesh);
    indexed_triangle_set its;
    stl_to_indexed(mesh, its);
    return its;
}

} // namespace

TEST(StlToIndexed, LinkedCubeSharesItsEightCorners)
{
    const indexed_triangle_set cube = its_make_cube(1., 1., 1.);
    const indexed_triangle_set its = indexed(stl_from_its(cube), true);
    EXPECT_EQ(its.vertices.size(), 8u);
    ASSERT_EQ(its.indices.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(its.vertices[size_t(its.indices[i][k])], cube.vertices[size_t(cube.indices[i][k])]);
    EXPECT_EQ(its_num_open_edges(its), 0u);
}

TEST(StlToIndexed, OnlyLinkedCornersAreShared)
{
    // Two facets touching at one corner only.
    indexed_triangle_set touching;
    its_merge(touching, std::vector<Vec3f>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {-1, 0, 0}, {0, -1, 0}});
    EXPECT_EQ(indexed(stl_from_its(touching), true).vertices.size(), 6u);
    // Never linked: three vertices per facet.
    EXPECT_EQ(indexed(stl_from_its(its_make_cube(1., 1., 1.)), false).vertices.size(), 36u);
}

TEST(StlToIndexed, OpenFanIsCollectedFromBothSides)
{
    // Four facets around the centre, open between the first and the last.
    const Vec3f c(0, 0, 0);
    const std::vector<Vec3f> rim = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0.5f, -1, 0}};
    indexed_triangle_set fan;
    for (size_t i = 0; i + 1 < rim.size(); ++i)
        its_merge(fan, std::vector<Vec3f>{c, rim[i], rim[i + 1]});
    // Start the walk in the middle so that it must turn.
    std::swap(fan.indices[0], fan.indices[2]);
    const indexed_triangle_set its = indexed(stl_from_its(fan), true);
    EXPECT_EQ(its.vertices.size(), 6u);
    for (const Vec3i &f : its.indices)
        EXPECT_EQ(its.vertices[size_t(f[0])], c);
    EXPECT_EQ(its.indices[0][0], its.indices[3][0]);
}
