#include "print/ExtrusionLoop.hpp"

#include "ExtrusionTestShapes.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;
using namespace Zintra::test;

namespace {

// The loop's ring as a set of points in cyclic order, starting anywhere.
bool same_ring(const Polygon &a, const Polygon &b) { return a == b; }

ExtrusionLoop three_path_square()
{
    return ExtrusionLoop(ExtrusionPaths{
        make_path({ { 0, 0 }, { 100, 0 }, { 100, 100 } }),
        make_path({ { 100, 100 }, { 0, 100 } }, ExtrusionRole::OverhangWall),
        make_path({ { 0, 100 }, { 0, 0 } }),
    });
}

} // namespace

TEST(ExtrusionLoop, PolygonAndPolylineForms)
{
    const ExtrusionLoop loop = make_square_loop(100);
    EXPECT_EQ(loop.polygon().points.size(), 4u);
    const Polyline open = loop.as_polyline();
    ASSERT_EQ(open.points.size(), 5u);
    EXPECT_EQ(open.points.front(), open.points.back());
    EXPECT_EQ(loop.last_point(), loop.first_point());
    EXPECT_FALSE(loop.can_reverse());
}

TEST(ExtrusionLoop, Orientation)
{
    ExtrusionLoop loop = make_square_loop(100);
    EXPECT_FALSE(loop.make_counter_clockwise());
    EXPECT_TRUE(loop.make_clockwise());
    EXPECT_LT(loop.polygon().area(), 0.);
    EXPECT_TRUE(loop.make_counter_clockwise());
}

TEST(ExtrusionLoop, SplitAtKeepsGeometry)
{
    ExtrusionLoop loop = three_path_square();
    const Polygon before = loop.polygon();
    loop.split_at(Point(50, -5), false, 0.);
    EXPECT_EQ(loop.first_point(), Point(50, 0));
    EXPECT_EQ(loop.last_point(), Point(50, 0));
    Polygon after = loop.polygon();
    // The seam point is new; without it the ring is the old one.
    after.points.erase(after.points.begin());
    EXPECT_TRUE(same_ring(after, before));
    EXPECT_DOUBLE_EQ(loop.length(), 400.);
    EXPECT_EQ(loop.paths.front().role(), ExtrusionRole::InnerWall);
    EXPECT_EQ(loop.paths.back().role(), ExtrusionRole::InnerWall);

    loop.reverse();
    EXPECT_DOUBLE_EQ(loop.length(), 400.);
    EXPECT_EQ(loop.first_point(), Point(50, 0));
}

TEST(ExtrusionLoop, SplitNearVertexSnapsToIt)
{
    ExtrusionLoop loop = make_square_loop(1000);
    loop.split_at(Point(1003, 502), false, 10.);
    EXPECT_EQ(loop.first_point(), Point(1000, 502));
    EXPECT_EQ(loop.polygon().points.size(), 5u);
    loop = make_square_loop(1000);
    loop.split_at(Point(1003, 998), false, 10.);
    EXPECT_EQ(loop.first_point(), Point(1000, 1000));
    EXPECT_EQ(loop.polygon().points.size(), 4u);
}

TEST(ExtrusionLoop, ClosestPointPrefersSupportedPaths)
{
    const ExtrusionLoop loop = three_path_square();
    EXPECT_EQ(loop.get_closest_path_and_point(Point(50, 110), false).path_idx, 1u);
    const auto supported = loop.get_closest_path_and_point(Point(50, 110), true);
    EXPECT_NE(supported.path_idx, 1u);
    // Equally near paths: the earlier wins.
    EXPECT_EQ(loop.get_closest_path_and_point(Point(0, 0), false).path_idx, 0u);
}

TEST(ExtrusionLoop, SplitAtVertex)
{
    ExtrusionLoop single = make_square_loop(100);
    EXPECT_TRUE(single.split_at_vertex(Point(0, 0)));
    EXPECT_EQ(single.paths.front().polyline.points.size(), 5u);
    EXPECT_TRUE(single.split_at_vertex(Point(100, 100)));
    EXPECT_EQ(single.first_point(), Point(100, 100));
    EXPECT_EQ(single.paths.front().polyline.points.size(), 5u);
    EXPECT_FALSE(single.split_at_vertex(Point(50, 50)));

    ExtrusionLoop multi = three_path_square();
    EXPECT_TRUE(multi.split_at_vertex(Point(100, 0)));
    ASSERT_EQ(multi.paths.size(), 4u);
    EXPECT_EQ(multi.first_point(), Point(100, 0));
    EXPECT_EQ(multi.paths.back().polyline.last_point(), Point(100, 0));
}

TEST(ExtrusionLoop, ClipEnd)
{
    const ExtrusionLoop loop = three_path_square();
    ExtrusionPaths out;
    loop.clip_end(150., out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.back().last_point(), Point(50, 100));
    loop.clip_end(100., out);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(out.back().last_point(), Point(0, 100));
    loop.clip_end(1000., out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(loop.paths.size(), 3u);
}

TEST(ExtrusionLoop, SmoothnessOfSquare)
{
    const ExtrusionLoop loop = make_square_loop(scaled(10.));
    EXPECT_TRUE(loop.is_smooth(std::numbers::pi / 2 - 1e-6, 2.));
    EXPECT_FALSE(loop.is_smooth(std::numbers::pi / 2 + 1e-3, 2.));
    // Invalid or huge arms still end.
    EXPECT_FALSE(loop.is_smooth(1., std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(loop.is_smooth(1., std::numeric_limits<double>::quiet_NaN()));
    // Arms of whole turns plus 2 mm reach the same vertices as 2 mm arms.
    EXPECT_TRUE(loop.is_smooth(0.1, 1e12 + 2.));
}
