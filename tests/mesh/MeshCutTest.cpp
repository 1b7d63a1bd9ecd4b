#include "mesh/MeshCut.hpp"
#include "mesh/MeshConnectivity.hpp"
#include "mesh/TriangleMesh.hpp"

#include "MeshShapes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

using namespace Zintra;
using namespace Zintra::test;

namespace {

indexed_triangle_set stepped_block()
{
    indexed_triangle_set its = its_make_cube(20, 20, 5);
    its_merge(its, translated_cube(10, 10, 5, 5, 5, 5));
    return its;
}

} // namespace

TEST(CutMesh, ClosedHalvesWithCaps)
{
    const indexed_triangle_set sphere = its_make_sphere(10., 2. * std::numbers::pi / 48);
    const float sphere_z = sphere.vertices[5].z(); // a vertex ring: the cut reuses its vertices
    struct Case { const char *name; indexed_triangle_set mesh; float z; double upper, lower; };
    const Case cases[] = {
        {"cube", its_make_cube(10, 10, 10), 5.f, 500., 500.},
        {"cube at its top face", its_make_cube(10, 10, 10), 10.f, 0., 1000.},
        {"block with hole", block_with_hole(10.f, 4.f, 0.f, 5.f), 2.f, 84. * 3., 84. * 2.},
        {"stepped at the step", stepped_block(), 5.f, 500., 2000.},
        {"sphere", sphere, 3.3f, -1., -1.},
        {"sphere at a vertex ring", sphere, sphere_z, -1., -1.},
    };
    for (const Case &c : cases) {
        indexed_triangle_set upper, lower;
        cut_mesh(c.mesh, c.z, &upper, &lower, true);
        const double total = its_volume(c.mesh);
        const double up = its_volume(upper), down = its_volume(lower);
        EXPECT_NEAR(up + down, total, 1e-3 * total) << c.name;
        if (c.upper >= 0.) {
            EXPECT_NEAR(up, c.upper, 1e-3) << c.name;
            EXPECT_NEAR(down, c.lower, 1e-3) << c.name;
        } else {
            EXPECT_GT(up, 0.) << c.name;
            EXPECT_GT(down, 0.) << c.name;
        }
        for (const indexed_triangle_set *side : {&upper, &lower})
            if (!side->indices.empty()) {
                EXPECT_EQ(its_num_open_edges(*side), 0u) << c.name;
            }
        for (const Vec3f &v : upper.vertices)
            EXPECT_GE(v.z(), c.z - 0.001f) << c.name;
        for (const Vec3f &v : lower.vertices)
            EXPECT_LE(v.z(), c.z + 0.001f) << c.name;
    }
}

TEST(CutMesh, CubeCapsFaceOutward)
{
    indexed_triangle_set upper, lower;
    cut_mesh(its_make_cube(10, 10, 10), 4.f, &upper, &lower, true);
    auto cap_normal_z = [](const indexed_triangle_set &its, float z) {
        double sum = 0.;
        for (const Vec3i &f : its.indices) {
            const Vec3f &a = its.vertices[size_t(f[0])], &b = its.vertices[size_t(f[1])], &c = its.vertices[size_t(f[2])];
            if (std::abs(a.z() - z) < 1e-4f && std::abs(b.z() - z) < 1e-4f && std::abs(c.z() - z) < 1e-4f)
                sum += double((b - a).cross(c - a).z());
        }
        return sum;
    };
    EXPECT_LT(cap_normal_z(upper, 4.f), 0.);
    EXPECT_GT(cap_normal_z(lower, 4.f), 0.);
    // The cap corners reuse the split points: 4 box corners, 4 edge and 4
    // side-diagonal points per side.
    EXPECT_EQ(upper.vertices.size(), 12u);
    EXPECT_EQ(lower.vertices.size(), 12u);
}

TEST(CutMesh, WithoutCapsAndOneSide)
{
    indexed_triangle_set upper, lower;
    cut_mesh(its_make_cube(10, 10, 10), 5.f, &upper, &lower, false);
    EXPECT_EQ(its_num_open_edges(upper), 8u);
    EXPECT_EQ(its_num_open_edges(lower), 8u);
    EXPECT_EQ(upper.vertices.size(), 12u); // split points shared by two facets merged

    indexed_triangle_set only_lower;
    cut_mesh(its_make_cube(10, 10, 10), 20.f, nullptr, &only_lower, true);
    EXPECT_EQ(only_lower.indices.size(), 12u);
    indexed_triangle_set empty_upper;
    cut_mesh(its_make_cube(10, 10, 10), 20.f, &empty_upper, nullptr, true);
    EXPECT_TRUE(empty_upper.indices.empty());
    EXPECT_TRUE(empty_upper.vertices.empty());
}

TEST(CutMesh, SharedSampleFile)
{
    TriangleMesh mesh;
    if (!read_sample_stl("rear_case.stl", mesh))
        GTEST_SKIP() << "shared STL test file rear_case.stl not found";
    ASSERT_FALSE(mesh.its.empty());
    const BoundingBoxf3 box = mesh.bounding_box();
    const float z = float((box.min.z() + box.max.z()) / 2.);
    indexed_triangle_set upper, lower;
    cut_mesh(mesh.its, z, &upper, &lower, true);
    const double total = its_volume(mesh.its);
    EXPECT_NEAR(its_volume(upper) + its_volume(lower), total, 1e-3 * std::abs(total));
    EXPECT_GT(its_volume(upper), 0.f);
    EXPECT_GT(its_volume(lower), 0.f);
}
