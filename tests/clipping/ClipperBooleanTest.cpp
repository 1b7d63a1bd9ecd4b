#include "ClipTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::ClipperLib;
using namespace Zintra::ClipperLib::testing;

TEST(ClipperBoolean, TwoOverlappingSquares)
{
    const ClipPaths a{ rect(0, 0, 10, 10) }, b{ rect(5, 0, 15, 10) };
    struct Case { ClipOperation op; ClipPaths expected; };
    const Case cases[] = {
        { clip_intersection, { rect(5, 0, 10, 10) } },
        { clip_union, { rect(0, 0, 15, 10) } },
        { clip_difference, { rect(0, 0, 5, 10) } },
        { clip_xor, { rect(0, 0, 5, 10), rect(10, 0, 15, 10) } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(canonical(run(c.op, a, b)), canonical(c.expected)) << "operation " << c.op;
}

TEST(ClipperBoolean, EmptyInputAndSecondExecute)
{
    Clipper   c;
    ClipPaths out{ rect(0, 0, 1, 1) };
    EXPECT_TRUE(c.execute(clip_union, out, winding_non_zero, winding_non_zero));
    EXPECT_TRUE(out.empty());
    c.add_path(rect(0, 0, 10, 10), role_subject, true);
    EXPECT_TRUE(c.execute(clip_union, out, winding_non_zero, winding_non_zero));
    EXPECT_EQ(out.size(), 1u);
    // The input is consumed by the sweep.
    EXPECT_TRUE(c.execute(clip_union, out, winding_non_zero, winding_non_zero));
    EXPECT_TRUE(out.empty());
}

TEST(ClipperBoolean, OrientationAndReverseOutput)
{
    for (bool reverse : { false, true })
        for (const ClipPath &sq : { rect(0, 0, 10, 10), ClipPath{ { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 } } }) {
            Clipper c;
            c.set_reverse_output(reverse);
            c.add_path(sq, role_subject, true);
            ClipPaths out;
            ASSERT_TRUE(c.execute(clip_union, out, winding_non_zero, winding_non_zero));
            ASSERT_EQ(out.size(), 1u);
            EXPECT_DOUBLE_EQ(area(out[0]), reverse ? -100. : 100.);
        }
}

TEST(ClipperBoolean, NestedSquaresUnderFillRules)
{
    const ClipPath outer = rect(0, 0, 100, 100);
    const ClipPath inner = rect(25, 25, 75, 75);
    const ClipPath inner_cw(inner.rbegin(), inner.rend());
    struct Case { ClipPath inner; WindingRule rule; size_t paths; double area; };
    const Case cases[] = {
        { inner, winding_even_odd, 2, 7500. },
        { inner_cw, winding_even_odd, 2, 7500. },
        { inner, winding_non_zero, 1, 10000. },
        { inner_cw, winding_non_zero, 2, 7500. },
        { inner, winding_positive, 1, 10000. },
        { inner, winding_negative, 0, 0. },
    };
    for (const Case &c : cases) {
        const ClipPaths out = run(clip_union, { outer, c.inner }, {}, c.rule);
        EXPECT_EQ(out.size(), c.paths) << "rule " << c.rule;
        EXPECT_DOUBLE_EQ(total_area(out), c.area) << "rule " << c.rule;
    }
}

TEST(ClipperBoolean, SharedEdgesAreJoined)
{
    struct Case { ClipPaths subject; WindingRule rule; ClipPath expected; };
    const ClipPath right = rect(10, 0, 20, 10);
    const Case     cases[] = {
        { { rect(0, 0, 10, 10), rect(0, 10, 10, 20) }, winding_non_zero, rect(0, 0, 10, 20) },
        { { rect(0, 0, 10, 10), right }, winding_non_zero, rect(0, 0, 20, 10) },
        { { rect(0, 0, 10, 10), ClipPath(right.rbegin(), right.rend()) }, winding_even_odd, rect(0, 0, 20, 10) },
        { { rect(0, 0, 10, 10), right }, winding_even_odd, rect(0, 0, 20, 10) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(canonical(run(clip_union, c.subject, {}, c.rule)), canonical({ c.expected }));
}

TEST(ClipperBoolean, TouchingCornersAndFigureEight)
{
    const ClipPaths corners{ rect(0, 0, 10, 10), rect(10, 10, 20, 20) };
    EXPECT_EQ(run(clip_union, corners, {}).size(), 2u);
    EXPECT_EQ(run(clip_union, corners, {}, winding_non_zero, option_strictly_simple).size(), 2u);

    const ClipPaths eight{ { { 0, 0 }, { 10, 0 }, { 5, 5 }, { 10, 10 }, { 0, 10 }, { 5, 5 } } };
    const ClipPaths plain = run(clip_union, eight, {});
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(std::count(plain[0].begin(), plain[0].end(), Point(5, 5)), 2);
    const ClipPaths simple = run(clip_union, eight, {}, winding_non_zero, option_strictly_simple);
    ASSERT_EQ(simple.size(), 2u);
    EXPECT_DOUBLE_EQ(area(simple[0]) + area(simple[1]), 50.);
}

TEST(ClipperBoolean, StrictlySimpleSplitsTouchingHole)
{
    const ClipPaths subject{ rect(0, 0, 10, 10), { { 5, 10 }, { 7, 5 }, { 3, 5 } } };
    const ClipPaths plain = run(clip_union, subject, {}, winding_even_odd);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(std::count(plain[0].begin(), plain[0].end(), Point(5, 10)), 2);

    Clipper c(option_strictly_simple);
    c.add_paths(subject, role_subject, true);
    PolyTree tree;
    ASSERT_TRUE(c.execute(clip_union, tree, winding_even_odd, winding_even_odd));
    ASSERT_EQ(tree.child_count(), 1u);
    const PolyNode &square = *tree.children[0];
    EXPECT_DOUBLE_EQ(area(square.contour), 100.);
    EXPECT_NE(std::find(square.contour.begin(), square.contour.end(), Point(5, 10)), square.contour.end());
    ASSERT_EQ(square.child_count(), 1u);
    EXPECT_TRUE(square.children[0]->is_hole());
    EXPECT_DOUBLE_EQ(area(square.children[0]->contour), -10.);
}

TEST(ClipperBoolean, StrictlySimpleMaximumOnHorizontal)
{
    const ClipPaths subject{ rect(0, 10, 10, 20), { { 5, 10 }, { 8, 15 }, { 2, 15 } } };
    const ClipPaths simple = run(clip_union, subject, {}, winding_even_odd, option_strictly_simple);
    ASSERT_EQ(simple.size(), 2u);
    EXPECT_DOUBLE_EQ(total_area(simple), 100. - 15.);
    bool has_vertex = false;
    for (const ClipPath &p : simple) {
        if (area(p) > 0)
            has_vertex = std::find(p.begin(), p.end(), Point(5, 10)) != p.end();
    }
    EXPECT_TRUE(has_vertex);
    const ClipPaths plain = run(clip_union, subject, {}, winding_even_odd);
    for (const ClipPath &p : plain)
        EXPECT_TRUE(area(p) < 0 || p.size() == 4u);
}

TEST(ClipperBoolean, PreserveCollinear)
{
    const ClipPaths subject{ { { 0, 0 }, { 5, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } } };
    EXPECT_EQ(run(clip_union, subject, {}).front().size(), 4u);
    EXPECT_EQ(run(clip_union, subject, {}, winding_non_zero, option_preserve_collinear).front().size(), 5u);
}

TEST(ClipperBoolean, SquareWithHoleAndIslandAsTree)
{
    Clipper c;
    c.add_paths({ rect(0, 0, 100, 100), rect(10, 10, 90, 90), rect(40, 40, 60, 60) }, role_subject, true);
    PolyTree tree;
    ASSERT_TRUE(c.execute(clip_union, tree, winding_even_odd, winding_even_odd));
    ASSERT_EQ(tree.child_count(), 1u);
    const PolyNode &outer = *tree.children[0];
    EXPECT_FALSE(outer.is_hole());
    ASSERT_EQ(outer.child_count(), 1u);
    const PolyNode &hole = *outer.children[0];
    EXPECT_TRUE(hole.is_hole());
    EXPECT_LT(area(hole.contour), 0);
    ASSERT_EQ(hole.child_count(), 1u);
    EXPECT_FALSE(hole.children[0]->is_hole());
    EXPECT_EQ(tree.total(), 3u);

    ClipPaths paths;
    tree_to_paths(tree, paths);
    EXPECT_EQ(paths.size(), 3u);
    closed_paths_from_tree(tree, paths);
    EXPECT_EQ(paths.size(), 3u);
    open_paths_from_tree(tree, paths);
    EXPECT_TRUE(paths.empty());

    PolyTree moved(std::move(tree));
    EXPECT_EQ(moved.children[0]->parent, &moved);
    tree_to_paths(std::move(moved), paths);
    EXPECT_EQ(paths.size(), 3u);
}

TEST(ClipperBoolean, EmptyTree)
{
    Clipper  c;
    PolyTree tree;
    EXPECT_TRUE(c.execute(clip_union, tree, winding_non_zero, winding_non_zero));
    EXPECT_EQ(tree.child_count(), 0u);
    EXPECT_EQ(tree.total(), 0u);
}

TEST(ClipperBoolean, ThreeEdgesCrossingAtOnePoint)
{
    const ClipPaths subject{ { { 0, 0 }, { 20, 20 }, { 0, 20 } }, { { 20, 0 }, { 0, 20 }, { 20, 20 } },
                             { { 10, 0 }, { 11, 0 }, { 10, 20 }, { 9, 20 } } };
    Clipper         c;
    c.add_paths(subject, role_subject, true);
    ClipPaths out;
    EXPECT_TRUE(c.execute(clip_union, out, winding_non_zero, winding_non_zero));
    EXPECT_FALSE(out.empty());
}

TEST(ClipperBoolean, LargeCoordinatesUseExactArithmetic)
{
    const coord_t   big = coord_t(1) << 60;
    const ClipPaths a{ rect(-big, -big, big, big) }, b{ rect(0, -big, 2 * big, big) };
    const ClipPaths out = run(clip_intersection, a, b);
    EXPECT_EQ(canonical(out), canonical({ rect(0, -big, big, big) }));
}
