#include "geometry/PointIndexKdTree.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace Zintra;

namespace {

struct Coordinates
{
    const std::vector<std::array<double, 2>> *points;
    double operator()(size_t i, int axis) const { return (*points)[i][size_t(axis)]; }
};

using Tree = PointIndexKdTree<Coordinates>;
constexpr size_t npos = Tree::npos;

const auto accept_all = [](size_t) { return true; };

// The plain traversal: the left child first whenever the splitting line lies
// within the best radius plus a slack, the later of equally near points kept.
template<typename Accept>
void reference_visit(const std::vector<size_t> &nodes, const Coordinates &c, const double q[2], size_t k, int axis,
                     Accept &accept, size_t &best, double &best_d)
{
    while (k < nodes.size() && nodes[k] != npos) {
        const size_t p = nodes[k];
        if (accept(p)) {
            const double dx = q[0] - c(p, 0), dy = q[1] - c(p, 1), d = dx * dx + dy * dy;
            if (d <= best_d)
                best = p, best_d = d;
        }
        const double s = q[axis] - c(p, axis);
        axis ^= 1;
        if (best_d + 0.0001 > s * s) {
            reference_visit(nodes, c, q, 2 * k + 1, axis, accept, best, best_d);
            k = 2 * k + 2;
        } else
            k = s > 0 ? 2 * k + 2 : 2 * k + 1;
    }
}

} // namespace

TEST(PointIndexKdTree, TableLayout)
{
    struct Case { std::vector<std::array<double, 2>> points; std::vector<size_t> nodes; };
    const Case cases[] = {
        { {}, {} },
        { { { 7, 7 } }, { 0, npos } },
        { { { 4, 0 }, { 2, 9 } }, { 1, npos, 0, npos } },
        { { { 3, 0 }, { 3, 9 } }, { 0, npos, 1, npos } },
        { { { 5, 0 }, { 1, 0 }, { 3, 0 } }, { 2, 1, 0, npos } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Tree(Coordinates{ &c.points }, c.points.size()).nodes(), c.nodes);
    std::vector<std::array<double, 2>> eight(8);
    EXPECT_EQ(Tree(Coordinates{ &eight }, 8).nodes().size(), 16u);
    std::vector<std::array<double, 2>> five(5);
    EXPECT_EQ(Tree(Coordinates{ &five }, 5).nodes().size(), 8u);
}

TEST(PointIndexKdTree, EmptyTreeOrNothingAcceptedGivesNoPoint)
{
    const std::vector<std::array<double, 2>> none, some{ { 1, 1 }, { 2, 2 } };
    EXPECT_EQ(Tree(Coordinates{ &none }, 0).find_nearest(0, 0, accept_all), npos);
    EXPECT_EQ(Tree(Coordinates{ &some }, 2).find_nearest(0, 0, [](size_t) { return false; }), npos);
}

TEST(PointIndexKdTree, EquallyNearPointsLaterVisitedWins)
{
    // Root holds index 1 (x = 0), the right child index 0: both at distance 1.
    const std::vector<std::array<double, 2>> points{ { 1, 0 }, { -1, 0 } };
    const Tree tree(Coordinates{ &points }, points.size());
    ASSERT_EQ(tree.nodes()[0], 1u);
    EXPECT_EQ(tree.find_nearest(0, 0, accept_all), 0u);
}

TEST(PointIndexKdTree, PicksTheSameTieAsThePlainTraversal)
{
    std::mt19937                       rng(3);
    std::uniform_int_distribution<int> coord(0, 6); // a small grid: many ties and equal splits
    for (size_t n : { 2, 5, 16, 40, 150 }) {
        std::vector<std::array<double, 2>> points(n);
        for (auto &p : points)
            p = { double(coord(rng)), double(coord(rng)) };
        const Coordinates c{ &points };
        const Tree        tree(c, n);
        for (int round = 0; round < 200; ++round) {
            const double q[2]    = { double(coord(rng)) + (round % 3 == 0 ? 0.5 : 0.), double(coord(rng)) };
            const size_t modulus = size_t(round % 3 + 1);
            auto         accept  = [&](size_t i) { return i % modulus != 1; };
            size_t       best    = npos;
            double       best_d  = std::numeric_limits<double>::max();
            reference_visit(tree.nodes(), c, q, 0, 0, accept, best, best_d);
            EXPECT_EQ(tree.find_nearest(q[0], q[1], accept), best);
            // Skipping subtrees that hold no accepted point changes nothing.
            std::vector<bool> holds(tree.nodes().size(), false);
            for (size_t k = tree.nodes().size(); k-- > 0;)
                holds[k] = tree.nodes()[k] != npos &&
                           (accept(tree.nodes()[k]) || (2 * k + 1 < holds.size() && holds[2 * k + 1]) ||
                            (2 * k + 2 < holds.size() && holds[2 * k + 2]));
            EXPECT_EQ(tree.find_nearest(q[0], q[1], accept, [&](size_t k) { return bool(holds[k]); }), best);
        }
    }
}

TEST(PointIndexKdTree, MatchesBruteForceUnderPredicates)
{
    std::mt19937                            rng;
    std::uniform_int_distribution<int>      coord(-50, 50);
    for (size_t n : { 1, 2, 3, 7, 64, 333 }) {
        std::vector<std::array<double, 2>> points(n);
        for (auto &p : points)
            p = { double(coord(rng)), double(coord(rng)) };
        const Tree tree(Coordinates{ &points }, n);
        for (int q = 0; q < 50; ++q) {
            const double x = coord(rng) * 1.3, y = coord(rng) * 0.7;
            const size_t modulus = size_t(q % 4 + 1);
            auto         accept  = [&](size_t i) { return i % modulus == 0; };
            double       best    = std::numeric_limits<double>::max();
            for (size_t i = 0; i < n; ++i)
                if (accept(i))
                    best = std::min(best, (points[i][0] - x) * (points[i][0] - x) + (points[i][1] - y) * (points[i][1] - y));
            const size_t found = tree.find_nearest(x, y, accept);
            ASSERT_NE(found, npos);
            EXPECT_TRUE(accept(found));
            EXPECT_EQ((points[found][0] - x) * (points[found][0] - x) + (points[found][1] - y) * (points[found][1] - y), best);
        }
    }
}
