#include "mesh/MeshConnectivity.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

using namespace Zintra;

namespace {

constexpr double PI = std::numbers::pi;

struct PrimitiveCase
{
    const char                            *name;
    std::function<indexed_triangle_set()> make;
    size_t                                 vertices, faces;
};

} // namespace

TEST(MeshPrimitives, CountsClosureAndOrientation)
{
    const PrimitiveCase cases[] = {
        {"cube", [] { return its_make_cube(1., 2., 3.); }, 8, 12},
        {"cylinder", [] { return its_make_cylinder(1., 2., 2. * PI / 3.); }, 8, 12},
        {"cylinder fine", [] { return its_make_cylinder(2., 1., 0.1); }, 2 * 63 + 2, 4 * 63},
        {"frustum", [] { return its_make_frustum(1., 2., 0.3); }, 2 * 21 + 2, 4 * 21},
        {"cone", [] { return its_make_cone(1., 2., PI / 2.); }, 6, 8},
        {"bipyramid", [] { return its_make_bipyramid(1., 1., 4); }, 6, 8},
        {"sphere octahedron", [] { return its_make_sphere(1., PI / 2.); }, 6, 8},
        {"sphere", [] { return its_make_sphere(1., 0.2); }, 32 * 15 + 2, 2 * 32 * 15},
        {"snap pin", [] { return its_make_snap_pin(1., 3., 0.3f, 0.1f); }, 130, 252},
    };
    for (const PrimitiveCase &c : cases) {
        const indexed_triangle_set mesh = c.make();
        EXPECT_EQ(mesh.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(mesh.indices.size(), c.faces) << c.name;
        EXPECT_GT(its_volume(mesh), 0.f) << c.name;
        EXPECT_EQ(its_num_open_edges(mesh), 0u) << c.name;
    }
}

TEST(MeshPrimitives, ShapesAndPositions)
{
    const indexed_triangle_set cube = its_make_cube(1., 2., 3.);
    EXPECT_FLOAT_EQ(its_volume(cube), 6.f);
    EXPECT_EQ(cube.vertices[4], Vec3f(1, 2, 3));

    // Triangular prism: base area 3*sqrt(3)/4 for unit radius.
    EXPECT_NEAR(its_volume(its_make_cylinder(1., 2., 2. * PI / 3.)), 2. * 3. * std::sqrt(3.) / 4., 1e-5);
    const indexed_triangle_set cylinder = its_make_cylinder(1., 2., 2. * PI / 3.);
    EXPECT_NEAR(cylinder.vertices[2].x(), 0.f, 1e-6f); // seam on the positive y axis
    EXPECT_NEAR(cylinder.vertices[2].y(), 1.f, 1e-6f);

    const indexed_triangle_set pyramid = its_make_bipyramid(1., 1., 4);
    EXPECT_NEAR(pyramid.vertices[1].x(), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(pyramid.vertices[1].y(), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(pyramid.vertices[5].z(), -1.f, 1e-6f);
}

TEST(MeshPrimitives, SnapPinHalvesMirrorAcrossTheSlot)
{
    const indexed_triangle_set pin = its_make_snap_pin(2., 5., 0.3f, 0.1f);
    ASSERT_EQ(pin.vertices.size(), 130u);
    EXPECT_NEAR(pin.vertices[0].x(), -0.6f, 1e-6f);
    EXPECT_NEAR(pin.vertices[65].x(), 0.6f, 1e-6f);
    for (size_t i = 0; i < 65; ++i) {
        EXPECT_NEAR(pin.vertices[i].x(), -pin.vertices[i + 65].x(), 1e-5f) << i;
        EXPECT_NEAR(pin.vertices[i].y(), -pin.vertices[i + 65].y(), 1e-5f) << i;
        EXPECT_FLOAT_EQ(pin.vertices[i].z(), pin.vertices[i + 65].z()) << i;
    }
    // First side of the first half: bottom and top points on the flat inner side.
    EXPECT_NEAR(pin.vertices[2].x(), -0.6f, 1e-5f);
    EXPECT_NEAR(pin.vertices[4].x(), -0.6f, 1e-5f);
}

TEST(MeshPrimitives, UnusableAngleStepsGiveEmptyMeshes)
{
    for (double step : {0., -1., std::nan("")}) {
        EXPECT_TRUE(its_make_cone(1., 1., step).indices.empty());
        EXPECT_TRUE(its_make_cylinder(1., 1., step).indices.empty());
        EXPECT_TRUE(its_make_sphere(1., step).indices.empty());
    }
    EXPECT_TRUE(its_make_bipyramid(1., 1., 0).indices.empty());
}
