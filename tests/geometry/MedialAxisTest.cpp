#include "geometry/MedialAxis.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Zintra;
using namespace Zintra::Geometry;

namespace {

Polygon rect(double x0, double y0, double x1, double y1)
{
    return Polygon{ { scaled(x0), scaled(y0) }, { scaled(x1), scaled(y0) }, { scaled(x1), scaled(y1) }, { scaled(x0), scaled(y1) } };
}

Polygon outline(std::initializer_list<std::pair<double, double>> mm)
{
    Polygon p;
    for (const auto &[x, y] : mm)
        p.points.emplace_back(scaled(x), scaled(y));
    return p;
}

Point pt(double x, double y) { return Point(scaled(x), scaled(y)); }

ThickPolylines medial_axis(const ExPolygon &island, double min_mm = 0.1, double max_mm = 1.)
{
    ThickPolylines out;
    MedialAxis(scaled(min_mm), scaled(max_mm), island).build(out);
    for (const ThickPolyline &pl : out)
        EXPECT_EQ(pl.widths.size(), 2 * (pl.points.size() - 1));
    return out;
}

// The ends of all polylines flagged as free.
Points free_ends(const ThickPolylines &pls)
{
    Points out;
    for (const ThickPolyline &pl : pls) {
        if (pl.endpoints.first)
            out.push_back(pl.points.front());
        if (pl.endpoints.second)
            out.push_back(pl.points.back());
    }
    std::sort(out.begin(), out.end(), [](const Point &a, const Point &b) { return std::make_pair(a.x, a.y) < std::make_pair(b.x, b.y); });
    return out;
}

} // namespace

TEST(MedialAxis, ThinRectangleGivesOneCentreLineOfItsThickness)
{
    const ThickPolylines out = medial_axis(ExPolygon(rect(0, 0, 10, 0.5)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].points, (Points{ pt(9.75, 0.25), pt(0.25, 0.25) }));
    EXPECT_EQ(out[0].widths, (std::vector<double>{ double(scaled(0.5)), double(scaled(0.5)) }));
    EXPECT_EQ(out[0].endpoints, std::make_pair(true, true));

    Polylines plain{ Polyline{ { 1, 2 }, { 3, 4 } } };
    MedialAxis(scaled(0.1), scaled(1.), ExPolygon(rect(0, 0, 10, 0.5))).build(plain);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[1].points, out[0].points);
}

TEST(MedialAxis, RegionsOutsideTheWidthRangeOrDegenerateGiveNothing)
{
    const struct
    {
        const char *name;
        ExPolygon   island;
    } cases[] = {
        { "narrower than min", ExPolygon(rect(0, 0, 10, 0.05)) },
        { "wider than max", ExPolygon(rect(0, 0, 10, 3)) },
        { "empty", ExPolygon() },
        { "tiny island", ExPolygon(Polygon{ { 0, 0 }, { 5, 0 }, { 0, 5 } }) },
    };
    for (const auto &c : cases)
        EXPECT_TRUE(medial_axis(c.island).empty()) << c.name;
}

TEST(MedialAxis, LShapeJoinsBothArmsIntoOneLine)
{
    const ThickPolylines out = medial_axis(ExPolygon(outline({ { 0, 0 }, { 10, 0 }, { 10, 0.5 }, { 0.5, 0.5 }, { 0.5, 10 }, { 0, 10 } })));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].points.front(), pt(9.75, 0.25));
    EXPECT_EQ(out[0].points.back(), pt(0.25, 9.75));
    EXPECT_EQ(out[0].endpoints, std::make_pair(true, true));
    // Round the inner corner the region is a little wider than the arms.
    for (double w : out[0].widths) {
        EXPECT_GE(w, scaled(0.5) - 1);
        EXPECT_LT(w, scaled(0.6));
    }
}

TEST(MedialAxis, TShapeEndsFreeOnlyAtTheArmTips)
{
    const ThickPolylines out = medial_axis(
        ExPolygon(outline({ { 0, 0 }, { 10, 0 }, { 10, 0.5 }, { 5.25, 0.5 }, { 5.25, 10 }, { 4.75, 10 }, { 4.75, 0.5 }, { 0, 0.5 } })));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(free_ends(out), (Points{ pt(0.25, 0.25), pt(5, 9.75), pt(9.75, 0.25) }));
    // The chain that starts at the junction, where three branches meet, has no free start.
    const Point junction = out[0].points.front();
    EXPECT_FALSE(out[0].endpoints.first);
    EXPECT_NE(std::find(out[1].points.begin(), out[1].points.end(), junction), out[1].points.end());
}

TEST(MedialAxis, NarrowStripIntoAWideBlockEndsFreeAtBothEnds)
{
    const ThickPolylines out =
        medial_axis(ExPolygon(outline({ { 0, 0 }, { 10, 0 }, { 10, -2 }, { 15, -2 }, { 15, 2.5 }, { 10, 2.5 }, { 10, 0.5 }, { 0, 0.5 } })));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].endpoints, std::make_pair(true, true));
    EXPECT_EQ(out[0].points.back(), pt(0.25, 0.25));
    EXPECT_EQ(out[0].widths.back(), scaled(0.5));
    // The last edge into the block is kept for its narrow end; the block itself is too wide.
    EXPECT_GT(out[0].points.front().x, scaled(10.));
    EXPECT_GT(out[0].widths.front(), scaled(1.));
    EXPECT_LE(out[0].widths[1], scaled(1.));
}

TEST(MedialAxis, NarrowRingIsOneClosedChainWithoutFreeEnds)
{
    Polygon hole = rect(0.5, 0.5, 9.5, 9.5);
    hole.reverse();
    const ThickPolylines out = medial_axis(ExPolygon(rect(0, 0, 10, 10), { hole }));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].points.front(), out[0].points.back());
    EXPECT_EQ(out[0].endpoints, std::make_pair(false, false));
    EXPECT_GE(out[0].points.size(), 9u);
}

TEST(MedialAxis, BuildLeavesEveryPairInactive)
{
    const ExPolygon island(rect(0, 0, 10, 0.5));
    MedialAxis      ma(scaled(0.1), scaled(1.), island);
    ThickPolylines out;
    ma.build(out);
    EXPECT_EQ(ma.states().size(), ma.voronoi().edges().size() / 2);
    EXPECT_TRUE(std::none_of(ma.states().begin(), ma.states().end(), [](const auto &s) { return s.active; }));
    EXPECT_EQ(ma.voronoi().state(), VoronoiDiagram::RepairState::not_needed);
    EXPECT_EQ(ma.segments(), island.lines());
}
