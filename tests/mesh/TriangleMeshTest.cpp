#include "mesh/MeshPrimitives.hpp"
#include "mesh/StlWriter.hpp"
#include "mesh/TriangleMesh.hpp"
#include "MeshTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using Zintra::test::TempDir;

namespace {

TriangleMesh unit_cube() { return TriangleMesh(its_make_cube(1., 1., 1.)); }

Transform3d mirror_x()
{
    Transform3d t = Transform3d::Identity();
    t.matrix()(0, 0) = -1.;
    return t;
}

} // namespace

TEST(TriangleMesh, StatisticsOfAUnitCube)
{
    const TriangleMesh mesh = unit_cube();
    const MeshStats &s = mesh.stats();
    EXPECT_EQ(s.number_of_facets, 12u);
    EXPECT_EQ(s.min, Vec3f::Zero());
    EXPECT_EQ(s.max, Vec3f(1, 1, 1));
    EXPECT_EQ(s.size, Vec3f(1, 1, 1));
    EXPECT_FLOAT_EQ(s.volume, 1.f);
    EXPECT_EQ(s.number_of_parts, 1);
    EXPECT_EQ(s.open_edges, 0);
    EXPECT_TRUE(s.manifold());
    EXPECT_EQ(mesh.memsize(), 152u + 28u * 12u + 12u * 8u);
    EXPECT_FALSE(mesh.is_splittable());

    TriangleMesh empty;
    EXPECT_EQ(empty.stats().volume, -1.f);
    EXPECT_EQ(empty.volume(), 0.f);
    EXPECT_TRUE(empty.bounding_box().defined);
    EXPECT_EQ(empty.bounding_box().max, Vec3d::Zero());
    EXPECT_FALSE(empty.transformed_bounding_box(Transform3d::Identity()).defined);
}

TEST(TriangleMesh, TransformsUpdateVolumeAndBounds)
{
    TriangleMesh fixed = unit_cube();
    fixed.transform(mirror_x(), true);
    EXPECT_FLOAT_EQ(fixed.stats().volume, 1.f);
    EXPECT_FLOAT_EQ(its_volume(fixed.its), 1.f);
    EXPECT_EQ(fixed.stats().min, Vec3f(-1, 0, 0));

    TriangleMesh unfixed = unit_cube();
    unfixed.transform(mirror_x(), false);
    EXPECT_FLOAT_EQ(unfixed.stats().volume, -1.f);

    TriangleMesh scaled = unit_cube();
    Matrix3d m = Matrix3d::Identity() * 2.;
    scaled.transform(m);
    EXPECT_FLOAT_EQ(scaled.stats().volume, 8.f);
    EXPECT_EQ(scaled.stats().max, Vec3f(2, 2, 2));

    TriangleMesh cube = unit_cube();
    cube.scale(Vec3f(2, 3, 4));
    EXPECT_FLOAT_EQ(cube.stats().volume, 24.f);
    EXPECT_EQ(cube.stats().size, Vec3f(2, 3, 4));
    EXPECT_EQ(cube.its.vertices[4], Vec3f(2, 3, 4));
    TriangleMesh empty;
    empty.scale(Vec3f(2, 2, 2));
    EXPECT_EQ(empty.stats().volume, -1.f);

    cube.translate(0, 0, 0);
    EXPECT_EQ(cube.stats().min, Vec3f::Zero());
    cube.translate(1, 1, 1);
    EXPECT_EQ(cube.stats().min, Vec3f(1, 1, 1));
    EXPECT_EQ(cube.stats().size, Vec3f(2, 3, 4));
    EXPECT_FLOAT_EQ(cube.stats().volume, 24.f);

    cube.flip_triangles();
    EXPECT_FLOAT_EQ(cube.stats().volume, -24.f);
}

TEST(TriangleMesh, MergeCombinesStatistics)
{
    TriangleMesh a(its_make_cube(1., 1., 1.), MeshRepairCounts{1, 2, 3, 4, 5});
    TriangleMesh b(its_make_cube(1., 1., 1.), MeshRepairCounts{10, 20, 30, 40, 50});
    b.translate(3, 0, 0);
    TriangleMesh merged = a;
    merged.merge(b);
    EXPECT_EQ(merged.stats().number_of_facets, 24u);
    EXPECT_FLOAT_EQ(merged.stats().volume, 2.f);
    EXPECT_EQ(merged.stats().number_of_parts, 2);
    EXPECT_EQ(merged.stats().max, Vec3f(4, 1, 1));
    EXPECT_EQ(merged.stats().repair_counts, (MeshRepairCounts{11, 22, 33, 44, 55}));

    TriangleMesh into_empty;
    into_empty.merge(b);
    EXPECT_EQ(into_empty.stats().repair_counts, b.stats().repair_counts);
    EXPECT_EQ(into_empty.stats().min, b.stats().min);
}

TEST(TriangleMesh, SplitTurnsEveryPartOutward)
{
    indexed_triangle_set its = its_make_cube(1., 1., 1.);
    indexed_triangle_set inside_out = its_make_cube(1., 1., 1.);
    its_flip_triangles(inside_out);
    its_transform(inside_out, Transform3d(Eigen::Translation3d(3., 0., 0.)));
    its_merge(its, inside_out);
    const TriangleMesh mesh(its);
    EXPECT_TRUE(mesh.is_splittable());
    const auto parts = mesh.split();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_FLOAT_EQ(parts[0].stats().volume, 1.f);
    EXPECT_FLOAT_EQ(parts[1].stats().volume, 1.f);
    EXPECT_EQ(parts[1].stats().min.x(), 3.f);
}

TEST(TriangleMesh, FloorClippedBoundingBox)
{
    const TriangleMesh cube = unit_cube();
    Transform3d down = Transform3d(Eigen::Translation3d(0., 0., -0.5));
    const BoundingBoxf3 box = cube.transformed_bounding_box(down, 0.);
    ASSERT_TRUE(box.defined);
    EXPECT_EQ(box.min.z(), 0.);
    EXPECT_EQ(box.max.z(), 0.5);
    EXPECT_EQ(box.max.x(), 1.);
    EXPECT_FALSE(cube.transformed_bounding_box(Transform3d(Eigen::Translation3d(0., 0., -5.)), 0.).defined);
    EXPECT_FALSE(TriangleMesh().transformed_bounding_box(Transform3d::Identity(), 0.).defined);
    const BoundingBoxf3 whole = cube.transformed_bounding_box(down);
    EXPECT_EQ(whole.min.z(), -0.5);
}

TEST(TriangleMesh, ConvexHull)
{
    TriangleMesh sphere(its_make_sphere(2., 0.3));
    const TriangleMesh hull = sphere.convex_hull_3d();
    EXPECT_EQ(hull.stats().open_edges, 0);
    EXPECT_NEAR(hull.stats().volume, sphere.volume(), 1e-3 * sphere.volume());
}

TEST(TriangleMesh, ReadStlFileRepairsAndSharesVertices)
{
    TempDir dir;
    // A cube written as a binary STL: every facet carries its own corners.
    const indexed_triangle_set cube = its_make_cube(1., 2., 3.);
    const std::string path = dir.file("cube.stl");
    ASSERT_TRUE(its_write_stl_binary(path.c_str(), nullptr, cube.indices, cube.vertices));
    TriangleMesh mesh;
    ASSERT_TRUE(mesh.read_stl_file(path));
    EXPECT_EQ(mesh.its.vertices.size(), 8u);
    EXPECT_EQ(mesh.stats().number_of_facets, 12u);
    EXPECT_FLOAT_EQ(mesh.stats().volume, 6.f);
    EXPECT_EQ(mesh.stats().open_edges, 0);
    EXPECT_EQ(mesh.stats().repair_counts, MeshRepairCounts());

    // An inside-out copy with one facet slightly off comes back outward and closed.
    indexed_triangle_set soup;
    for (const Vec3i &f : cube.indices)
        its_merge(soup, std::vector<Vec3f>{cube.vertices[size_t(f[0])], cube.vertices[size_t(f[2])], cube.vertices[size_t(f[1])]});
    soup.vertices[0] += Vec3f(1e-5f, 0, 0);
    ASSERT_TRUE(its_write_stl_binary(path.c_str(), nullptr, soup.indices, soup.vertices));
    ASSERT_TRUE(mesh.read_stl_file(path));
    EXPECT_EQ(mesh.its.vertices.size(), 8u);
    EXPECT_EQ(mesh.stats().open_edges, 0);
    EXPECT_NEAR(mesh.stats().volume, 6.f, 1e-3f);
    EXPECT_NEAR(its_volume(mesh.its), 6.f, 1e-3f);

    const TriangleMesh before = mesh;
    EXPECT_FALSE(mesh.read_stl_file(dir.file("missing.stl")));
    EXPECT_EQ(mesh.its.indices, before.its.indices);

    ASSERT_TRUE(mesh.write_stl_ascii(dir.file("out.stl")));
    TriangleMesh reread;
    ASSERT_TRUE(reread.read_stl_file(dir.file("out.stl"), false));
    EXPECT_EQ(reread.stats().number_of_facets, 12u);
    EXPECT_EQ(reread.its.vertices.size(), 36u); // without repair nothing is linked
    EXPECT_TRUE(mesh.write_obj(dir.file("out.obj")));
}

TEST(TriangleMesh, SharedSampleFile)
{
    const std::string path = std::string(ZINTRA_TESTDATA_DIR) + "/stl-cases/stl_binary/rear_case.stl";
    TriangleMesh mesh;
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "shared STL test file not found: " << path;
    ASSERT_TRUE(mesh.read_stl_file(path));
    EXPECT_GT(mesh.stats().volume, 0.f);
    EXPECT_EQ(mesh.stats().number_of_facets, mesh.its.indices.size());
}
