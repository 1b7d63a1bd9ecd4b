#include "gcode/AdaptiveInnerOffset.hpp"

#include "gcode/ContourArcLengths.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

void expect_same_islands(const ExPolygons &actual, const ExPolygons &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].contour.points, expected[i].contour.points);
        EXPECT_EQ(actual[i].holes.size(), expected[i].holes.size());
    }
}

ExPolygon rect(coord_t x0, coord_t y0, coord_t x1, coord_t y1)
{
    return ExPolygon(Polygon{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

constexpr coord_t mm = 1000000;

} // namespace

TEST(AdaptiveInnerOffset, WideIslandShrinksByTheFullOffset)
{
    const ExPolygons out = adaptive_inner_offset({rect(0, 0, 10 * mm, 10 * mm)}, 0.4 * mm);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].area(), 9.2 * mm * 9.2 * mm, 0.01 * 9.2 * mm * 9.2 * mm);
    const BoundingBox box = out[0].contour.bounding_box();
    EXPECT_NEAR(double(box.min.x), 0.4 * mm, 1000.);
    EXPECT_NEAR(double(box.max.y), 9.6 * mm, 1000.);
}

TEST(AdaptiveInnerOffset, NarrowNeckKeepsTheIslandInOnePiece)
{
    // Two 5 mm squares joined by a neck 0.15 mm wide: a plain 0.4 mm inset would cut it.
    const ExPolygon dumbbell(Polygon{{0, 0}, {5 * mm, 0}, {5 * mm, 2425000}, {8 * mm, 2425000}, {8 * mm, 0},
                                     {13 * mm, 0}, {13 * mm, 5 * mm}, {8 * mm, 5 * mm}, {8 * mm, 2575000},
                                     {5 * mm, 2575000}, {5 * mm, 5 * mm}, {0, 5 * mm}});
    const ExPolygons out = adaptive_inner_offset({dumbbell}, 0.4 * mm);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_LT(out[0].area(), dumbbell.area());
    EXPECT_GT(out[0].contour.bounding_box().size().x, 11 * mm);
}

TEST(AdaptiveInnerOffset, ZeroOffsetAndTinyIslandsStayAsTheyAre)
{
    const ExPolygons square{rect(0, 0, 10 * mm, 10 * mm)};
    expect_same_islands(adaptive_inner_offset(square, 0.), square);
    expect_same_islands(adaptive_inner_offset(square, -5.), square);
    // Box area below 0.01 mm^2: not shrunk, and its short edges are not resampled.
    const ExPolygons tiny{rect(0, 0, 50000, 50000)};
    expect_same_islands(adaptive_inner_offset(tiny, 0.06 * mm), tiny);
}

TEST(AdaptiveInnerOffset, ResampleAddsPointsNearVerticesAndSplitsLongMiddles)
{
    struct Case
    {
        coord_t edge;
        Points  expected_first_edge;
    };
    // A square of the given edge; d = 100 units, pieces of at most 500 units.
    for (const Case &c : {Case{200, {{0, 0}}},
                          Case{600, {{0, 0}, {100, 0}, {500, 0}}},
                          Case{1300, {{0, 0}, {100, 0}, {466, 0}, {833, 0}, {1200, 0}}}}) {
        Polygon square{{0, 0}, {c.edge, 0}, {c.edge, c.edge}, {0, c.edge}};
        resample_near_vertices(square, 100., 500.);
        const Points first(square.points.begin(), square.points.begin() + c.expected_first_edge.size());
        EXPECT_EQ(first, c.expected_first_edge) << c.edge;
        EXPECT_EQ(square.points.size(), 4 * c.expected_first_edge.size()) << c.edge;
    }
}

TEST(AdaptiveInnerOffset, ClearancesOfAStrip)
{
    const ExPolygon    strip = rect(0, 0, 10 * mm, mm);
    EdgeGrid::Grid     grid;
    grid.set_bbox(strip.contour.bounding_box());
    grid.create(strip, 500000);
    std::vector<float> arc_lengths;
    contour_arc_lengths(strip.contour, arc_lengths);
    EXPECT_FLOAT_EQ(arc_lengths.back(), 22.f * mm);

    Polygon resampled = strip.contour;
    resample_near_vertices(resampled, 100000., 500000.);
    EdgeGrid::Grid resampled_grid;
    resampled_grid.set_bbox(strip.contour.bounding_box());
    resampled_grid.create(ExPolygon(resampled), 500000);
    contour_arc_lengths(resampled, arc_lengths);
    const std::vector<float> clearances =
        contour_clearances(resampled_grid, arc_lengths, 0, resampled.points, 200000., 3. * mm);
    ASSERT_EQ(clearances.size(), resampled.points.size());
    // A point midway along the long bottom edge faces the top edge 1 mm away.
    for (size_t k = 0; k < resampled.points.size(); ++k) {
        const Point &p = resampled.points[k];
        if (p.y == 0 && p.x > 2 * mm && p.x < 8 * mm) {
            EXPECT_NEAR(clearances[k], float(mm), 1.) << k;
        }
    }

    EXPECT_TRUE(contour_clearances(grid, arc_lengths, 0, Points{{0, 0}, {5, 5}}, 1., 10.).empty());
}
