#include "gcode/SeamRanking.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

namespace {

// One loop of candidates on the unit-spaced positions given, all Neutral.
struct LoopFixture
{
    SeamLoop loop;
    std::vector<SeamCandidate> candidates;

    explicit LoopFixture(std::vector<Vec3f> positions)
    {
        for (const Vec3f &p : positions) {
            SeamCandidate c;
            c.position = p;
            c.loop = &loop;
            candidates.push_back(c);
        }
        loop.end_index = candidates.size();
        loop.flow_width = 0.45f;
    }
};

const std::vector<Vec3f> square{{0, 0, 1}, {10, 0, 1}, {10, 10, 1}, {0, 10, 1}};

} // namespace

TEST(SeamRanking, PenaltyShapes)
{
    EXPECT_FLOAT_EQ(bell_weight(2.f, 2.f, 3.f, 1.f), 3.f);
    EXPECT_NEAR(corner_penalty(0.f), 1.f + 1.f / 3.f, 1e-6);
    EXPECT_LT(corner_penalty(-1.5f), corner_penalty(1.5f)); // concave corners are cheaper
    EXPECT_LT(corner_penalty(1.5f), corner_penalty(0.f));
}

TEST(SeamRanking, PickKeepsTheFirstOfEqualsAndHandlesAllBlocked)
{
    LoopFixture f(square);
    pick_seam_point(f.candidates, 0, SeamRanking::for_setup(spAligned));
    EXPECT_EQ(f.loop.seam_index, 0u);

    for (SeamCandidate &c : f.candidates)
        c.type = SeamPointType::Blocked;
    f.candidates[2].turn_angle = -1.5f;
    pick_seam_point(f.candidates, 0, SeamRanking::for_setup(spAligned));
    EXPECT_EQ(f.loop.seam_index, 2u);
}

TEST(SeamRanking, RulesInOrder)
{
    struct Case { const char *name; SeamPosition setup; size_t expected; std::function<void(LoopFixture &)> set; };
    const Case cases[] = {
        {"enforcer centre wins for aligned", spAligned, 3, [](LoopFixture &f) {
             for (SeamCandidate &c : f.candidates) c.type = SeamPointType::Enforced;
             f.candidates[1].turn_angle = -1.5f;
             f.candidates[3].enforcer_centre = true; }},
        {"type beats corner", spAligned, 1, [](LoopFixture &f) {
             f.candidates[0].turn_angle = -1.5f;
             f.candidates[1].type = SeamPointType::Enforced; }},
        {"overhang decides", spAligned, 2, [](LoopFixture &f) {
             for (SeamCandidate &c : f.candidates) c.overhang = 1.f;
             f.candidates[2].overhang = 0.5f; }},
        {"hidden point wins", spAligned, 1, [](LoopFixture &f) {
             f.candidates[0].turn_angle = -1.5f;
             f.candidates[1].embedded_distance = -1.f; }},
        {"back takes the largest y on a straight run", spRear, 2, [](LoopFixture &f) {
             f.candidates[0].turn_angle = -1.5f; }},
    };
    for (const Case &c : cases) {
        LoopFixture f(square);
        c.set(f);
        pick_seam_point(f.candidates, 0, SeamRanking::for_setup(c.setup));
        EXPECT_EQ(f.loop.seam_index, c.expected) << c.name;
    }
    // Equal y for back: the lower penalty (a concave corner) wins.
    LoopFixture f({{0, 5, 0}, {5, 5, 0}, {9, 5, 0}});
    f.candidates[1].turn_angle = -1.f;
    pick_seam_point(f.candidates, 0, SeamRanking::for_setup(spRear));
    EXPECT_EQ(f.loop.seam_index, 1u);
}

TEST(SeamRanking, NearestFollowsThePosition)
{
    LoopFixture f(square);
    EXPECT_EQ(nearest_seam_index(f.candidates, 0, {11, 11}), 2u);
    EXPECT_EQ(nearest_seam_index(f.candidates, 0, {-1, 9}), 3u);
}

TEST(SeamRanking, ToleranceOfNotMuchWorse)
{
    LoopFixture f(square);
    const SeamRanking ranking = SeamRanking::for_setup(spAligned);
    f.candidates[0].overhang = 0.04f; // within 0.1 x flow width of candidate 1
    EXPECT_TRUE(ranking.not_much_worse_than(f.candidates[0], f.candidates[1]));
    f.candidates[0].overhang = 0.1f;
    EXPECT_FALSE(ranking.not_much_worse_than(f.candidates[0], f.candidates[1]));
}

TEST(SeamRanking, RandomPickIsRepeatableAndLandsOnTheBestEdge)
{
    LoopFixture a(square), b(square);
    a.candidates[1].type = b.candidates[1].type = SeamPointType::Enforced;
    pick_random_seam(a.candidates, 0);
    pick_random_seam(b.candidates, 0);
    EXPECT_TRUE(a.loop.finalized);
    EXPECT_EQ(a.loop.seam_index, 1u);
    EXPECT_EQ(a.loop.final_position, b.loop.final_position);
    // On the edge leaving candidate 1, from (10, 0) to (10, 10).
    EXPECT_FLOAT_EQ(a.loop.final_position.x(), 10.f);
    EXPECT_GE(a.loop.final_position.y(), 0.f);
    EXPECT_LE(a.loop.final_position.y(), 10.f);
}
