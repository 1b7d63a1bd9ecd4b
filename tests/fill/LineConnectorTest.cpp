#include "fill/LineConnector.hpp"

#include "FillTestShapes.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

// Vertical lines across a 10 x 10 mm square at the given x (mm), ends on the outline.
Polylines columns(std::initializer_list<double> xs)
{
    Polylines lines;
    for (const double x : xs)
        lines.emplace_back(Polyline(Points{ Point(scaled(x), 0), Point(scaled(x), scaled(10.)) }));
    return lines;
}

FillParams anchors(float anchor, float anchor_max)
{
    FillParams params;
    params.infill_anchor     = anchor;
    params.infill_anchor_max = anchor_max;
    return params;
}

} // namespace

TEST(LineConnector, NeighbouringEndsJoinAlongTheOutline)
{
    const ExPolygon square = rect_mm(0, 0, 10, 10);
    Polylines       out;
    Fill::connect_lines(columns({ 2, 4, 6, 8 }), square, out, 0.4, anchors(2.f, 20.f));
    ASSERT_EQ(out.size(), 1u);
    // The four columns, the three 2 mm links and a 2 mm anchor at each free end.
    EXPECT_NEAR(out.front().length(), scaled(4 * 10. + 3 * 2. + 2 * 2.), scaled(0.01));
    EXPECT_TRUE(all_points_inside(out, square, 0));
}

TEST(LineConnector, EndsTooFarApartGetAnchorsThatStopShortOfTheirNeighbours)
{
    const ExPolygon square = rect_mm(0, 0, 10, 10);
    Polylines       out;
    // Joins need gaps under 1 mm; the 3 mm gaps get anchors of at most 1 mm.
    Fill::connect_lines(columns({ 2, 5, 8 }), square, out, 0.4, anchors(1.f, 1.f));
    ASSERT_EQ(out.size(), 3u);
    for (const Polyline &line : out) {
        EXPECT_GT(line.length(), scaled(10.5));
        EXPECT_LE(line.length(), scaled(12.) + 10);
    }
    // Without anchors or joins the lines come back as they were.
    Polylines plain;
    Fill::connect_lines(columns({ 2, 5, 8 }), square, plain, 0.4, anchors(0.f, 0.f));
    ASSERT_EQ(plain.size(), 3u);
    for (const Polyline &line : plain)
        EXPECT_EQ(line.size(), 2u);
}

TEST(LineConnector, OneLineIsNeverClosedIntoALoop)
{
    // Both ends of a single line neighbour each other on the outline.
    const ExPolygon square = rect_mm(0, 0, 10, 10);
    Polylines       out;
    Fill::connect_lines(columns({ 5 }), square, out, 0.4, anchors(0.f, 1000.f));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front().size(), 2u);
}

TEST(LineConnector, CapsuleTestFindsThePartNearTheLine)
{
    double d0 = 0., d1 = 0.;
    // A segment crossing the capsule around a vertical piece.
    ASSERT_TRUE(segment_in_capsule(Point(-1000, 500), Point(1000, 500), Point(0, 0), Point(0, 1000), 100., d0, d1));
    EXPECT_NEAR(d0, 900., 1.);
    EXPECT_NEAR(d1, 1100., 1.);
    EXPECT_FALSE(segment_in_capsule(Point(-1000, 500), Point(-500, 500), Point(0, 0), Point(0, 1000), 100., d0, d1));
    // Past the piece's end, inside the round cap only.
    EXPECT_TRUE(segment_in_capsule(Point(-1000, 1050), Point(1000, 1050), Point(0, 0), Point(0, 1000), 100., d0, d1));
}
