#include "WrapperTestUtils.hpp"

#include "clipping/ClipperConversions.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::testing;
using ClipperLib::PolyNode;
using ClipperLib::PolyTree;

namespace {

// A tree of the given contours; parents[i] is the index of node i's parent, -1 for the root.
PolyTree make_tree(const std::vector<Polygon> &contours, const std::vector<int> &parents)
{
    PolyTree tree;
    tree.all_nodes.resize(contours.size());
    for (size_t i = 0; i < contours.size(); ++i) {
        tree.all_nodes[i].contour = contours[i].points;
        PolyNode &parent = parents[i] < 0 ? static_cast<PolyNode &>(tree) : tree.all_nodes[size_t(parents[i])];
        parent.add_child(tree.all_nodes[i]);
    }
    return tree;
}

} // namespace

TEST(PolytreeToExpolygons, DepthFirstThroughHoles)
{
    const Polygon A = square(0, 0, 1000), h1 = reversed(square(100, 100, 300)), C = square(200, 200, 100);
    const Polygon h2 = reversed(square(500, 500, 300)), D = square(600, 600, 100), B = square(2000, 0, 100);
    PolyTree   tree = make_tree({ A, h1, C, h2, D, B }, { -1, 0, 1, 0, 3, -1 });
    ExPolygons out  = polytree_to_expolygons(tree);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].contour.points, A.points);
    ASSERT_EQ(out[0].holes.size(), 2u);
    EXPECT_EQ(out[0].holes[0].points, h1.points);
    EXPECT_EQ(out[0].holes[1].points, h2.points);
    EXPECT_EQ(out[1].contour.points, C.points);
    EXPECT_EQ(out[2].contour.points, D.points);
    EXPECT_EQ(out[3].contour.points, B.points);
    EXPECT_TRUE(out[3].holes.empty());

    PolyTree empty;
    EXPECT_TRUE(polytree_to_expolygons(empty).empty());
    EXPECT_TRUE(polytree_to_polylines(empty).empty());
}

TEST(PolytreeToPolylines, RootFirstThenChildrenInOrder)
{
    const Polyline a{ { 0, 0 }, { 10, 0 } }, b{ { 0, 5 }, { 10, 5 } }, c{ { 0, 9 }, { 10, 9 } };
    const PolyTree tree = make_tree({ Polygon(a.points), Polygon(b.points), Polygon(c.points) }, { -1, -1, -1 });
    const Polylines out = polytree_to_polylines(tree);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].points, a.points);
    EXPECT_EQ(out[1].points, b.points);
    EXPECT_EQ(out[2].points, c.points);
    EXPECT_TRUE(out[0].fit_spans.empty());
}

TEST(PathsToPolygons, KeepsEmptyPaths)
{
    const Polygons out = paths_to_polygons({ { { 0, 0 }, { 1, 0 }, { 0, 1 } }, {}, { { 5, 5 } } });
    ASSERT_EQ(out.size(), 3u);
    EXPECT_TRUE(out[1].empty());
    EXPECT_EQ(out[2].points, (Points{ { 5, 5 } }));
}

TEST(PolyTreeMove, HandsOverEveryNode)
{
    PolyTree source = make_tree({ square(0, 0, 100), reversed(square(10, 10, 10)), square(500, 0, 10) }, { -1, 0, -1 });
    PolyTree target = make_tree({ square(0, 0, 1) }, { -1 });
    target = std::move(source);
    EXPECT_TRUE(source.all_nodes.empty());
    EXPECT_TRUE(source.children.empty());
    ASSERT_EQ(target.children.size(), 2u);
    for (const PolyNode *child : target.children)
        EXPECT_EQ(child->parent, &target);
    EXPECT_EQ(target.total(), 3u);
    PolyTree moved(std::move(target));
    EXPECT_EQ(moved.children[0]->parent, &moved);
    EXPECT_EQ(polytree_to_expolygons(moved).size(), 2u);
}
