#include "WrapperTestUtils.hpp"

#include "clipping/VariableOffset.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::testing;
using ClipperLib::testing::rect;

namespace {

std::vector<float> all(const Polygon &p, float d) { return std::vector<float>(p.size(), d); }

} // namespace

TEST(VariableOffset, RawOffsetCorners)
{
    const Polygon sq = square(0, 0, 1000);
    // Inward: every corner folds back and leaves a small loop of three points.
    const ClipperLib::ClipPath inward = offset_path_variable(sq.points, all(sq, -100.f), 3.);
    ASSERT_EQ(inward.size(), 12u);
    EXPECT_EQ(inward[0], Point(100, 0));
    EXPECT_EQ(inward[1], Point(0, 0));
    EXPECT_EQ(inward[2], Point(0, 100));
    // Outward: mitred corners for any miter limit.
    for (double miter : { 1., 3., 100. })
        EXPECT_EQ(offset_path_variable(sq.points, all(sq, 100.f), miter),
                  (ClipperLib::ClipPath{ { -100, -100 }, { 1100, -100 }, { 1100, 1100 }, { -100, 1100 } }));
    // A sharp spike at (1000, 0) gets two squared-off points instead of a long mitre.
    const Points               spike{ { 0, 0 }, { 1000, 0 }, { 0, 50 } };
    const ClipperLib::ClipPath spiked = offset_path_variable(spike, { 10.f, 10.f, 10.f }, 3.);
    EXPECT_EQ(spiked.size(), 4u);
    for (const Point &p : spiked)
        EXPECT_LE(p.x, 1010);

    EXPECT_TRUE(offset_path_variable(sq.points, { -100.f, -100.f }, 3.).empty());
    EXPECT_TRUE(offset_path_variable(square(0, 0, 1).points, all(square(0, 0, 1), 1000.f), 3.).empty());
    EXPECT_THROW(offset_path_variable(sq.points, { 1.f, 1.f, 1.f }, 3.), InvalidArgument);
}

TEST(VariableOffset, RoundsHalvesAwayFromZero)
{
    // The mitre point of a right angle lies d along both normals: 2.5 each way,
    // so (-5, -5) moves to (-2.5, -2.5), which rounds to (-3, -3).
    const Points negative{ { -10, -10 }, { -5, -10 }, { -5, -5 }, { -10, -5 } };
    const ClipperLib::ClipPath out = offset_path_variable(negative, { 2.5f, 2.5f, 2.5f, 2.5f }, 3.);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], Point(-13, -13));
    EXPECT_EQ(out[2], Point(-3, -3));
}

TEST(VariableOffset, InwardAndOutwardIslands)
{
    const ExPolygon solid(square(0, 0, 1000));
    EXPECT_EQ(canonical(variable_offset_inward_polygons(solid, { all(solid.contour, -100.f) }, 3.)), canonical(Polygons{ Polygon(rect(100, 100, 900, 900)) }));
    EXPECT_EQ(canonical(variable_offset_inward_to_expolygons(solid, { all(solid.contour, -100.f) }, 3.)),
              canonical(ExPolygons{ ExPolygon(Polygon(rect(100, 100, 900, 900))) }));
    EXPECT_EQ(canonical(variable_offset_outward_polygons(solid, { all(solid.contour, 100.f) }, 3.)), canonical(Polygons{ Polygon(rect(-100, -100, 1100, 1100)) }));
    EXPECT_TRUE(variable_offset_inward_polygons(solid, { { -1.f, -1.f } }, 3.).empty());

    // A hole with zero distances is kept as it is and subtracted.
    const ExPolygon holed = ring(0, 0, 1000, 300);
    const ExPolygons in = variable_offset_inward_to_expolygons(holed, { all(holed.contour, -100.f), all(holed.holes[0], 0.f) }, 3.);
    EXPECT_EQ(canonical(in), canonical(ExPolygons{ ExPolygon(Polygon(rect(100, 100, 900, 900)), { holed.holes[0] }) }));
    EXPECT_DOUBLE_EQ(total_area(variable_offset_inward_polygons(holed, { all(holed.contour, -100.f), all(holed.holes[0], -50.f) }, 3.)),
                     800. * 800. - 500. * 500.);
    const ExPolygons out = variable_offset_outward_to_expolygons(holed, { all(holed.contour, 100.f), all(holed.holes[0], 50.f) }, 3.);
    EXPECT_EQ(canonical(out), canonical(ExPolygons{ ExPolygon(Polygon(rect(-100, -100, 1100, 1100)), { reversed(square(350, 350, 300)) }) }));
    EXPECT_DOUBLE_EQ(total_area(variable_offset_outward_polygons(holed, { all(holed.contour, 100.f), all(holed.holes[0], 50.f) }, 3.)),
                     1200. * 1200. - 300. * 300.);
}
