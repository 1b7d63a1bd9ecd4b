#include "WrapperTestUtils.hpp"

#include "clipping/ClipperCleanup.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::testing;

namespace {

// Outer square, a square hole, an island in the hole, all counter-clockwise:
// the even-odd rule makes the nesting.
const Polygons nested{ square(0, 0, 1000), square(100, 100, 800), square(300, 300, 400) };

// Two squares meeting at the corner (10, 10), as one outline.
const Polygon figure_eight{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10, 20 }, { 10, 10 }, { 0, 10 } };

} // namespace

TEST(ClipperCleanup, OutermostContours)
{
    EXPECT_EQ(canonical(outermost_contours(nested)), canonical(Polygons{ nested[0] }));
    EXPECT_TRUE(outermost_contours({}).empty());
}

TEST(ClipperCleanup, ChainedOutsideIn)
{
    const Polygons out = union_chained_outside_in(nested);
    ASSERT_EQ(out.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(canonical(Polygons{ out[i] }), canonical(Polygons{ nested[i] })) << i;
        EXPECT_TRUE(out[i].is_counter_clockwise()) << i;
    }
}

TEST(ClipperCleanup, StrictlySimpleSplitsTouchingLoops)
{
    for (bool preserve : { false, true }) {
        EXPECT_EQ(canonical(make_polygons_strictly_simple({ figure_eight }, preserve)), canonical(Polygons{ square(0, 0, 10), square(10, 10, 10) }));
        EXPECT_EQ(make_strictly_simple_to_expolygons({ figure_eight }, preserve).size(), 2u);
    }
    // Collinear points stay only on request.
    const Polygon with_midpoint{ { 0, 0 }, { 5, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    EXPECT_EQ(make_polygons_strictly_simple({ with_midpoint }, false)[0].size(), 4u);
    EXPECT_EQ(make_polygons_strictly_simple({ with_midpoint }, true)[0].size(), 5u);
}

TEST(ClipperCleanup, EvenOddTrees)
{
    const ClipperLib::PolyTree from_polygons = union_even_odd_to_polytree(nested);
    ASSERT_EQ(from_polygons.children.size(), 1u);
    ASSERT_EQ(from_polygons.children[0]->children.size(), 1u);
    EXPECT_EQ(from_polygons.children[0]->children[0]->children.size(), 1u);
    const ClipperLib::PolyTree from_islands = union_even_odd_to_polytree(ExPolygons{ ring(0, 0, 100, 20) });
    ASSERT_EQ(from_islands.children.size(), 1u);
    EXPECT_EQ(from_islands.children[0]->children.size(), 1u);
    EXPECT_FALSE(polytree_has_duplicate_points(from_polygons));
}

TEST(ClipperCleanup, DuplicatePointsAtAnyDepth)
{
    ClipperLib::PolyTree tree;
    tree.all_nodes.resize(2);
    tree.all_nodes[0].contour = square(0, 0, 100).points;
    tree.all_nodes[1].contour = { { 10, 10 }, { 10, 20 }, { 20, 20 }, { 10, 20 } };
    tree.add_child(tree.all_nodes[0]);
    tree.all_nodes[0].add_child(tree.all_nodes[1]);
    EXPECT_TRUE(polytree_has_duplicate_points(tree));
    EXPECT_EQ(tree.all_nodes[1].contour[1], Point(10, 20)) << "the tree is not sorted";
}

TEST(ClipperCleanup, OrderPolynodesChainsNeighbours)
{
    ClipperLib::PolyTree tree;
    tree.all_nodes.resize(3);
    const coord_t xs[] = { 0, 10000, 5000 };
    std::vector<ClipperLib::PolyNode *> nodes;
    for (size_t i = 0; i < 3; ++i) {
        tree.all_nodes[i].contour = square(xs[i], 0, 10).points;
        nodes.push_back(&tree.all_nodes[i]);
    }
    const std::vector<ClipperLib::PolyNode *> ordered = order_polynodes(nodes);
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[1], nodes[2]) << "the middle node is visited between the outer ones";
}
