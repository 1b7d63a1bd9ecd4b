#include "config/PrintConfig.hpp"
#include "perimeters/arachne/ExtrusionLine.hpp"
#include "perimeters/arachne/WallPlannerSettings.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::Arachne;

namespace {

constexpr coord_t um = 1'000;
constexpr coord_t mm = 1'000'000;

ExtrusionLine make_line(std::initializer_list<std::pair<Point, coord_t>> points, bool closed = false, bool odd = false)
{
    ExtrusionLine line(0, odd);
    line.is_closed = closed;
    for (const auto &[p, w] : points)
        line.junctions.emplace_back(p, w, 0);
    return line;
}

} // namespace

TEST(ExtrusionLine, LengthTruncatesEachSegmentAndOrientationNeedsAClosedLine)
{
    ExtrusionLine line = make_line({ { { 0, 0 }, 1 }, { { 10, 0 }, 1 }, { { 10, 10 }, 1 } });
    EXPECT_EQ(line.length(), 20);
    EXPECT_FALSE(line.is_outline());
    line.is_closed = true;
    EXPECT_EQ(line.length(), 34); // the closing 14.14 counts as 14
    EXPECT_FALSE(line.is_outline()); // counter-clockwise: a hole
    std::reverse(line.junctions.begin(), line.junctions.end());
    EXPECT_TRUE(line.is_outline());
    EXPECT_EQ(ExtrusionLine(0, false).length(), 0);
}

TEST(ExtrusionLine, ThickPolylineCarriesBothEndWidthsOfEverySegment)
{
    const ThickPolyline thick = as_thick_polyline(make_line({ { { 0, 0 }, 4 }, { { 10, 0 }, 5 }, { { 20, 0 }, 6 } }));
    EXPECT_EQ(thick.points.size(), 3u);
    EXPECT_EQ(thick.widths, (std::vector<double>{ 4, 5, 5, 6 }));
    EXPECT_EQ(thick.endpoints, std::make_pair(false, false));
}

TEST(ExtrusionLine, AreaDeviationOfCoincidingJunctionsIsZero)
{
    // Three junctions at one point with different widths must not divide by zero.
    const ExtrusionJunction a({ 5, 5 }, 4 * mm / 10, 0), b({ 5, 5 }, 6 * mm / 10, 0), c({ 5, 5 }, 4 * mm / 10, 0);
    EXPECT_EQ(extrusionAreaDeviation(a, b, c), 0);
}

TEST(ExtrusionLine, SimplifyJunctions)
{
    const int64_t s = (mm / 2) * (mm / 2), e = (25 * um) * (25 * um), m = 2 * mm;
    struct Case
    {
        const char   *name;
        ExtrusionLine line;
        size_t        expected_size;
    };
    const std::vector<Case> cases = {
        { "open two junctions", make_line({ { { 0, 0 }, 1 }, { { mm, 0 }, 1 } }), 2 },
        { "closed three junctions", make_line({ { { 0, 0 }, 1 }, { { mm, 0 }, 1 }, { { 0, mm }, 1 } }, true), 3 },
        { "collinear equal widths",
          make_line({ { { 0, 0 }, 4 * mm / 10 }, { { mm / 10, 0 }, 4 * mm / 10 }, { { mm / 5, 0 }, 4 * mm / 10 } }), 2 },
        { "collinear 0.4 0.6 0.4",
          make_line({ { { 0, 0 }, 4 * mm / 10 }, { { mm / 10, 0 }, 6 * mm / 10 }, { { mm / 5, 0 }, 4 * mm / 10 } }), 2 },
        { "a real corner stays",
          make_line({ { { 0, 0 }, 4 * mm / 10 }, { { 2 * mm, 0 }, 4 * mm / 10 }, { { 2 * mm, 2 * mm }, 4 * mm / 10 } }), 3 },
    };
    for (Case c : cases) {
        c.line.simplifyJunctions(s, e, m);
        EXPECT_EQ(c.line.size(), c.expected_size) << c.name;
    }
}

TEST(ExtrusionLine, ClosedLineKeepsAtLeastThreeJunctions)
{
    // A fine ring of 40 points within 0.1 mm: almost everything could go, but a loop stays a loop.
    ExtrusionLine ring(0, false);
    ring.is_closed = true;
    for (int i = 0; i < 40; ++i) {
        const double a = 2. * 3.141592653589793 * i / 40.;
        ring.junctions.emplace_back(Point(coord_t(50 * um * std::cos(a)), coord_t(50 * um * std::sin(a))), 4 * mm / 10, 0);
    }
    ring.simplifyJunctions((mm / 2) * (mm / 2), (25 * um) * (25 * um), 2 * mm);
    EXPECT_GE(ring.size(), 3u);
    EXPECT_EQ(ring.junctions.front().position, ring.junctions.back().position);
}

TEST(WallPlannerSettings, PercentagesOfTheLargestNozzleAndDefaultsForZero)
{
    PrintObjectConfig object;
    PrintConfig       print;
    print.nozzle_diameter.values          = { 0.4, 0.25 };
    object.initial_layer_min_bead_width.value = 85.;
    object.min_bead_width.value           = 50.;
    object.min_feature_size.value         = 0.;
    object.min_length_factor.value        = 0.;
    object.wall_transition_length.value   = 100.;
    object.wall_distribution_count.value  = 3;

    const WallPlannerSettings first = wall_planner_settings_for_layer(0, object, print);
    EXPECT_FLOAT_EQ(first.min_bead_width, 0.34f);
    EXPECT_FLOAT_EQ(first.min_feature_size, 0.f);
    EXPECT_FLOAT_EQ(first.min_length_factor, 0.5f);
    EXPECT_FLOAT_EQ(first.wall_transition_length, 0.4f);
    EXPECT_EQ(first.wall_distribution_count, 3);
    EXPECT_FALSE(first.first_or_top_layer);
    EXPECT_FLOAT_EQ(wall_planner_settings_for_layer(5, object, print).min_bead_width, 0.2f);
}
