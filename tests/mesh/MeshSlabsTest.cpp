#include "mesh/MeshSlabs.hpp"
#include "mesh/TriangleMesh.hpp"

#include "MeshShapes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Zintra;
using namespace Zintra::test;

namespace {

double area_mm2(const Polygons &polygons)
{
    double a = 0.;
    for (const Polygon &p : polygons)
        a += p.area();
    return a / 1e12;
}

// A 10 x 10 x 5 box standing on a 20 x 20 x 5 one.
indexed_triangle_set stepped_block()
{
    indexed_triangle_set its = its_make_cube(20, 20, 5);
    its_merge(its, translated_cube(10, 10, 5, 5, 5, 5));
    return its;
}

struct Slabs { std::vector<Polygons> top, bottom; };

Slabs slabs(const indexed_triangle_set &its, const std::vector<float> &heights, const Transform3d &t = Transform3d::Identity())
{
    Slabs out;
    slice_mesh_slabs(its, heights, t, &out.top, &out.bottom, [] {});
    return out;
}

} // namespace

TEST(MeshSlabs, CubeSpanningEverything)
{
    const Slabs s = slabs(its_make_cube(10, 10, 10), {-1e10f, 1e10f});
    ASSERT_EQ(s.top.size(), 2u);
    ASSERT_EQ(s.bottom.size(), 2u);
    ASSERT_EQ(s.top[0].size(), 1u); // the two top triangles share their edge: one region
    EXPECT_NEAR(area_mm2(s.top[0]), 100., 1e-6);
    EXPECT_TRUE(s.top[1].empty());
    EXPECT_TRUE(s.bottom[0].empty());
    ASSERT_EQ(s.bottom[1].size(), 1u);
    EXPECT_NEAR(area_mm2(s.bottom[1]), 100., 1e-6);
    const Polygons footprint = project_mesh_footprint(its_make_cube(10, 10, 10), Transform3d::Identity(), [] {});
    ASSERT_EQ(footprint.size(), 1u);
    EXPECT_NEAR(area_mm2(footprint), 100., 1e-6);
}

TEST(MeshSlabs, SteppedShapePerSlab)
{
    struct Case { const char *name; Transform3d transform; std::vector<float> heights; std::vector<double> top, bottom; };
    Transform3d mirror_z = Transform3d::Identity();
    mirror_z.scale(Vec3d(1., 1., -1.));
    const Case cases[] = {
        {"between planes", Transform3d::Identity(), {2.f, 7.f, 12.f}, {400., 100., 0.}, {400., 100., 0.}},
        // Faces exactly on planes: a top face on z_k counts in top slab k, a
        // bottom face on z_k in bottom slab k + 1, and nowhere for the last height.
        {"faces on planes", Transform3d::Identity(), {0.f, 5.f, 10.f}, {0., 400., 100.}, {0., 400., 100.}},
        // Loops of a mirrored mesh keep the mirrored (clockwise) winding.
        {"mirrored", mirror_z, {-12.f, -7.f, -2.f}, {0., -100., -400.}, {0., -100., -400.}},
    };
    for (const Case &c : cases) {
        const Slabs s = slabs(stepped_block(), c.heights, c.transform);
        for (size_t k = 0; k < c.heights.size(); ++k) {
            EXPECT_NEAR(area_mm2(s.top[k]), c.top[k], 1e-6) << c.name << " top " << k;
            EXPECT_NEAR(area_mm2(s.bottom[k]), c.bottom[k], 1e-6) << c.name << " bottom " << k;
        }
    }
}

TEST(MeshSlabs, SlopedFacetsSplitAcrossSlabs)
{
    // A pyramid: four sloped upward facets, cut by planes into rings.
    const indexed_triangle_set pyramid = its_make_cone(10., 10., 2. * std::numbers::pi / 4);
    const Slabs s = slabs(pyramid, {0.f, 5.f});
    // Above z = 5 the upward surface is the small top pyramid; between 0 and 5 the ring.
    ASSERT_EQ(s.top[1].size(), 1u);
    const double full = area_mm2(slabs(pyramid, {-1.f, 20.f}).top[0]);
    EXPECT_NEAR(area_mm2(s.top[1]), full / 4., 1e-3 * full);
    EXPECT_NEAR(area_mm2(s.top[0]), full * 3. / 4., 1e-3 * full);
    // The base lies on the first plane: it counts in the bottom slab above it.
    EXPECT_TRUE(s.bottom[0].empty());
    EXPECT_NEAR(area_mm2(s.bottom[1]), full, 1e-3 * full);
}

TEST(TriangleMesh, HorizontalProjection)
{
    const ExPolygons holed = TriangleMesh(block_with_hole(10.f, 4.f, 0.f, 5.f)).horizontal_projection();
    ASSERT_EQ(holed.size(), 1u);
    EXPECT_EQ(holed[0].holes.size(), 1u);
    EXPECT_NEAR(holed[0].area() / 1e12, 84., 1e-6);
    const ExPolygons stepped = TriangleMesh(stepped_block()).horizontal_projection();
    ASSERT_EQ(stepped.size(), 1u);
    EXPECT_NEAR(stepped[0].area() / 1e12, 400., 1e-6);
}

TEST(MeshSlabs, LargeCoordinatesKeepTheirFacing)
{
    // 4 m sides: the projected cross products exceed 64 bits in integer units.
    const Slabs s = slabs(its_make_cube(4000, 4000, 10), {-1.f, 5.f});
    EXPECT_TRUE(s.top[0].empty());
    EXPECT_NEAR(area_mm2(s.top[1]), 16e6, 1.);
    EXPECT_TRUE(s.bottom[0].empty());
    EXPECT_NEAR(area_mm2(s.bottom[1]), 16e6, 1.);
}
