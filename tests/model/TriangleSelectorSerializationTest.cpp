#include "TriangleSelectorTestUtils.hpp"

#include "mesh/MeshPrimitives.hpp"
#include "model/FacetStateCodes.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace Zintra;
using namespace Zintra::test;
using Sel = TriangleSelector;

namespace {

const FacetState all_states = FacetState(max_facet_state);

Sel::SerializedData record(const std::vector<std::pair<int, std::string>> &facets)
{
    Sel::SerializedData data;
    for (const auto &[facet, hex] : facets)
        data.set_triangle_from_hex_string(facet, hex);
    return data;
}

// The split sides, special sides and leaf states of a facet's tree, depth first.
void describe(const Sel &s, int t, std::vector<int> &out, std::vector<Vec3f> *positions = nullptr)
{
    const Sel::Triangle &tr = s.triangles()[t];
    out.push_back(tr.split_sides * 100 + tr.special_side * 10 + (tr.is_split() ? 0 : int(tr.state)));
    if (positions)
        for (int v : tr.vertex_indices)
            positions->push_back(s.vertices()[v].position);
    for (int c = 0; tr.is_split() && c <= tr.split_sides; ++c)
        describe(s, tr.children[c], out, positions);
}

std::vector<int> describe_all(const Sel &s, std::vector<Vec3f> *positions = nullptr)
{
    std::vector<int> out;
    for (int i = 0; i < s.facet_count(); ++i)
        describe(s, i, out, positions);
    return out;
}

} // namespace

TEST(TriangleSelectorSerialization, TextFormsOfTheExamples)
{
    struct Case
    {
        std::string      hex;
        std::vector<int> tree; // as describe() gives it
    };
    const Case cases[] = {
        {"4", {1}},
        {"8", {2}},
        {"2C", {5}},
        {"409", {120, 1, 0}},
        {"80003", {300, 2, 0, 0, 0}},
        {"00083", {300, 0, 0, 0, 2}},
    };
    const TriangleMesh mesh = single_triangle({0, 0, 0}, {8, 0, 0}, {0, 8, 0});
    for (const Case &c : cases) {
        const Sel::SerializedData data = record({{0, c.hex}});
        Sel                       s(mesh);
        ASSERT_TRUE(s.deserialize(data, false, all_states)) << c.hex;
        std::vector<int> tree;
        describe(s, 0, tree);
        EXPECT_EQ(tree, c.tree) << c.hex;
        const Sel::SerializedData back = s.serialize();
        EXPECT_EQ(back.triangle_as_hex_string(0), c.hex);
        EXPECT_EQ(back, data) << c.hex;
    }
}

TEST(TriangleSelectorSerialization, WholeFacetsWriteTheStateCodes)
{
    const TriangleMesh mesh = single_triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    for (int state = 0; state <= max_facet_state; ++state) {
        OpenSelector s(mesh);
        s.triangle(0).state = FacetState(state);
        const Sel::SerializedData data = s.serialize();
        EXPECT_EQ(data.triangle_as_hex_string(0), facet_state_code(size_t(state))) << state;
        for (int flag = 0; flag < 16; ++flag)
            EXPECT_EQ(data.used_states[flag], state != 0 && flag == state) << state << " " << flag;
    }
}

TEST(TriangleSelectorSerialization, EmptyAndUnpaintedRecords)
{
    const TriangleMesh mesh = square_mesh(4.f);
    OpenSelector       s(mesh);
    EXPECT_EQ(s.serialize(), Sel::SerializedData{});
    // A facet split and then made whole with state 0 is not stored.
    s.force_split(0, 3, 0, FacetState::Enforcer);
    s.collapse_triangle(0);
    s.triangle(0).state = FacetState::None;
    EXPECT_EQ(s.serialize(), Sel::SerializedData{});
    ASSERT_TRUE(s.deserialize(Sel::SerializedData{}, true, all_states));
    EXPECT_EQ(s.count_state(FacetState::None), 2);
}

TEST(TriangleSelectorSerialization, BrushPaintRoundTrips)
{
    const TriangleMesh mesh(its_make_sphere(10., 0.3));
    Sel                painted(mesh);
    std::mt19937       rng(7);
    for (int stroke = 0; stroke < 20; ++stroke) {
        const int    facet = int(rng() % mesh.its.indices.size());
        const Vec3f  center = facet_centroid(mesh, facet);
        painted.paint_with_cursor(facet,
                                  std::make_unique<Sel::Sphere>(center, center * 2.f, 1.5f, Transform3d::Identity(),
                                                                Sel::ClippingPlane{}),
                                  FacetState(1 + stroke % 7), Transform3d::Identity(), true, 0.f);
    }
    const Sel::SerializedData data = painted.serialize();
    ASSERT_FALSE(data.facet_entries.empty());
    Sel loaded(mesh);
    ASSERT_TRUE(loaded.deserialize(data, false, all_states));
    std::vector<Vec3f> a, b;
    EXPECT_EQ(describe_all(loaded, &b), describe_all(painted, &a));
    EXPECT_EQ(a, b);
    EXPECT_EQ(loaded.serialize(), data);
    for (int state = 1; state <= 7; ++state)
        EXPECT_EQ(Sel::has_state_in(data, FacetState(state)), painted.has_state(FacetState(state))) << state;
}

TEST(TriangleSelectorSerialization, StatesAboveTheHighestReadAsUnpainted)
{
    const TriangleMesh mesh = square_mesh(1.f);
    const auto         data = record({{0, "2C"}, {1, "0C"}});
    for (const auto &[highest, facet0] : {std::pair{4, 0}, std::pair{5, 5}, std::pair{16, 5}}) {
        Sel s(mesh);
        ASSERT_TRUE(s.deserialize(data, false, FacetState(highest)));
        EXPECT_EQ(int(s.triangles()[0].state), facet0);
        EXPECT_EQ(int(s.triangles()[1].state), 3);
    }
    // The values 14 and 15 of the extension are beyond any state.
    Sel s(mesh);
    ASSERT_TRUE(s.deserialize(record({{0, "FC"}}), false, FacetState(127)));
    EXPECT_EQ(s.triangles()[0].state, FacetState::None);
}

TEST(TriangleSelectorSerialization, DamagedRecordsAreRejectedWhole)
{
    const TriangleMesh mesh = square_mesh(8.f);
    Sel::SerializedData descending = record({{1, "4"}, {0, "8"}});
    Sel::SerializedData outside = record({{0, "4"}, {1, "8"}});
    outside.facet_entries[1].second = 99;
    Sel::SerializedData negative = record({{0, "4"}});
    negative.facet_entries[0].second = -4;
    Sel::SerializedData deep;
    deep.set_triangle_from_hex_string(0, std::string(300, '0') + std::string(300, '1'));
    const std::pair<const char *, Sel::SerializedData> cases[] = {
        {"facet beyond the mesh", record({{0, "4"}, {2, "4"}})},
        {"negative facet", record({{-1, "4"}})},
        {"split naming special side 3", record({{0, "4"}, {1, "D"}})},
        {"three sides with special side 1", record({{0, "7"}})},
        {"truncated tree", record({{0, "1"}})},
        {"truncated extension", record({{0, "4"}, {1, "C"}})},
        {"empty entry", record({{0, ""}})},
        {"facets out of order", descending},
        {"position past the end", outside},
        {"negative position", negative},
        {"tree too deep", deep},
    };
    for (const auto &[what, data] : cases) {
        OpenSelector s(mesh);
        s.triangle(1).state = FacetState::Blocker;
        EXPECT_FALSE(s.deserialize(data, false, all_states)) << what;
        EXPECT_EQ(s.triangles().size(), 2u) << what;
        EXPECT_EQ(s.triangles()[0].state, FacetState::None) << what;
        EXPECT_EQ(s.triangles()[1].state, FacetState::Blocker) << what;
        // The readers that build nothing stay inside the stream too.
        Sel::has_state_in(data, FacetState::Enforcer);
        Sel::SerializedData copy = data;
        copy.mark_used_states(0);
        copy.mark_used_states(int(copy.bits.size()) + 8);
    }
    OpenSelector s(mesh);
    EXPECT_FALSE(s.deserialize(record({{5, "4"}}), true, all_states));
    EXPECT_EQ(s.count_state(FacetState::None), 2);
}

TEST(TriangleSelectorSerialization, RereadingAPaintedFacetReplacesItsTree)
{
    const TriangleMesh mesh = single_triangle({0, 0, 0}, {8, 0, 0}, {0, 8, 0});
    Sel                s(mesh);
    ASSERT_TRUE(s.deserialize(record({{0, "80003"}}), false, all_states));
    ASSERT_TRUE(s.deserialize(record({{0, "4"}}), false, all_states));
    EXPECT_FALSE(s.triangles()[0].is_split());
    EXPECT_EQ(s.count_state(FacetState::Enforcer), 1);
    EXPECT_EQ(s.invalid_count(), 4);
}

TEST(TriangleSelectorSerialization, QueriesWithoutASelector)
{
    // Facet 0 split with a leaf of state 2 inside; facet 1 whole with state 16.
    const auto data = record({{0, "80003"}, {1, "DC"}});
    EXPECT_TRUE(Sel::has_state_in(data, FacetState::Blocker));
    EXPECT_TRUE(Sel::has_state_in(data, FacetState::None));
    EXPECT_TRUE(Sel::has_state_in(data, FacetState(16)));
    EXPECT_FALSE(Sel::has_state_in(data, FacetState::Enforcer));
    EXPECT_FALSE(Sel::has_state_in(record({{0, "4"}, {1, "8"}}), FacetState::None));
    EXPECT_EQ(data.used_states, (std::vector<bool>{true, false, true, false, false, false, false, false, false, false,
                                                   false, false, false, false, false, false}));
    EXPECT_EQ(data.triangle_as_hex_string(1), "DC");
    EXPECT_EQ(data.triangle_as_hex_string(7), "");
    // Characters other than upper-case hexadecimal digits read as 0.
    EXPECT_EQ(record({{0, "x8"}}).triangle_as_hex_string(0), "08");
}
