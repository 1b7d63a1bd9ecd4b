#include "MeshBooleanTestUtils.hpp"

#include "platform/Exception.hpp"
#include "meshboolean/CgalMesh.hpp"
#include "meshboolean/CgalMeshChecks.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

TEST(CgalMesh, ClosedCubeRoundTripsCornerForCorner)
{
    const TriangleMesh cube = cube_at(2.);
    CgalMesh           m;
    its_to_cgal_mesh(cube.its, m);
    EXPECT_EQ(m.m.number_of_vertices(), 8u);
    EXPECT_EQ(m.m.number_of_edges(), 18u);
    EXPECT_EQ(m.m.number_of_faces(), 12u);
    const indexed_triangle_set back = cgal_mesh_to_its(m);
    EXPECT_EQ(back.vertices, cube.its.vertices);
    EXPECT_EQ(back.indices, cube.its.indices);
}

TEST(CgalMesh, DirectConversionDropsWhatCgalRefuses)
{
    CgalMesh none;
    its_to_cgal_mesh({{0, 0, 0}, {1, 0, 0}}, {}, none);
    EXPECT_TRUE(cgal_mesh_is_empty(none));

    // A repeated corner, and a second face along an edge in the same direction.
    const CgalMeshPtr m = its_to_new_cgal_mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}},
                                               {{0, 1, 2}, {1, 1, 3}, {0, 1, 3}});
    ASSERT_TRUE(m);
    EXPECT_EQ(m->m.number_of_faces(), 1u);
    EXPECT_EQ(m->m.number_of_vertices(), 4u);
}

TEST(CgalMesh, ClosedConversionOrientsOrRefuses)
{
    indexed_triangle_set flipped = its_make_cube(1, 1, 1);
    std::swap(flipped.indices[3][1], flipped.indices[3][2]);
    CgalMesh closed;
    mesh_to_closed_cgal_mesh(TriangleMesh(flipped), closed);
    EXPECT_EQ(closed.m.number_of_faces(), 12u);
    EXPECT_TRUE(does_bound_a_volume(closed));
    EXPECT_GT(volume_of(cgal_mesh_to_mesh(closed)), 0.99);

    TriangleMesh inside_out = cube_at(1.);
    inside_out.flip_triangles();
    CgalMesh turned;
    mesh_to_closed_cgal_mesh(inside_out, turned);
    EXPECT_NEAR(volume_of(cgal_mesh_to_mesh(turned)), 1., 1e-6);

    CgalMesh open;
    try {
        mesh_to_closed_cgal_mesh(open_box(), open);
        ADD_FAILURE() << "an open box was accepted";
    } catch (const RuntimeError &e) {
        EXPECT_STREQ(e.what(), "Mesh not watertight");
    }
    CgalMesh empty;
    mesh_to_closed_cgal_mesh(TriangleMesh(), empty);
    EXPECT_TRUE(cgal_mesh_is_empty(empty));
}

TEST(CgalMeshChecks, EmptinessVolumeAndSelfIntersection)
{
    CgalMesh m;
    EXPECT_TRUE(cgal_mesh_is_empty(m));
    EXPECT_FALSE(does_bound_a_volume(m));
    const auto v = m.m.add_vertex({0, 0, 0});
    EXPECT_FALSE(cgal_mesh_is_empty(m));
    m.m.remove_vertex(v);
    EXPECT_TRUE(cgal_mesh_is_empty(m));

    CgalMesh open;
    its_to_cgal_mesh(open_box().its, open);
    EXPECT_FALSE(does_bound_a_volume(open));

    TriangleMesh both = cube_at(1.);
    both.merge(cube_at(1., {0.5, 0.5, 0.5}));
    EXPECT_TRUE(does_self_intersect(both));
    EXPECT_FALSE(does_self_intersect(cube_at(1.)));
}

TEST(CgalMeshChecks, MergeKeepsClosedMeshesApart)
{
    const TriangleMesh merged = cgal_merge_meshes({cube_at(1.), cube_at(1., {1, 0, 0})});
    EXPECT_EQ(merged.its.indices.size(), 24u);
    EXPECT_EQ(merged.its.vertices.size(), 16u);
    EXPECT_TRUE(cgal_merge_meshes({}).its.indices.empty());
    EXPECT_THROW(cgal_merge_meshes({cube_at(1.), open_box()}), RuntimeError);
}
