#include "ClipTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::ClipperLib;
using namespace Zintra::ClipperLib::testing;

namespace {

ClipPaths offset(const ClipPaths &paths, double delta, JoinStyle join, EndStyle end, double miter = 2., double arc = 0.25)
{
    ClipperOffset o(miter, arc);
    for (const ClipPath &p : paths)
        o.add_path(p, join, end);
    ClipPaths out;
    o.execute(out, delta);
    return out;
}

} // namespace

TEST(ClipperOffset, SquareAreas)
{
    const double pi = std::numbers::pi;
    struct Case { JoinStyle join; double delta; double expected; double tol; };
    const Case cases[] = {
        { join_miter, 10., 120. * 120., 0. },
        { join_miter, -10., 80. * 80., 0. },
        // Each corner is cut at distance delta: a right triangle of height delta * (sqrt 2 - 1) goes.
        { join_square, 10., 120. * 120. - 4 * std::pow(10. * (std::sqrt(2.) - 1.), 2), 10. },
        { join_round, 10., 100. * 100. + 4 * 100. * 10. + pi * 100., 20. },
        { join_round, -10., 80. * 80., 0. },
        { join_round, -50., 0., 0. },
        { join_miter, 0., 100. * 100., 0. },
    };
    for (const Case &c : cases) {
        for (const ClipPath &sq : { rect(0, 0, 100, 100), ClipPath{ { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 0 } } }) {
            const ClipPaths out = offset({ sq }, c.delta, c.join, end_closed_polygon);
            EXPECT_NEAR(total_area(out), c.expected, c.tol + 1e-9) << "join " << c.join << " delta " << c.delta;
            for (const ClipPath &p : out)
                EXPECT_GT(area(p), 0);
        }
    }
}

TEST(ClipperOffset, SinglePoints)
{
    EXPECT_EQ(offset({ { { 0, 0 } } }, 10., join_round, end_open_round).front().size(), 14u);
    for (JoinStyle join : { join_square, join_miter })
        EXPECT_EQ(canonical(offset({ { { 0, 0 } } }, 10., join, end_open_square)), canonical({ rect(-10, -10, 10, 10) }));
    EXPECT_TRUE(offset({ { { 0, 0 } } }, 0.5, join_round, end_open_round).empty());
    // With no arc tolerance and a delta far below it no arc steps can be made:
    // nothing is produced, and nothing goes wrong.
    EXPECT_TRUE(offset({ { { 0, 0 } } }, 0.1, join_round, end_open_round, 2., 0.).empty());
    const ClipPaths tiny = offset({ { { 0, 0 }, { 1000, 0 }, { 1000, 1000 } } }, 0.1, join_round, end_open_round, 2., 0.);
    for (const ClipPath &p : tiny)
        for (const Point &pt : p)
            EXPECT_TRUE(std::abs(pt.x) <= 1001 && std::abs(pt.y) <= 1001);
}

TEST(ClipperOffset, OpenLines)
{
    const ClipPath line{ { 0, 0 }, { 100, 0 } };
    EXPECT_EQ(canonical(offset({ line }, 10., join_miter, end_open_butt)), canonical({ rect(0, -10, 100, 10) }));
    EXPECT_EQ(canonical(offset({ line }, 10., join_miter, end_open_square)), canonical({ rect(-10, -10, 110, 10) }));
    EXPECT_NEAR(total_area(offset({ line }, 10., join_round, end_open_round)), 2000. + std::numbers::pi * 100., 15.);
    EXPECT_TRUE(offset({ line }, -10., join_miter, end_open_butt).empty());
    // A closed line becomes a ring: the square's outline widened to both sides.
    const ClipPaths ring = offset({ rect(0, 0, 100, 100) }, 5., join_miter, end_closed_line);
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_DOUBLE_EQ(total_area(ring), 110. * 110. - 90. * 90.);
}

TEST(ClipperOffset, MiterLimit)
{
    // A sharp spike is squared off with the default limit and mitred with a large one.
    const ClipPath spike{ { 0, 0 }, { 1000, 0 }, { 0, 50 } };
    const ClipPaths squared = offset({ spike }, 10., join_miter, end_closed_polygon, 2.);
    const ClipPaths mitred  = offset({ spike }, 10., join_miter, end_closed_polygon, 100.);
    EXPECT_LT(total_area(squared), total_area(mitred));
    ClipRect box;
    Clipper  c;
    c.add_paths(mitred, role_subject, true);
    box = c.get_bounds();
    EXPECT_GT(box.right, 1150);
}

TEST(ClipperOffset, InputPathsAndOrientation)
{
    ClipperOffset o;
    o.add_path({}, join_miter, end_closed_polygon);
    o.add_path({ { 0, 0 }, { 10, 0 }, { 0, 0 } }, join_miter, end_closed_polygon);
    ClipPaths out;
    o.execute(out, 5.);
    EXPECT_TRUE(out.empty());
    // A clockwise polygon is reversed first, so a negative delta still shrinks it.
    const ClipPath cw{ { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 0 }, { 0, 0 } };
    EXPECT_DOUBLE_EQ(total_area(offset({ cw }, -10., join_miter, end_closed_polygon)), 80. * 80.);
    // Short edges are dropped against the last kept point.
    ClipperOffset short_edges(2., 0.25, 2.);
    short_edges.add_path({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, join_miter, end_closed_polygon);
    short_edges.execute(out, 0.);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].size(), 4u);
}

TEST(ClipperOffset, HoleGrowsShrinkAndTree)
{
    const ClipPaths with_hole{ rect(0, 0, 100, 100), { { 30, 30 }, { 30, 70 }, { 70, 70 }, { 70, 30 } } };
    EXPECT_DOUBLE_EQ(total_area(offset(with_hole, 5., join_miter, end_closed_polygon)), 110. * 110. - 30. * 30.);

    ClipperOffset o;
    for (const ClipPath &p : with_hole)
        o.add_path(p, join_miter, end_closed_polygon);
    PolyTree tree;
    o.execute(tree, -5.);
    ASSERT_EQ(tree.child_count(), 1u);
    EXPECT_EQ(tree.children[0]->parent, &tree);
    ASSERT_EQ(tree.children[0]->child_count(), 1u);
    EXPECT_TRUE(tree.children[0]->children[0]->is_hole());
    EXPECT_EQ(tree.total(), 2u);
    EXPECT_EQ(tree.all_nodes.size(), 3u);
    o.execute(tree, -60.);
    EXPECT_EQ(tree.child_count(), 0u);
    EXPECT_EQ(tree.total(), 0u);
}
