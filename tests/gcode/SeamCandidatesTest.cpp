#include "gcode/SeamCandidates.hpp"

#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

namespace {

Polygon square_mm(double size, double x0 = 0., double y0 = 0.)
{
    Polygon p;
    for (auto [x, y] : {std::pair{0., 0.}, {1., 0.}, {1., 1.}, {0., 1.}})
        p.points.emplace_back(scaled(x0 + x * size), scaled(y0 + y * size));
    return p;
}

// A thin slab painted over the part of the plane x < limit, around z = 0.
indexed_triangle_set paint_slab(double x0, double x1)
{
    indexed_triangle_set its = its_make_cube(x1 - x0, 100, 0.1);
    its_transform(its, Transform3d(Eigen::Translation3d(x0, -50, -0.05)));
    return its;
}

void paint(SeamModelInfo &info, indexed_triangle_set enforcers, indexed_triangle_set blockers = {})
{
    info.enforcer_mesh = std::move(enforcers);
    info.blocker_mesh = std::move(blockers);
    info.enforcer_tree = build_aabb_tree_over_triangles(info.enforcer_mesh.vertices, info.enforcer_mesh.indices, 0.f);
    info.blocker_tree = build_aabb_tree_over_triangles(info.blocker_mesh.vertices, info.blocker_mesh.indices, 0.f);
}

} // namespace

TEST(SeamCandidates, TurnAnglesSignFollowsLoopDirection)
{
    const SeamModelInfo none;
    LayerSeamData layer;
    Polygon hole = square_mm(10.);
    hole.reverse();
    add_loop_candidates(square_mm(10.), 0.2f, {0.4f, 0.45f}, none, layer);
    add_loop_candidates(hole, 0.2f, {0.4f, 0.45f}, none, layer);
    ASSERT_EQ(layer.loops.size(), 2u);
    ASSERT_EQ(layer.candidates.size(), 8u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(layer.candidates[i].turn_angle, M_PI / 2, 1e-5);
        EXPECT_NEAR(layer.candidates[4 + i].turn_angle, -M_PI / 2, 1e-5);
        EXPECT_EQ(layer.candidates[i].loop, &layer.loops[0]);
        EXPECT_EQ(layer.candidates[4 + i].loop, &layer.loops[1]);
    }
    EXPECT_EQ(layer.loops[1].first_index, 4u);
    EXPECT_EQ(layer.loops[1].end_index, 8u);
    EXPECT_FLOAT_EQ(layer.candidates[0].position.z(), 0.2f);
}

TEST(SeamCandidates, StartVertexDoesNotDependOnTheSlicedStart)
{
    const SeamModelInfo none;
    Polygon rotated = square_mm(10.);
    std::rotate(rotated.points.begin(), rotated.points.begin() + 2, rotated.points.end());
    LayerSeamData a, b;
    add_loop_candidates(square_mm(10.), 0.f, {}, none, a);
    add_loop_candidates(rotated, 0.f, {}, none, b);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(a.candidates[i].position, b.candidates[i].position);
}

TEST(SeamCandidates, TurnAnglesEndOnLoopsShorterThanTheArm)
{
    const Points tiny{{0, 0}, {100, 0}, {0, 100}};
    const std::vector<float> angles = vertex_turn_angles(tiny, {0.0001f, 0.00014f, 0.0001f}, 0.5f);
    ASSERT_EQ(angles.size(), 3u);
    for (float a : angles)
        EXPECT_TRUE(std::isfinite(a));
    EXPECT_EQ(vertex_turn_angles({{5, 5}}, {0.1f}, 0.5f), std::vector<float>{0.f});
}

TEST(SeamCandidates, PaintEnforcesBlocksAndInsertsPoints)
{
    // The slab covers x < 2 and lies within 10 mm of every corner, so every
    // 10 mm edge gets points every 0.2 mm; blockers win over enforcers.
    SeamModelInfo enforced_only, both_painted;
    paint(enforced_only, paint_slab(-1, 2));
    paint(both_painted, paint_slab(-1, 2), paint_slab(-1, 2));
    LayerSeamData layer;
    add_loop_candidates(square_mm(10.), 0.f, {0.4f, 0.45f}, enforced_only, layer);
    ASSERT_EQ(layer.candidates.size(), 4u + 4u * 49u);
    size_t enforced = 0, centres = 0;
    for (const SeamCandidate &c : layer.candidates) {
        enforced += c.type == SeamPointType::Enforced;
        centres += c.enforcer_centre;
        if (c.type == SeamPointType::Enforced)
            EXPECT_LT(c.position.x(), 2.45f);
    }
    EXPECT_GT(enforced, 10u);
    EXPECT_EQ(centres, 1u);

    LayerSeamData both;
    add_loop_candidates(square_mm(10.), 0.f, {0.4f, 0.45f}, both_painted, both);
    for (const SeamCandidate &c : both.candidates) {
        EXPECT_NE(c.type, SeamPointType::Enforced);
        EXPECT_FALSE(c.enforcer_centre);
    }
}

TEST(SeamCandidates, EnforcerCentreInTheLongestStretch)
{
    // Loop of 12 candidates; E marks enforced.
    struct Case { const char *pattern; int centre; };
    const Case cases[] = {
        {"EEE...EEEEE.", 8},  // stretches of 3 and 5: centre in the 5
        {"EEE.....EEEE", 11}, // the stretch 8, 9, 10, 11, 0, 1, 2 wraps past the end
        {"EEEEEEEEEEEE", -1}, // all enforced: none
        {"............", -1},
    };
    for (const Case &c : cases) {
        std::vector<SeamCandidate> candidates(12);
        for (size_t i = 0; i < 12; ++i)
            candidates[i].type = c.pattern[i] == 'E' ? SeamPointType::Enforced : SeamPointType::Neutral;
        SeamLoop loop;
        loop.first_index = 0;
        loop.end_index = 12;
        mark_enforcer_centre(candidates, loop);
        int marked = -1;
        for (size_t i = 0; i < 12; ++i)
            if (candidates[i].enforcer_centre)
                marked = int(i);
        EXPECT_EQ(marked, c.centre) << c.pattern;
    }
}
