#include "clipping/PathUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::ClipperLib;

TEST(PathUtils, SignedArea)
{
    const ClipPath ccw{ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
    EXPECT_DOUBLE_EQ(area(ccw), 1.);
    EXPECT_DOUBLE_EQ(area(ClipPath(ccw.rbegin(), ccw.rend())), -1.);
    EXPECT_DOUBLE_EQ(area(ClipPath{ { 0, 0 }, { 5, 5 } }), 0.);
}

TEST(PathUtils, PointInPolygon)
{
    const ClipPath square{ { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };
    struct Case { ClipPoint p; int expected; };
    const Case cases[] = {
        { { 5, 5 }, 1 }, { { -1, 5 }, 0 }, { { 15, 5 }, 0 }, { { 5, 15 }, 0 },
        { { 10, 10 }, -1 }, { { 0, 0 }, -1 }, { { 10, 5 }, -1 }, { { 5, 0 }, -1 }, { { 5, 10 }, -1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(point_in_polygon(c.p, square), c.expected) << c.p.x << "," << c.p.y;
    EXPECT_EQ(point_in_polygon(ClipPoint(1, 1), ClipPath{ { 0, 0 }, { 5, 5 } }), 0);
    // A clockwise ring gives the same answers.
    const ClipPath cw(square.rbegin(), square.rend());
    EXPECT_EQ(point_in_polygon(ClipPoint(5, 5), cw), 1);
    EXPECT_EQ(point_in_polygon(ClipPoint(5, 0), cw), -1);
}
