#include "mesh/IndexedTriangleSet.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

namespace {

indexed_triangle_set two_triangles()
{
    return indexed_triangle_set({{0, 1, 2}, {2, 1, 3}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
}

} // namespace

TEST(IndexedTriangleSet, TransformFixesWindingOnlyForMirroringWithFlag)
{
    Transform3d mirror = Transform3d::Identity();
    mirror.matrix()(0, 0) = -1.;
    mirror.translation() = Vec3d(1., 2., 3.);

    indexed_triangle_set fixed = two_triangles();
    its_transform(fixed, mirror, true);
    EXPECT_EQ(fixed.indices[0], Vec3i(1, 0, 2));
    EXPECT_EQ(fixed.indices[1], Vec3i(1, 2, 3));
    EXPECT_EQ(fixed.vertices[1], Vec3f(0.f, 2.f, 3.f));

    indexed_triangle_set unfixed = two_triangles();
    its_transform(unfixed, mirror, false);
    EXPECT_EQ(unfixed.indices, two_triangles().indices);

    indexed_triangle_set rotated = two_triangles();
    its_transform(rotated, Transform3d(Eigen::AngleAxisd(0.7, Eigen::Vector3d::UnitZ())), true);
    EXPECT_EQ(rotated.indices, two_triangles().indices);
}

TEST(IndexedTriangleSet, MergeOffsetsIndicesAndHandlesEmptySides)
{
    indexed_triangle_set empty;
    its_merge(empty, two_triangles());
    EXPECT_EQ(empty.indices, two_triangles().indices);
    EXPECT_EQ(empty.vertices, two_triangles().vertices);

    indexed_triangle_set mesh = two_triangles();
    its_merge(mesh, indexed_triangle_set());
    EXPECT_EQ(mesh.indices, two_triangles().indices);

    its_merge(mesh, two_triangles());
    ASSERT_EQ(mesh.indices.size(), 4u);
    EXPECT_EQ(mesh.indices[3], Vec3i(6, 5, 7));

    indexed_triangle_set soup;
    its_merge(soup, std::vector<Vec3d>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}});
    ASSERT_EQ(soup.indices.size(), 2u);
    EXPECT_EQ(soup.indices[1], Vec3i(3, 4, 5));
}

TEST(IndexedTriangleSet, CompactifyKeepsReferencedVerticesInOrder)
{
    indexed_triangle_set clean = two_triangles();
    EXPECT_EQ(its_compactify_vertices(clean), 0);
    EXPECT_EQ(clean.vertices, two_triangles().vertices);
    EXPECT_EQ(clean.indices, two_triangles().indices);

    indexed_triangle_set sparse;
    for (int i = 0; i < 10; ++i)
        sparse.vertices.emplace_back(float(i), 0.f, 0.f);
    sparse.indices.emplace_back(5, 2, 9);
    EXPECT_EQ(its_compactify_vertices(sparse, true), 7);
    EXPECT_EQ(sparse.vertices, (std::vector<Vec3f>{{2, 0, 0}, {5, 0, 0}, {9, 0, 0}}));
    EXPECT_EQ(sparse.indices[0], Vec3i(1, 0, 2));
}

TEST(IndexedTriangleSet, MergeVerticesMapsToLowestCopyAndTreatsSignedZerosAlike)
{
    // Two faces sharing the edge (1,0,0)-(0,1,0) through duplicated vertices 3 and 4;
    // vertex 5 is -0.0 where vertex 0 is +0.0.
    indexed_triangle_set mesh({{0, 1, 2}, {3, 5, 4}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {-0.f, -0.f, 0}});
    EXPECT_EQ(its_merge_vertices(mesh), 3);
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.indices[1], Vec3i(2, 0, 1));
}

TEST(IndexedTriangleSet, RemoveDegenerateFacesByIndexOnly)
{
    indexed_triangle_set mesh({{4, 4, 7}, {0, 1, 2}, {0, 3, 3}}, std::vector<Vec3f>(8, Vec3f::Zero()));
    EXPECT_EQ(its_remove_degenerate_faces(mesh, true), 2);
    ASSERT_EQ(mesh.indices.size(), 1u);
    EXPECT_EQ(mesh.indices[0], Vec3i(0, 1, 2)); // zero area, distinct indices: kept
}

TEST(IndexedTriangleSet, VolumeSignFollowsOrientation)
{
    indexed_triangle_set cube = its_make_cube(1., 1., 1.);
    EXPECT_FLOAT_EQ(its_volume(cube), 1.f);
    its_flip_triangles(cube);
    EXPECT_FLOAT_EQ(its_volume(cube), -1.f);
    EXPECT_EQ(its_volume(indexed_triangle_set()), 0.f);
}

TEST(IndexedTriangleSet, EdgeLengthsAndNormals)
{
    indexed_triangle_set tri({{0, 1, 2}}, {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}});
    EXPECT_FLOAT_EQ(its_average_edge_length(tri), 4.f);
    EXPECT_EQ(its_average_edge_length(indexed_triangle_set()), 0.f);
    EXPECT_EQ(its_face_normals(tri)[0], Vec3f(0, 0, 1));
    EXPECT_EQ(triangle_normal({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), Vec3f::Zero());
}
