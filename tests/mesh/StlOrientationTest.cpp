#include "mesh/MeshPrimitives.hpp"
#include "mesh/StlOrientation.hpp"
#include "mesh/StlRepair.hpp"
#include "MeshTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using Zintra::test::stl_from_its;

namespace {

stl_mesh linked(const indexed_triangle_set &its)
{
    stl_mesh mesh = stl_from_its(its);
    stl_connect_exact(mesh);
    return mesh;
}

void orient_and_measure(stl_mesh &mesh)
{
    stl_orient_facets(mesh);
    stl_refresh_normals(mesh);
    stl_compute_volume(mesh);
    stl_check_links(mesh);
}

} // namespace

TEST(StlOrientation, ConsistentCubeIsLeftAlone)
{
    stl_mesh mesh = linked(its_make_cube(2., 2., 2.));
    const stl_mesh before = mesh;
    orient_and_measure(mesh);
    EXPECT_EQ(mesh.stats.number_of_parts, 1);
    EXPECT_EQ(mesh.stats.fixed_normals, 0);
    EXPECT_EQ(mesh.stats.facets_reversed, 0);
    EXPECT_FLOAT_EQ(mesh.stats.volume, 8.f);
    for (size_t i = 0; i < mesh.facets.size(); ++i)
        EXPECT_EQ(mesh.facets[i].corners, before.facets[i].corners);
}

TEST(StlOrientation, OneReversedFacetIsTurned)
{
    indexed_triangle_set its = its_make_cube(1., 1., 1.);
    std::swap(its.indices[5][1], its.indices[5][2]);
    stl_mesh mesh = linked(its);
    mesh.facets[5].normal = Vec3f::Zero();
    orient_and_measure(mesh);
    EXPECT_EQ(mesh.stats.facets_reversed, 1);
    EXPECT_EQ(mesh.stats.backwards_edges, 0);
    EXPECT_FLOAT_EQ(mesh.stats.volume, 1.f);
    EXPECT_EQ(mesh.stats.fixed_normals, 1); // the zero normal
}

TEST(StlOrientation, InsideOutCubeIsTurnedByTheVolumePass)
{
    indexed_triangle_set its = its_make_cube(1., 1., 1.);
    its_flip_triangles(its);
    stl_mesh mesh = linked(its);
    stl_orient_facets(mesh);
    EXPECT_EQ(mesh.stats.facets_reversed, 0);
    stl_refresh_normals(mesh);
    stl_compute_volume(mesh);
    EXPECT_EQ(mesh.stats.facets_reversed, 12);
    EXPECT_FLOAT_EQ(mesh.stats.volume, 1.f);
    stl_check_links(mesh);
    EXPECT_EQ(mesh.stats.backwards_edges, 0);
    for (const stl_triangle &f : mesh.facets)
        EXPECT_EQ(f.normal, stl_computed_normal(f));
}

TEST(StlOrientation, SeparateBodiesCountAsParts)
{
    indexed_triangle_set its = its_make_cube(1., 1., 1.);
    indexed_triangle_set other = its_make_sphere(1., 0.5);
    its_transform(other, Transform3d(Eigen::Translation3d(5., 0., 0.)));
    its_merge(its, other);
    stl_mesh mesh = linked(its);
    orient_and_measure(mesh);
    EXPECT_EQ(mesh.stats.number_of_parts, 2);
}

// A Moebius strip of six facets: no consistent orientation exists, so every
// reversal made on the way is undone.
TEST(StlOrientation, MoebiusStripUndoesAllReversals)
{
    // Quads between points of two rails; the last quad joins the rails crosswise.
    const std::vector<Vec3f> top = {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}};
    const std::vector<Vec3f> bottom = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    std::vector<Vec3f> corners;
    for (size_t i = 0; i < 3; ++i) {
        const Vec3f &a = bottom[i], &b = bottom[(i + 1) % 4], &c = top[(i + 1) % 4], &d = top[i];
        corners.insert(corners.end(), {a, b, c, a, c, d});
    }
    // Closing quad with the twist: bottom[3] joins top[0] and top[3] joins bottom[0].
    corners.insert(corners.end(), {bottom[3], top[3], bottom[0], bottom[3], bottom[0], top[0]});
    indexed_triangle_set its;
    its_merge(its, corners);
    stl_mesh mesh = linked(its);
    const stl_mesh before = mesh;
    stl_orient_facets(mesh);
    for (size_t i = 0; i < mesh.facets.size(); ++i)
        EXPECT_EQ(mesh.facets[i].corners, before.facets[i].corners) << i;
    EXPECT_GT(mesh.stats.facets_reversed, 0);
    EXPECT_EQ(mesh.stats.facets_reversed % 2, 0);
}

TEST(StlOrientation, NormalsOfDegenerateFacetsAreZero)
{
    stl_triangle facet;
    facet.corners = {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(2, 0, 0)};
    EXPECT_EQ(stl_computed_normal(facet), Vec3f::Zero());
    EXPECT_EQ(stl_unit_or_zero(Vec3f(3, 0, 4)), Vec3f(0.6f, 0, 0.8f));
    facet.corners = {Vec3f(0, 0, 0), Vec3f(2, 0, 0), Vec3f(0, 2, 0)};
    EXPECT_FLOAT_EQ(stl_facet_area(facet), 2.f);
}
