#include "mesh/ShortEdgeCollapse.hpp"

#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Zintra;

namespace {

// A flat n x n grid of squares of the given size, two triangles each.
indexed_triangle_set flat_grid(int n, float size)
{
    indexed_triangle_set its;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            its.vertices.emplace_back(x * size, y * size, 0.f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            its.indices.emplace_back(a, b, d);
            its.indices.emplace_back(a, d, c);
        }
    return its;
}

bool same_mesh(const indexed_triangle_set &a, const indexed_triangle_set &b)
{
    return a.indices == b.indices && a.vertices == b.vertices;
}

} // namespace

TEST(ShortEdgeCollapse, TargetAtOrAboveCountOnlyCleansUp)
{
    // Face 1 names a vertex twice; vertex 0 is used by nobody.
    indexed_triangle_set its({{1, 2, 3}, {2, 2, 3}, {3, 2, 4}}, {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    collapse_short_edges(its, 3);
    ASSERT_EQ(its.indices.size(), 2u);
    EXPECT_EQ(its.indices[0], Vec3i(0, 1, 2));
    EXPECT_EQ(its.indices[1], Vec3i(2, 1, 3));
    ASSERT_EQ(its.vertices.size(), 4u);
    EXPECT_EQ(its.vertices[0], Vec3f(0, 0, 0));
}

TEST(ShortEdgeCollapse, ReachesTargetAndIsRepeatable)
{
    struct Case { const char *name; indexed_triangle_set mesh; size_t target; };
    const Case cases[] = {
        {"fine flat grid", flat_grid(30, 0.1f), 400},
        {"coarse grid, limit must grow", flat_grid(6, 10.f), 20},
        {"sphere", its_make_sphere(10., 2. * M_PI / 80.), 500},
        {"target zero", its_make_sphere(5., 2. * M_PI / 20.), 0},
    };
    for (const Case &c : cases) {
        indexed_triangle_set a = c.mesh, b = c.mesh;
        collapse_short_edges(a, c.target);
        collapse_short_edges(b, c.target);
        EXPECT_LE(a.indices.size(), c.target) << c.name;
        EXPECT_TRUE(same_mesh(a, b)) << c.name;
        for (const Vec3i &f : a.indices)
            for (int k = 0; k < 3; ++k)
                ASSERT_LT(size_t(f[k]), a.vertices.size()) << c.name;
    }
}

TEST(ShortEdgeCollapse, SphereKeepsItsShape)
{
    indexed_triangle_set its = its_make_sphere(10., 2. * M_PI / 100.);
    collapse_short_edges(its, 1000);
    ASSERT_GT(its.indices.size(), 100u);
    for (const Vec3f &v : its.vertices)
        EXPECT_NEAR(v.norm(), 10.f, 1e-3f); // collapses keep existing vertices
}

TEST(ShortEdgeCollapse, EndsOnNanCoordinatesAndRepeatedVertices)
{
    indexed_triangle_set its = flat_grid(8, 1.f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    its.vertices[5] = Vec3f(nan, nan, nan);
    its.vertices[6] = its.vertices[7];
    collapse_short_edges(its, 10);
    EXPECT_LE(its.indices.size(), 10u);
}
