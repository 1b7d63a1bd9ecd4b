#include "TriangleSelectorTestUtils.hpp"

#include "mesh/MeshConnectivity.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace Zintra;
using namespace Zintra::test;
using Sel = TriangleSelector;

namespace {

float area(const indexed_triangle_set &its)
{
    float a = 0.f;
    for (const Vec3i &f : its.indices)
        a += 0.5f * (its.vertices[f[1]] - its.vertices[f[0]]).cross(its.vertices[f[2]] - its.vertices[f[0]]).norm();
    return a;
}

} // namespace

TEST(TriangleSelectorExtraction, UnpaintedSelectorGivesTheWholeMeshAsState0)
{
    // Vertex 0 is used by no facet, so the output renumbers in order of first use.
    const TriangleMesh mesh({{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {{3, 1, 2}});
    const Sel          s(mesh);
    const indexed_triangle_set unpainted = s.facets_of_state(FacetState::None);
    EXPECT_EQ(unpainted.indices, (std::vector<Vec3i>{{0, 1, 2}}));
    EXPECT_EQ(unpainted.vertices, (std::vector<Vec3f>{{1, 1, 0}, {0, 0, 0}, {1, 0, 0}}));
    std::vector<indexed_triangle_set> per_state;
    s.facets_per_state(per_state);
    ASSERT_EQ(per_state.size(), 17u);
    for (int st = 1; st <= 16; ++st)
        EXPECT_TRUE(per_state[st].indices.empty());
    EXPECT_EQ(s.count_state(FacetState::None), 1);
    EXPECT_FALSE(s.has_state(FacetState::Enforcer));
}

TEST(TriangleSelectorExtraction, ConformingOutputCutsAtTheNeighboursMidpoints)
{
    const TriangleMesh mesh = square_mesh(1.f);
    // Facet 1 split once across the diagonal it shares with facet 0.
    OpenSelector once(mesh);
    once.triangle(0).state = FacetState::Enforcer;
    once.force_split(1, 1, 2);
    ASSERT_EQ(once.facets_of_state(FacetState::Enforcer).indices.size(), 1u);
    const indexed_triangle_set two = once.facets_of_state_conforming(FacetState::Enforcer);
    ASSERT_EQ(two.indices.size(), 2u);
    const Vec3f mid(0.5f, 0.5f, 0);
    for (const Vec3i &f : two.indices)
        EXPECT_TRUE(two.vertices[f[0]] == mid || two.vertices[f[1]] == mid || two.vertices[f[2]] == mid);
    EXPECT_FLOAT_EQ(area(two), 0.5f);
    // Midpoints of leaves of other states are in the vertex list too.
    EXPECT_EQ(two.vertices.size(), 5u);
}

TEST(TriangleSelectorExtraction, LeafWithThreeSplitNeighboursComesOutInFourMiddleLast)
{
    // A middle facet with a neighbour across each edge, all three neighbours split on every side.
    const TriangleMesh mesh({{0, 0, 0}, {2, 0, 0}, {1, 2, 0}, {1, -2, 0}, {3, 2, 0}, {-1, 2, 0}},
                            {{0, 1, 2}, {1, 0, 3}, {2, 1, 4}, {0, 2, 5}});
    OpenSelector s(mesh);
    s.triangle(0).state = FacetState::Blocker;
    for (int f = 1; f <= 3; ++f)
        s.force_split(f, 3, 0);
    const indexed_triangle_set out = s.facets_of_state_conforming(FacetState::Blocker);
    ASSERT_EQ(out.indices.size(), 4u);
    const Vec3i &middle = out.indices.back();
    for (int k = 0; k < 3; ++k) {
        const Vec3f &p = out.vertices[middle[k]];
        EXPECT_TRUE(p == Vec3f(1, 0, 0) || p == Vec3f(1.5f, 1, 0) || p == Vec3f(0.5f, 1, 0)) << p.transpose();
    }
    EXPECT_FLOAT_EQ(area(out), 2.f);
}

TEST(TriangleSelectorExtraction, PaintedSphereLeavesConformingMeshClosed)
{
    const TriangleMesh mesh(its_make_sphere(10., 0.4));
    Sel                s(mesh);
    std::mt19937       rng(3);
    for (int stroke = 0; stroke < 10; ++stroke) {
        const int    facet = int(rng() % mesh.its.indices.size());
        const Vec3f  center = facet_centroid(mesh, facet);
        s.paint_with_cursor(facet, sphere_cursor(center, 2.f), FacetState(1 + stroke % 2), Transform3d::Identity(),
                            true, 0.f);
    }
    // All states together conform into one closed surface of the sphere's area.
    indexed_triangle_set all;
    float                leaves = 0.f;
    for (int st = 0; st <= 2; ++st) {
        const indexed_triangle_set part = s.facets_of_state_conforming(FacetState(st));
        leaves += area(s.facets_of_state(FacetState(st)));
        all.indices.insert(all.indices.end(), part.indices.begin(), part.indices.end());
        all.vertices = part.vertices;
    }
    EXPECT_NEAR(area(all), leaves, 1e-2f * leaves);
    for (const Vec3i &n : its_face_neighbors(all))
        EXPECT_TRUE(n[0] != -1 && n[1] != -1 && n[2] != -1);
}
