#include "perimeters/WidthPathClipping.hpp"

#include <gtest/gtest.h>

#include <map>

using namespace Zintra;
using ClipperLib_Z::ClipPath;
using ClipperLib_Z::ClipPoint;

TEST(WidthPathClipping, CrossingsInterpolateTheWidth)
{
    const ClipPath subject{{0, 0, 100}, {1000, 0, 300}};
    const ClipPath square{{-100, -100, 0}, {500, -100, 0}, {500, 100, 0}, {-100, 100, 0}};
    const auto     inside = clip_width_path(subject, {square}, ClipperLib_Z::clip_intersection);
    ASSERT_EQ(inside.size(), 1u);
    bool crossing = false;
    for (const ClipPoint &p : inside[0])
        if (p.x == 500) {
            EXPECT_NEAR(double(p.z), 200., 1.);
            crossing = true;
        }
    EXPECT_TRUE(crossing);
    const auto outside = clip_width_path(subject, {square}, ClipperLib_Z::clip_difference);
    ASSERT_EQ(outside.size(), 1u);
    for (const ClipPoint &p : outside[0])
        EXPECT_GE(p.z, 199);
}

TEST(WidthPathClipping, CrossingDistanceCountsTheWidthAxis)
{
    // The crossing's fraction along the edge is measured in x, y and width,
    // the new point entering with width 0: at x = 200 on (0, 0, 100)-(500, 0, 200)
    // that is sqrt((200^2 + 100^2) / (500^2 + 100^2)).
    const ClipPath subject{{0, 0, 100}, {500, 0, 200}, {1000, 0, 300}};
    const ClipPath band{{200, -100, 0}, {800, -100, 0}, {800, 100, 0}, {200, 100, 0}};
    const auto     pieces = clip_width_path(subject, {band}, ClipperLib_Z::clip_intersection);
    ASSERT_EQ(pieces.size(), 1u);
    std::map<int64_t, int64_t> widths;
    for (const ClipPoint &p : pieces[0])
        widths[p.x] = p.z;
    EXPECT_EQ(widths[200], 143);
    EXPECT_EQ(widths[500], 200);
    // Which end of a crossed edge counts as its start is the clipper's choice.
    EXPECT_GT(widths[800], 200);
    EXPECT_LT(widths[800], 300);
}
