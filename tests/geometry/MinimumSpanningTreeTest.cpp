#include "geometry/MinimumSpanningTree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

using namespace Zintra;

namespace {

Points sorted(Points points)
{
    std::sort(points.begin(), points.end());
    return points;
}

// Total length over all edges (each stored twice).
double total_length(const MinimumSpanningTree &tree)
{
    double sum = 0;
    for (const auto &[point, edges] : tree.adjacency)
        for (const TreeEdge &e : edges)
            sum += std::sqrt(distance_squared(e.start, e.end));
    return sum / 2;
}

} // namespace

TEST(MinimumSpanningTree, SmallTrees)
{
    const MinimumSpanningTree empty(Points{});
    EXPECT_TRUE(empty.vertices().empty());
    EXPECT_TRUE(empty.leaves().empty());

    const MinimumSpanningTree one(Points{ Point(3, 4) });
    EXPECT_EQ(one.vertices(), Points{ Point(3, 4) });
    EXPECT_EQ(one.leaves(), Points{ Point(3, 4) });
    EXPECT_TRUE(one.neighbours(Point(3, 4)).empty());

    const MinimumSpanningTree two(Points{ Point(0, 0), Point(5, 0) });
    EXPECT_EQ(two.neighbours(Point(0, 0)), Points{ Point(5, 0) });
    EXPECT_EQ(two.neighbours(Point(5, 0)), Points{ Point(0, 0) });
    EXPECT_EQ(sorted(two.leaves()), (Points{ Point(0, 0), Point(5, 0) }));

    const Point               a(0, 0), b(1000, 0), c(2000, 0);
    const MinimumSpanningTree line(Points{ a, c, b });
    EXPECT_EQ(sorted(line.neighbours(b)), (Points{ a, c }));
    EXPECT_EQ(sorted(line.leaves()), (Points{ a, c }));
    EXPECT_TRUE(line.neighbours(Point(7, 7)).empty());
    for (const auto &[point, edges] : line.adjacency)
        for (const TreeEdge &e : edges)
            EXPECT_EQ(e.start, point);
}

TEST(MinimumSpanningTree, RepeatedPointsAreMerged)
{
    const MinimumSpanningTree tree(Points{ Point(0, 0), Point(10, 0), Point(0, 0), Point(10, 0), Point(20, 0) });
    EXPECT_EQ(sorted(tree.vertices()), (Points{ Point(0, 0), Point(10, 0), Point(20, 0) }));
    EXPECT_EQ(sorted(tree.neighbours(Point(10, 0))), (Points{ Point(0, 0), Point(20, 0) }));
    EXPECT_EQ(tree.neighbours(Point(0, 0)), Points{ Point(10, 0) });
    const MinimumSpanningTree same(Points{ Point(1, 1), Point(1, 1) });
    EXPECT_EQ(same.leaves(), Points{ Point(1, 1) });
    EXPECT_TRUE(same.neighbours(Point(1, 1)).empty());
}

TEST(MinimumSpanningTree, SpansAllPointsWithLeastLength)
{
    std::mt19937                       rng;
    std::uniform_int_distribution<int> coord(0, 100000);
    Points                             points(60);
    for (Point &p : points)
        p = Point(coord(rng), coord(rng));
    const MinimumSpanningTree tree(points);
    ASSERT_EQ(tree.vertices().size(), points.size());
    size_t edges = 0;
    for (const auto &[point, list] : tree.adjacency)
        edges += list.size();
    EXPECT_EQ(edges, 2 * (points.size() - 1));

    // Kruskal over all pairs gives the same total length.
    struct Pair { double length; size_t a, b; };
    std::vector<Pair> pairs;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            pairs.push_back({ std::sqrt(distance_squared(points[i], points[j])), i, j });
    std::sort(pairs.begin(), pairs.end(), [](const Pair &l, const Pair &r) { return l.length < r.length; });
    std::vector<size_t> parent(points.size());
    std::iota(parent.begin(), parent.end(), size_t(0));
    auto root = [&](size_t i) {
        while (parent[i] != i)
            i = parent[i];
        return i;
    };
    double expected = 0;
    for (const Pair &p : pairs)
        if (root(p.a) != root(p.b)) {
            parent[root(p.a)] = root(p.b);
            expected += p.length;
        }
    EXPECT_NEAR(total_length(tree), expected, 1e-6);
}
