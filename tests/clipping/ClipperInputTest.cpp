// Adding paths: trimming, rejection, range checks, open paths and bounds.
#include "ClipTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::ClipperLib;
using namespace Zintra::ClipperLib::testing;

namespace {

template<class F> std::string thrown_message(F &&f)
{
    try {
        f();
    } catch (const clipperException &e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(ClipperInput, AcceptsAndRejectsPaths)
{
    struct Case { ClipPath path; bool closed; bool accepted; };
    const Case cases[] = {
        { { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } }, true, true },
        { { { 0, 0 }, { 10, 0 }, { 10, 0 } }, true, false },
        { { { 0, 0 }, { 5, 5 }, { 10, 10 }, { 20, 20 } }, true, false },
        { { { 0, 0 }, { 10, 0 }, { 20, 0 } }, true, false },
        { { { 0, 0 }, { 10, 0 } }, false, true },
        { { { 0, 0 }, { 0, 0 } }, false, false },
        { {}, true, false },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Clipper clipper;
        EXPECT_EQ(clipper.add_path(cases[i].path, role_subject, cases[i].closed), cases[i].accepted) << "case " << i;
    }
    Clipper clipper;
    EXPECT_FALSE(clipper.add_paths({}, role_subject, true));
    EXPECT_FALSE(clipper.add_paths({ { { 0, 0 }, { 1, 1 } }, { { 0, 0 }, { 1, 0 }, { 2, 0 } } }, role_subject, true));
}

TEST(ClipperInput, RejectedPathInsideListLeavesOthersIntact)
{
    Clipper c;
    EXPECT_TRUE(c.add_paths({ rect(0, 0, 10, 10), { { 0, 0 }, { 5, 0 }, { 9, 0 } }, rect(20, 0, 30, 10) }, role_subject, true));
    ClipPaths out;
    ASSERT_TRUE(c.execute(clip_union, out, winding_non_zero, winding_non_zero));
    EXPECT_EQ(canonical(out), canonical({ rect(0, 0, 10, 10), rect(20, 0, 30, 10) }));
}

TEST(ClipperInput, CollinearAndSpikeVertices)
{
    auto run_one = [](const ClipPath &path, int options) {
        Clipper c(options);
        c.add_path(path, role_subject, true);
        ClipPaths out;
        c.execute(clip_union, out, winding_non_zero, winding_non_zero);
        return out;
    };
    const ClipPath collinear{ { 0, 0 }, { 5, 0 }, { 10, 0 }, { 10, 5 } };
    EXPECT_EQ(run_one(collinear, 0).front().size(), 3u);
    EXPECT_EQ(run_one(collinear, option_preserve_collinear).front().size(), 4u);
    const ClipPath spike{ { 0, 0 }, { 10, 0 }, { 5, 0 }, { 5, 5 } };
    for (int options : { 0, int(option_preserve_collinear) }) {
        const ClipPaths out = run_one(spike, options);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(std::find(out[0].begin(), out[0].end(), Point(10, 0)), out[0].end());
    }
}

TEST(ClipperInput, Errors)
{
    struct Case { ClipPath path; PathRole role; bool closed; const char *message; };
    const coord_t too_big = 0x4000000000000000;
    const Case    cases[] = {
        { { { 0, 0 }, { 10, 10 } }, role_clip, false, "AddPath: Open paths must be subject." },
        { rect(0, 0, too_big, 10), role_subject, true, "Coordinate outside allowed range" },
        { rect(INT64_MIN, 0, 10, 10), role_subject, true, "Coordinate outside allowed range" },
        { rect(-too_big, 0, 10, 10), role_subject, true, "Coordinate outside allowed range" },
    };
    for (const Case &c : cases) {
        Clipper clipper;
        EXPECT_EQ(thrown_message([&] { clipper.add_path(c.path, c.role, c.closed); }), c.message);
        EXPECT_EQ(thrown_message([&] { clipper.add_paths({ rect(0, 0, 1, 1), c.path }, c.role, c.closed); }), c.message);
    }
    // An open clip path that trimming leaves too short is rejected before the role test.
    Clipper clipper;
    EXPECT_FALSE(clipper.add_path({ { 3, 3 }, { 3, 3 } }, role_clip, false));
}

TEST(ClipperInput, FullRangeSwitch)
{
    Clipper c;
    c.add_path(rect(0, 0, 0x3FFFFFFF, 10), role_subject, true);
    EXPECT_FALSE(c.full_range());
    c.add_path(rect(0, 0, 0x40000000, 10), role_subject, true);
    EXPECT_TRUE(c.full_range());
    c.clear();
    EXPECT_FALSE(c.full_range());
}

// Paths of a list that throws leave nothing behind that points into the
// released edges: the clipper still executes cleanly.
TEST(ClipperInput, ThrowingAddPathsLeavesNoBounds)
{
    Clipper c;
    c.add_path(rect(100, 100, 110, 110), role_subject, true);
    EXPECT_THROW(c.add_paths({ rect(0, 0, 10, 10), rect(0, 0, INT64_MAX, 10) }, role_subject, true), clipperException);
    ClipPaths out;
    ASSERT_TRUE(c.execute(clip_union, out, winding_non_zero, winding_non_zero));
    EXPECT_EQ(canonical(out), canonical({ rect(100, 100, 110, 110) }));
}

TEST(ClipperInput, Bounds)
{
    Clipper c;
    ClipRect r = c.get_bounds();
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
    c.add_paths({ rect(-5, 2, 10, 20), { { 30, -7 }, { 40, 0 }, { 35, 4 } } }, role_subject, true);
    r = c.get_bounds();
    EXPECT_EQ(r.left, -5);
    EXPECT_EQ(r.top, -7);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 20);
    ClipPaths out;
    c.execute(clip_union, out, winding_non_zero, winding_non_zero);
    r = c.get_bounds();
    EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
}

TEST(ClipperOpenPaths, LineThroughSquare)
{
    const ClipPath line{ { -10, 5 }, { 20, 5 } };
    const ClipPath square = rect(0, 0, 10, 10);
    struct Case { ClipOperation op; ClipPaths expected; };
    const Case cases[] = {
        { clip_intersection, { { { 0, 5 }, { 10, 5 } } } },
        { clip_difference, { { { -10, 5 }, { 0, 5 } }, { { 10, 5 }, { 20, 5 } } } },
    };
    for (const Case &c : cases) {
        Clipper clipper;
        clipper.add_path(line, role_subject, false);
        clipper.add_path(square, role_clip, true);
        PolyTree tree;
        ASSERT_TRUE(clipper.execute(c.op, tree, winding_non_zero, winding_non_zero));
        ClipPaths open;
        open_paths_from_tree(tree, open);
        for (ClipPath &p : open)
            if (p.front().x > p.back().x)
                reverse_path(p);
        EXPECT_EQ(canonical(open), canonical(c.expected)) << "operation " << c.op;
        for (const PolyNode *child : tree.children) {
            EXPECT_TRUE(child->is_open);
            EXPECT_FALSE(child->is_hole());
            EXPECT_EQ(child->child_count(), 0u);
        }
        ClipPaths closed;
        closed_paths_from_tree(tree, closed);
        EXPECT_TRUE(closed.empty());
    }
}

TEST(ClipperOpenPaths, NeedTreeResult)
{
    Clipper c;
    c.add_path({ { 0, 0 }, { 10, 10 } }, role_subject, false);
    ClipPaths out;
    EXPECT_EQ(thrown_message([&] { c.execute(clip_union, out, winding_non_zero, winding_non_zero); }),
              "Error: PolyTree struct is needed for open path clipping.");
}

TEST(ClipperOpenPaths, TurningHorizontalChainKeptWhole)
{
    const ClipPath path{ { 0, 20 }, { 0, 10 }, { 10, 10 }, { 5, 10 }, { 5, 0 } };
    Clipper        c;
    c.add_path(path, role_subject, false);
    c.add_path(rect(-50, -50, 50, 50), role_clip, true);
    PolyTree tree;
    ASSERT_TRUE(c.execute(clip_intersection, tree, winding_non_zero, winding_non_zero));
    ASSERT_EQ(tree.child_count(), 1u);
    ClipPath got = tree.children[0]->contour;
    if (got.front() != path.front())
        reverse_path(got);
    EXPECT_EQ(got, path);
}

TEST(ClipperOpenPaths, FlatOpenPathAndTwoLines)
{
    Clipper c;
    c.add_paths({ { { -5, 3 }, { 15, 3 } }, { { 3, -5 }, { 3, 15 } } }, role_subject, false);
    c.add_path(rect(0, 0, 10, 10), role_clip, true);
    PolyTree tree;
    ASSERT_TRUE(c.execute(clip_intersection, tree, winding_non_zero, winding_non_zero));
    ClipPaths open;
    open_paths_from_tree(tree, open);
    ASSERT_EQ(open.size(), 2u);
    // Pieces run from border to border; a horizontal piece may keep a collinear
    // vertex where it passed the other line.
    std::vector<std::pair<Point, Point>> ends;
    for (const ClipPath &p : open) {
        ends.emplace_back(std::min(p.front(), p.back()), std::max(p.front(), p.back()));
        for (const Point &pt : p)
            EXPECT_TRUE(pt.x == 3 || pt.y == 3);
    }
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends[0], std::make_pair(Point(0, 3), Point(10, 3)));
    EXPECT_EQ(ends[1], std::make_pair(Point(3, 0), Point(3, 10)));
}
