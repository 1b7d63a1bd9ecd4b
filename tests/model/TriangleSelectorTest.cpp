#include "TriangleSelectorTestUtils.hpp"

#include "platform/Exception.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Zintra;
using namespace Zintra::test;
using Sel = TriangleSelector;

namespace {

// Every valid triangle names valid children and referenced vertices, and every
// vertex's ref_count equals the number of valid triangles using it.
void expect_consistent(const TriangleSelector &s)
{
    std::vector<int> refs(s.vertices().size(), 0);
    for (const Sel::Triangle &t : s.triangles()) {
        if (!t.valid)
            continue;
        for (int v : t.vertex_indices) {
            ASSERT_GE(v, 0);
            ASSERT_LT(size_t(v), s.vertices().size());
            ++refs[v];
        }
        for (int c = 0; t.is_split() && c <= t.split_sides; ++c) {
            ASSERT_LT(size_t(t.children[c]), s.triangles().size());
            EXPECT_TRUE(s.triangles()[t.children[c]].valid);
        }
    }
    for (size_t i = 0; i < refs.size(); ++i)
        EXPECT_EQ(s.vertices()[i].ref_count, refs[i]) << "vertex " << i;
}

} // namespace

TEST(TriangleSelector, ResetGivesOneUnpaintedLeafPerFacet)
{
    TriangleMesh mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}}, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}});
    const Sel    s(mesh);
    ASSERT_EQ(s.triangles().size(), 4u);
    ASSERT_EQ(s.vertices().size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(s.triangles()[i].is_split());
        EXPECT_EQ(s.triangles()[i].state, FacetState::None);
        EXPECT_EQ(s.triangles()[i].source_facet, i);
    }
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(s.vertices()[v].ref_count, 3);
    EXPECT_EQ(s.vertices()[4].ref_count, 0);
    EXPECT_EQ(s.squared_edge_limit(), 1.f);
}

TEST(TriangleSelector, SplitFollowsTheSidesAboveTheLimit)
{
    struct Case
    {
        Vec3f a, b, c;
        int   split_sides, special_side;
    };
    // The squared limit is 1 after construction.
    const Case cases[] = {
        {{0, 0, 0}, {0.7f, 0, 0}, {0, 0.7f, 0}, 0, 0},         // no side above the limit
        {{0, 0, 0}, {1, 0, 0}, {0, 0.5f, 0}, 1, 0},            // side 2 exactly at the limit stays whole
        {{0, 0, 0}, {1.5f, 0, 0}, {0.75f, 0.2f, 0}, 1, 2},     // only side 2
        {{0, 0, 0}, {2, 0, 0}, {0, 0.5f, 0}, 2, 1},            // sides 0 and 2; side 1 whole
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, 3, 0},
    };
    for (const Case &c : cases) {
        const TriangleMesh mesh = single_triangle(c.a, c.b, c.c);
        Sel                s(mesh);
        s.split_triangle(0, Vec3i(-1, -1, -1));
        const Sel::Triangle &t = s.triangles()[0];
        EXPECT_EQ(t.split_sides, c.split_sides) << c.b.transpose();
        EXPECT_EQ(t.special_side, c.special_side) << c.b.transpose();
        EXPECT_EQ(s.triangles().size(), size_t(1 + (c.split_sides ? c.split_sides + 1 : 0)));
        expect_consistent(s);
    }
}

TEST(TriangleSelector, TwoSplitKeepsTheWholeSideInTheLastChild)
{
    const TriangleMesh mesh = single_triangle({0, 0, 0}, {2, 0, 0}, {0, 0.5f, 0});
    Sel                s(mesh);
    s.split_triangle(0, Vec3i(-1, -1, -1));
    // Whole side 1 is the edge (2, 0) of the facet; c2 = (w1, w2, b) holds it.
    const Sel::Triangle &c2 = s.triangles()[s.triangles()[0].children[2]];
    EXPECT_EQ(c2.vertex_indices[0], 2);
    EXPECT_EQ(c2.vertex_indices[1], 0);
}

TEST(TriangleSelector, NeighboursShareTheMidpointWhicheverSplitsFirst)
{
    for (const bool first_is_zero : {true, false}) {
        const TriangleMesh mesh = square_mesh(4.f);
        Sel                s(mesh);
        for (int f : first_is_zero ? std::array{0, 1} : std::array{1, 0})
            s.split_triangle(f, s.facet_neighbours()[f]);
        EXPECT_EQ(s.vertices().size(), 4u + 5u);
        EXPECT_EQ(s.edge_midpoint(0, 2, 0), s.edge_midpoint(1, 0, 2));
        EXPECT_NE(s.edge_midpoint(0, 2, 0), -1);
        expect_consistent(s);
    }
}

TEST(TriangleSelector, CollapseReleasesDescendantsAndReusesTheLastReleasedFirst)
{
    const TriangleMesh mesh = single_triangle({0, 0, 0}, {8, 0, 0}, {0, 8, 0});
    OpenSelector       s(mesh);
    s.split_triangle(0, Vec3i(-1, -1, -1));
    const int middle = s.triangles()[0].children[3];
    s.split_triangle(middle, Vec3i(-1, -1, -1));
    ASSERT_EQ(s.triangles().size(), 9u);
    const size_t vertex_count = s.vertices().size();

    s.collapse_triangle(0);
    EXPECT_FALSE(s.triangles()[0].is_split());
    EXPECT_EQ(s.invalid_count(), 8);
    for (size_t v = 3; v < vertex_count; ++v)
        EXPECT_EQ(s.vertices()[v].ref_count, 0);

    s.split_triangle(0, Vec3i(-1, -1, -1));
    EXPECT_EQ(s.triangles()[0].children[0], middle);
    EXPECT_EQ(s.triangles().size(), 9u);
    EXPECT_EQ(s.vertices().size(), vertex_count);
    EXPECT_EQ(s.invalid_count(), 4);
    expect_consistent(s);
}

TEST(TriangleSelector, MergeUniformChildrenOnlyWhenAllLeavesAgree)
{
    for (const bool uniform : {true, false}) {
        const TriangleMesh mesh = single_triangle({0, 0, 0}, {8, 0, 0}, {0, 8, 0});
        OpenSelector       s(mesh);
        s.force_split(0, 3, 0, FacetState::Blocker);
        const int middle = s.triangles()[0].children[3];
        s.force_split(middle, 3, 0, FacetState::Blocker);
        if (!uniform)
            s.triangle(s.triangles()[middle].children[1]).state = FacetState::Enforcer;
        s.merge_uniform_children(0);
        EXPECT_EQ(s.triangles()[0].is_split(), !uniform);
        if (uniform) {
            EXPECT_EQ(s.triangles()[0].state, FacetState::Blocker);
        }
    }
}

TEST(TriangleSelector, CompactKeepsRootsAndMeshVertices)
{
    const TriangleMesh mesh = square_mesh(8.f);
    OpenSelector       s(mesh);
    s.force_split(0, 3, 0);
    s.force_split(1, 3, 0);
    s.force_split(s.triangles()[1].children[2], 3, 0);
    s.collapse_triangle(0);
    s.compact();
    EXPECT_EQ(s.invalid_count(), 0);
    EXPECT_EQ(s.triangles().size(), 2u + 8u);
    EXPECT_FALSE(s.triangles()[0].is_split());
    EXPECT_TRUE(s.triangles()[1].is_split());
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(s.vertices()[v].position, mesh.its.vertices[v]);
    for (const Sel::Vertex &v : s.vertices())
        EXPECT_GT(v.ref_count, 0);
    expect_consistent(s);
    // Free lists are empty: the next split appends.
    s.split_triangle(0, s.facet_neighbours()[0]);
    EXPECT_EQ(s.triangles()[0].children[0], 10);
}

TEST(TriangleSelector, EdgeQueriesAnswerMinusOneAtAnOpenBorder)
{
    const TriangleMesh mesh = square_mesh(1.f);
    const Sel          s(mesh);
    EXPECT_EQ(s.children_along_edge(-1, 0, 1), (std::pair{-1, -1}));
    EXPECT_EQ(s.child_at_edge(-1, 0, 1, Sel::EdgeHalf::First), -1);
    EXPECT_EQ(s.edge_midpoint(-1, 0, 1), -1);
    EXPECT_EQ(s.children_along_edge(0, 0, 1), (std::pair{-1, -1}));
}

TEST(TriangleSelector, ChildNeighboursPointAcrossSplitEdges)
{
    const TriangleMesh mesh = square_mesh(8.f);
    OpenSelector       s(mesh);
    s.force_split(0, 3, 0);
    s.force_split(1, 3, 0);
    const auto [N, X] = s.all_neighbours();
    // Every neighbour relation found is mutual and the two share an edge.
    for (size_t t = 0; t < N.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            const int n = N[t][k];
            if (n == -1)
                continue;
            EXPECT_TRUE(N[n][0] == int(t) || N[n][1] == int(t) || N[n][2] == int(t)) << t << " " << n;
            const auto &a = s.triangles()[t].vertex_indices, &b = s.triangles()[n].vertex_indices;
            int shared = 0;
            for (int x : a)
                shared += std::count(b.begin(), b.end(), x) > 0 ? 1 : 0;
            EXPECT_EQ(shared, 2);
        }
    // The corner children along the diagonal see across it.
    const Sel::Triangle &root0 = s.triangles()[0];
    int across = 0;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            across += N[root0.children[c]][k] >= 2 && s.triangles()[N[root0.children[c]][k]].source_facet == 1;
    EXPECT_EQ(across, 2);
    EXPECT_EQ(X[0], N[0]);
}

TEST(TriangleSelector, SetFacetStatePaintsAndClearsAWholeSplitFacet)
{
    const TriangleMesh mesh = square_mesh(8.f);
    OpenSelector       s(mesh);
    s.force_split(0, 3, 0, FacetState::Blocker);
    s.force_split(1, 2, 1, FacetState::Enforcer);
    s.force_split(s.triangles()[0].children[1], 1, 0, FacetState::Enforcer);
    const auto before = s.serialize();

    s.set_facet_state(0, FacetState(5));
    EXPECT_FALSE(s.triangles()[0].is_split());
    expect_consistent(s);

    // Facet 0 now serializes exactly like a facet painted whole on a fresh selector;
    // facet 1 keeps its entry.
    Sel whole(mesh);
    whole.set_facet_state(0, FacetState(5));
    const auto after = s.serialize(), expected = whole.serialize();
    ASSERT_EQ(after.facet_entries.size(), 2u);
    ASSERT_EQ(expected.facet_entries.size(), 1u);
    EXPECT_EQ(after.facet_entries[0], expected.facet_entries[0]);
    const size_t whole_bits = expected.bits.size();
    EXPECT_TRUE(std::equal(expected.bits.begin(), expected.bits.end(), after.bits.begin()));
    EXPECT_EQ(after.triangle_as_hex_string(1), before.triangle_as_hex_string(1));
    EXPECT_EQ(after.bits.size() - whole_bits, before.bits.size() - size_t(before.facet_entries[1].second));

    s.set_facet_state(0, FacetState::None);
    const auto cleared = s.serialize();
    ASSERT_EQ(cleared.facet_entries.size(), 1u);
    EXPECT_EQ(cleared.facet_entries[0].first, 1);
    EXPECT_EQ(s.count_state(FacetState(5)), 0);
}

TEST(TriangleSelector, WholeFacetOperationsRefuseBadIndicesAndValues)
{
    const TriangleMesh mesh = square_mesh(8.f);
    OpenSelector       s(mesh);
    for (const int index : {-1, 2, 1000}) {
        EXPECT_THROW(s.set_facet_state(index, FacetState::Enforcer), OutOfRange) << index;
        EXPECT_THROW(s.set_division(index, 1, 0), OutOfRange) << index;
    }
    for (const int state : {-1, max_facet_state + 1, 127})
        EXPECT_THROW(s.set_facet_state(0, FacetState(state)), InvalidArgument) << state;
    EXPECT_NO_THROW(s.set_facet_state(0, FacetState(max_facet_state)));
    EXPECT_EQ(int(s.triangles()[0].state), max_facet_state);
    for (const auto &[sides, special] : {std::pair{-1, 0}, {4, 0}, {1, 3}, {1, -1}})
        EXPECT_THROW(s.set_division(1, sides, special), InvalidArgument) << sides << " " << special;

    s.set_division(1, 2, 1);
    EXPECT_EQ(s.triangles()[1].split_sides, 2);
    EXPECT_EQ(s.triangles()[1].special_side, 1);
}

TEST(TriangleSelector, EdgeLimitIsSquaredAndIgnoresLimitsThatWouldSplitForever)
{
    const TriangleMesh mesh = square_mesh(8.f);
    Sel                s(mesh);
    s.set_edge_limit(0.3f);
    EXPECT_FLOAT_EQ(s.squared_edge_limit(), 0.09f);
    for (const float bad : {0.f, -2.f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        s.set_edge_limit(bad);
        EXPECT_FLOAT_EQ(s.squared_edge_limit(), 0.09f) << bad;
    }
}
