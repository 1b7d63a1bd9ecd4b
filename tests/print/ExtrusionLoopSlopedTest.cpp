#include "print/ExtrusionLoopSloped.hpp"

#include "ExtrusionTestShapes.hpp"

#include <gtest/gtest.h>

#include <limits>

using namespace Zintra;
using namespace Zintra::test;

namespace {

// Four 10 mm sides of a square, one path each, starting at the seam.
ExtrusionPaths square_sides(ExtrusionRole role = ExtrusionRole::OuterWall)
{
    const coord_t s = scaled(10.);
    return { make_path({ { 0, 0 }, { s, 0 } }, role), make_path({ { s, 0 }, { s, s } }, role),
             make_path({ { s, s }, { 0, s } }, role), make_path({ { 0, s }, { 0, 0 } }, role) };
}

double total_length(const ExtrusionPathsSloped &paths)
{
    double out = 0.;
    for (const ExtrusionPath &p : paths)
        out += p.length();
    return out;
}

} // namespace

TEST(ExtrusionLoopSloped, RampPathsEndsInOrder)
{
    const ExtrusionLoopSloped loop(square_sides(), 0., 15., scaled(2.), 0.2, WallLoopRole::hole);
    // 15 mm of ramp: the first side whole, half of the second.
    ASSERT_EQ(loop.starts.size(), 2u);
    EXPECT_DOUBLE_EQ(loop.starts[0].slope_begin.z_ratio, 0.2);
    EXPECT_NEAR(loop.starts[0].slope_end.z_ratio, 0.2 + 0.8 * 10. / 15., 1e-12);
    EXPECT_DOUBLE_EQ(loop.starts[1].slope_end.e_ratio, 1.);
    for (const ExtrusionPathSloped &piece : loop.starts)
        for (const Line &segment : piece.polyline.lines())
            EXPECT_LE(segment.length(), scaled(2.));
    ASSERT_EQ(loop.paths.size(), 3u);
    EXPECT_EQ(loop.paths.front().first_point(), Point(scaled(10.), scaled(5.)));
    EXPECT_DOUBLE_EQ(loop.length(), double(scaled(25.)));
    EXPECT_NEAR(total_length(loop.ends), double(scaled(15.)), 2.);
    EXPECT_DOUBLE_EQ(loop.ends[0].slope_begin.e_ratio, 0.8);
    EXPECT_EQ(loop.loop_role, WallLoopRole::hole);

    const auto all = loop.get_all_paths();
    ASSERT_EQ(all.size(), 2u + 3u + 2u);
    EXPECT_EQ(all[0], &loop.starts[0]);
    EXPECT_EQ(all[2], &loop.paths[0]);
    EXPECT_EQ(all[6], &loop.ends[1]);
}

TEST(ExtrusionLoopSloped, NoRampOrWholeLoopRamp)
{
    const ExtrusionLoopSloped flat(square_sides(), 1000., 0., 1000., 0.5, WallLoopRole::enclosing_outline);
    EXPECT_TRUE(flat.starts.empty());
    EXPECT_TRUE(flat.ends.empty());
    EXPECT_EQ(flat.paths.size(), 4u);

    const ExtrusionLoopSloped all_ramp(square_sides(), 1000., 100., 1e9, 0.5, WallLoopRole::enclosing_outline);
    EXPECT_EQ(all_ramp.starts.size(), 4u);
    EXPECT_TRUE(all_ramp.paths.empty());
    EXPECT_LT(all_ramp.starts.back().slope_end.z_ratio, 1.);
    EXPECT_DOUBLE_EQ(total_length(all_ramp.ends), double(scaled(40.)));
}

TEST(ExtrusionLoopSloped, SeamGapShortensTheLastEndPiece)
{
    // The ramp ends exactly at a side's end.
    const ExtrusionLoopSloped loop(square_sides(), double(scaled(4.)), 10., 1e9, 0., WallLoopRole::enclosing_outline);
    ASSERT_EQ(loop.starts.size(), 1u);
    EXPECT_EQ(loop.paths.size(), 3u);
    ASSERT_EQ(loop.ends.size(), 1u);
    EXPECT_DOUBLE_EQ(loop.ends[0].length(), double(scaled(6.)));
    EXPECT_NEAR(loop.ends[0].slope_end.e_ratio, 1. - 0.6, 1e-12);

    const ExtrusionLoopSloped wide_gap(square_sides(), double(scaled(12.)), 10., 1e9, 0., WallLoopRole::enclosing_outline);
    EXPECT_TRUE(wide_gap.ends.empty());
}

TEST(ExtrusionLoopSloped, InvalidSegmentLimitsEnd)
{
    for (double limit : { 0., -5., 0.5, std::numeric_limits<double>::quiet_NaN() }) {
        const ExtrusionLoopSloped loop(square_sides(), 0., 15., limit, 0.2, WallLoopRole::enclosing_outline);
        ASSERT_EQ(loop.starts.size(), 2u);
        EXPECT_EQ(loop.starts[0].polyline.size(), 2u);
    }
    // A limit of a few units halves down to it.
    const ExtrusionPaths tiny{ make_path({ { 0, 0 }, { 7, 3 } }) };
    const ExtrusionLoopSloped loop(tiny, 0., 1., 1., 0.2, WallLoopRole::enclosing_outline);
    ASSERT_EQ(loop.starts.size(), 1u);
    EXPECT_EQ(loop.starts[0].polyline.last_point(), Point(7, 3));
    EXPECT_GT(loop.starts[0].polyline.size(), 4u);
}

TEST(ExtrusionLoopSloped, ClipSlope)
{
    ExtrusionLoopSloped outer(square_sides(), 0., 15., 1e9, 0.2, WallLoopRole::enclosing_outline);
    const double ramp = total_length(outer.starts);
    outer.clip_slope(double(scaled(1.)));
    EXPECT_NEAR(total_length(outer.ends), ramp - scaled(1.), 2.);
    EXPECT_NEAR(total_length(outer.starts), ramp - scaled(2.), 2.);
    EXPECT_EQ(outer.starts.front().first_point(), Point(scaled(2.), 0));

    ExtrusionLoopSloped inner(square_sides(ExtrusionRole::InnerWall), 0., 15., 1e9, 0.2, WallLoopRole::enclosing_outline);
    inner.clip_slope(1.);
    EXPECT_NEAR(total_length(inner.starts), 0.6 * ramp, 2.);
}
