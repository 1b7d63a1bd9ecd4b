#include "geometry/PointKDTree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Zintra;

namespace {

PointKDTree tree_over(const std::vector<Vec3f> &points)
{
    PointKDTree tree([&points](uint64_t i) { return points[i]; });
    tree.build(points.size());
    return tree;
}

// Clustered points on a few coarse values make ties and equal coordinates common.
std::vector<Vec3f> random_points(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(0, 12);
    std::vector<Vec3f> points;
    for (size_t i = 0; i < n; ++i)
        points.emplace_back(coord(rng) * 0.5f, coord(rng) * 0.5f, coord(rng) * 0.5f);
    return points;
}

} // namespace

TEST(PointKDTree, LayoutAndSmallTrees)
{
    const std::vector<Vec3f> one{{1, 2, 3}};
    const PointKDTree single = tree_over(one);
    EXPECT_EQ(single.nodes(), (std::vector<uint64_t>{0, PointKDTree::empty_marker}));
    EXPECT_EQ(single.nearest_point({-50, 9, 0}), 0u);

    EXPECT_EQ(tree_over(random_points(3, 1)).nodes().size(), 4u);
    EXPECT_EQ(tree_over(random_points(4, 1)).nodes().size(), 8u);

    const std::vector<Vec3f> none;
    const PointKDTree empty = tree_over(none);
    EXPECT_EQ(empty.nearest_point({0, 0, 0}), PointKDTree::empty_marker);
    EXPECT_TRUE(empty.points_within({0, 0, 0}, 10.f).empty());
}

TEST(PointKDTree, SplitInvariantHolds)
{
    const std::vector<Vec3f> points = random_points(1000, 3);
    const PointKDTree tree = tree_over(points);
    const auto &nodes = tree.nodes();
    // Every node's subtree lies on the correct side of each ancestor's plane.
    for (size_t node = 1; node < nodes.size(); ++node) {
        if (nodes[node] == PointKDTree::empty_marker)
            continue;
        size_t child = node;
        int depth = 0;
        for (size_t n = node; n > 0; n = (n - 1) / 2)
            ++depth;
        for (int d = depth - 1; d >= 0; --d) {
            const size_t parent = (child - 1) / 2;
            const int axis = d % 3;
            const float split = points[nodes[parent]][axis], value = points[nodes[node]][axis];
            if (child == 2 * parent + 1)
                EXPECT_LE(value, split);
            else
                EXPECT_GE(value, split);
            child = parent;
        }
    }
}

TEST(PointKDTree, QueriesMatchBruteForce)
{
    const std::vector<Vec3f> points = random_points(2000, 5);
    const PointKDTree tree = tree_over(points);
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> coord(-1.f, 7.f);
    for (int q = 0; q < 300; ++q) {
        const Vec3f p(coord(rng), coord(rng), coord(rng));
        float best = std::numeric_limits<float>::max();
        for (const Vec3f &v : points)
            best = std::min(best, (p - v).squaredNorm());
        EXPECT_EQ((points[tree.nearest_point(p)] - p).squaredNorm(), best);

        const float r = coord(rng) * 0.3f + 0.3f;
        std::vector<uint64_t> expected, found = tree.points_within(p, r);
        for (uint64_t i = 0; i < points.size(); ++i)
            if (r * r > (p - points[i]).squaredNorm())
                expected.push_back(i);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
    }
}

TEST(PointKDTree, TiesAndExactRadius)
{
    // Two points at equal distance: the one visited later wins.
    const std::vector<Vec3f> points{{-1, 0, 0}, {1, 0, 0}};
    const PointKDTree tree = tree_over(points);
    std::vector<uint64_t> order;
    tree.visit([&](uint64_t i, int) {
        order.push_back(i);
        return unsigned(PointKDTree::VisitLower | PointKDTree::VisitUpper);
    });
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(tree.nearest_point({0, 0, 0}), order.back());
    // A point at exactly the radius is outside.
    EXPECT_EQ(tree.points_within({0, 0, 0}, 1.f).size(), 0u);
    EXPECT_EQ(tree.points_within({0, 0, 0}, 1.0001f).size(), 2u);
}
