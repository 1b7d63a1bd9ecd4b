// The z-carrying build: z values travel from input vertices to the result,
// and a callback fills the z of crossing points.
#include "ClipTestUtils.hpp"
#include "clipping/ClipperLibZ.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ClipperLib_Z;

namespace {

ClipPath rect_z(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t z)
{
    return { { x0, y0, z }, { x1, y0, z }, { x1, y1, z }, { x0, y1, z } };
}

ClipPaths unite(const ClipPaths &paths, const ZFillCallback &fill)
{
    Clipper c;
    c.z_fill = fill;
    c.add_paths(paths, role_subject, true);
    ClipPaths out;
    EXPECT_TRUE(c.execute(clip_union, out, winding_non_zero, winding_non_zero));
    return out;
}

} // namespace

TEST(ClipperZ, CrossingPointsTakeCallbackValue)
{
    const ClipPaths squares{ rect_z(0, 0, 10, 10, 5), rect_z(5, 5, 15, 15, 5) };
    int             calls = 0;
    for (bool with_callback : { true, false }) {
        ZFillCallback fill;
        if (with_callback)
            fill = [&calls](const ClipPoint &, const ClipPoint &, const ClipPoint &, const ClipPoint &, ClipPoint &pt) {
                ++calls;
                pt.z = 7;
            };
        const ClipPaths out = unite(squares, fill);
        ASSERT_EQ(out.size(), 1u);
        ASSERT_EQ(out[0].size(), 8u);
        for (const ClipPoint &pt : out[0]) {
            const bool crossing = (pt.x == 10 && pt.y == 5) || (pt.x == 5 && pt.y == 10);
            EXPECT_EQ(pt.z, crossing ? (with_callback ? 7 : 0) : 5) << pt.x << "," << pt.y;
        }
        EXPECT_DOUBLE_EQ(area(out[0]), 175.);
    }
    EXPECT_GE(calls, 2);
}

TEST(ClipperZ, CallbackSeesTheCrossingEdges)
{
    // Every crossing edge of the subject runs between z 1 and 2, of the clip between 10 and 20.
    const ClipPath subject{ { 10, 0, 1 }, { 20, 10, 2 }, { 10, 20, 1 }, { 0, 10, 2 } };
    const ClipPath clip{ { 20, 0, 10 }, { 30, 10, 20 }, { 20, 20, 10 }, { 10, 10, 20 } };
    Clipper        c;
    c.z_fill = [](const ClipPoint &a, const ClipPoint &b, const ClipPoint &d, const ClipPoint &e, ClipPoint &pt) {
        pt.z = std::min({ a.z, b.z, d.z, e.z }) * 100 + std::max({ a.z, b.z, d.z, e.z });
    };
    c.add_path(subject, role_subject, true);
    c.add_path(clip, role_clip, true);
    ClipPaths out;
    ASSERT_TRUE(c.execute(clip_intersection, out, winding_non_zero, winding_non_zero));
    ASSERT_EQ(out.size(), 1u);
    int crossings = 0;
    for (const ClipPoint &pt : out[0])
        if (pt.x == 15 && (pt.y == 5 || pt.y == 15)) {
            EXPECT_EQ(pt.z, 120);
            ++crossings;
        }
    EXPECT_EQ(crossings, 2);
}

TEST(ClipperZ, RepeatsWithOtherZAreKept)
{
    const ClipPath line{ { 0, 0, 1 }, { 5, 0, 1 }, { 5, 0, 2 }, { 10, 0, 3 } };
    Clipper        c;
    c.add_path(line, role_subject, false);
    c.add_path(rect_z(-20, -20, 20, 20, 0), role_clip, true);
    PolyTree tree;
    ASSERT_TRUE(c.execute(clip_intersection, tree, winding_non_zero, winding_non_zero));
    ClipPaths out;
    tree_to_paths(std::move(tree), out);
    ASSERT_EQ(out.size(), 1u);
    ClipPath got = out[0];
    if (got.front().x != 0)
        std::reverse(got.begin(), got.end());
    EXPECT_EQ(got, line);

    // With equal z the repeat is trimmed.
    Clipper same;
    same.add_path({ { 0, 0, 1 }, { 10, 0, 1 }, { 10, 0, 1 } }, role_subject, false);
    same.add_path(rect_z(-20, -20, 20, 20, 0), role_clip, true);
    ASSERT_TRUE(same.execute(clip_intersection, tree, winding_non_zero, winding_non_zero));
    ASSERT_EQ(tree.child_count(), 1u);
    EXPECT_EQ(tree.children[0]->contour.size(), 2u);
}

TEST(ClipperZ, FailingCallbackFailsTheExecute)
{
    Clipper c;
    c.z_fill = [](const ClipPoint &, const ClipPoint &, const ClipPoint &, const ClipPoint &, ClipPoint &) {
        throw std::runtime_error("callback failed");
    };
    c.add_paths({ rect_z(0, 0, 10, 10, 0), rect_z(5, 5, 15, 15, 0) }, role_subject, true);
    ClipPaths out{ rect_z(0, 0, 1, 1, 0) };
    EXPECT_FALSE(c.execute(clip_union, out, winding_non_zero, winding_non_zero));
    EXPECT_TRUE(out.empty());
}

TEST(ClipperZ, ErrorsOfThisBuild)
{
    Clipper c;
    try {
        c.add_path({ { 0, 0, 1 }, { 10, 0, 2 } }, role_clip, false);
        FAIL() << "open clip path accepted";
    } catch (const clipperException &e) {
        EXPECT_STREQ(e.what(), "AddPath: Open paths must be subject.");
    }
    EXPECT_THROW(c.add_path(rect_z(0, 0, INT64_MAX, 1, 0), role_subject, true), clipperException);
}

TEST(ClipperZ, OffsetPointsHaveZeroZ)
{
    ClipperOffset o;
    o.add_path(rect_z(0, 0, 100, 100, 9), join_miter, end_closed_polygon);
    ClipPaths out;
    o.execute(out, 10.);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_DOUBLE_EQ(area(out[0]), 120. * 120.);
    for (const ClipPoint &pt : out[0])
        EXPECT_EQ(pt.z, 0);
    o.execute(out, 0.);
    ASSERT_EQ(out.size(), 1u);
    for (const ClipPoint &pt : out[0])
        EXPECT_EQ(pt.z, 9);
}

TEST(ClipperZ, MaximaVerticesOnHorizontalsHaveZeroZ)
{
    Clipper c(option_strictly_simple);
    c.z_fill = [](const ClipPoint &, const ClipPoint &, const ClipPoint &, const ClipPoint &, ClipPoint &pt) { pt.z = 7; };
    c.add_paths({ rect_z(0, 10, 10, 20, 4), { { 5, 10, 4 }, { 8, 15, 4 }, { 2, 15, 4 } } }, role_subject, true);
    PolyTree tree;
    ASSERT_TRUE(c.execute(clip_union, tree, winding_even_odd, winding_even_odd));
    ASSERT_EQ(tree.child_count(), 1u);
    const ClipPath &outer = tree.children[0]->contour;
    const auto      extra = std::find_if(outer.begin(), outer.end(), [](const ClipPoint &p) { return p.x == 5 && p.y == 10; });
    ASSERT_NE(extra, outer.end());
    EXPECT_EQ(extra->z, 0);
    ASSERT_EQ(tree.children[0]->child_count(), 1u);
    for (const ClipPoint &p : tree.children[0]->children[0]->contour)
        EXPECT_EQ(p.z, 4);
}

namespace Plain = Zintra::ClipperLib;

namespace {

ClipPaths with_zero_z(const Plain::ClipPaths &paths)
{
    ClipPaths out;
    for (const Plain::ClipPath &p : paths) {
        out.emplace_back();
        for (const Zintra::Point &pt : p)
            out.back().emplace_back(pt.x, pt.y, 0);
    }
    return out;
}

Plain::ClipPaths without_z(const ClipPaths &paths)
{
    Plain::ClipPaths out;
    for (const ClipPath &p : paths) {
        out.emplace_back();
        for (const ClipPoint &pt : p)
            out.back().emplace_back(pt.x, pt.y);
    }
    return out;
}

} // namespace

// With every z at 0 and no callback, the z-carrying build gives the plain build's results.
TEST(ClipperZ, MatchesThePlainBuild)
{
    using namespace Plain::testing;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937           rng(seed);
        const Plain::ClipPaths a{ random_star(rng, 0, 0, 2e4, 1e5, 9), random_star(rng, 50000, 0, 2e4, 6e4, 7) };
        const Plain::ClipPaths b{ random_star(rng, 30000, 20000, 2e4, 1e5, 11) };
        for (ClipOperation op : { clip_intersection, clip_union, clip_difference, clip_xor }) {
            Clipper c;
            c.add_paths(with_zero_z(a), role_subject, true);
            c.add_paths(with_zero_z(b), role_clip, true);
            ClipPaths z;
            ASSERT_TRUE(c.execute(op, z, winding_even_odd, winding_even_odd));
            EXPECT_EQ(canonical(without_z(z)), canonical(run(op, a, b, winding_even_odd))) << "seed " << seed << " op " << op;
        }
    }
}
