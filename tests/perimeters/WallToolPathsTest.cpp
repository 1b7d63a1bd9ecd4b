#include "perimeters/arachne/WallToolPaths.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;
using namespace Zintra::Arachne;

namespace {

constexpr coord_t um = 1'000;
constexpr coord_t mm = 1'000'000;
constexpr coord_t bead = 45 * mm / 100;

Polygon rectangle(coord_t x0, coord_t y0, coord_t x1, coord_t y1) { return Polygon{ { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } }; }

// The usual settings of a 0.4 mm nozzle.
WallPlannerSettings nozzle_settings()
{
    WallPlannerSettings s;
    s.min_bead_width                   = 0.34f;
    s.min_feature_size                 = 0.1f;
    s.wall_transition_length           = 0.4f;
    s.wall_transition_angle            = 10.f;
    s.wall_transition_filter_deviation = 0.1f;
    s.wall_distribution_count          = 1;
    return s;
}

ExtrusionLine line_through(const Points &points, coord_t width, bool odd)
{
    ExtrusionLine line(0, odd);
    for (const Point &p : points)
        line.junctions.emplace_back(p, width, 0);
    return line;
}

} // namespace

TEST(WallToolPaths, NoWallsLeavesTheOutlineAsInnerOutline)
{
    const Polygons outline{ rectangle(0, 0, 10 * mm, 10 * mm) };
    WallToolPaths  planner(outline, bead, bead, 0, 0, 0.2, nozzle_settings());
    EXPECT_TRUE(planner.getWallLines().empty());
    EXPECT_EQ(&planner.getInnerOutline(), &outline);
}

TEST(WallToolPaths, ClosedLoopPerInsetAroundTheInnerOutline)
{
    Polygon hole = rectangle(8 * mm, 8 * mm, 12 * mm, 12 * mm);
    hole.reverse();
    for (const Polygons &outline : { Polygons{ rectangle(0, 0, 20 * mm, 20 * mm) },
                                     Polygons{ rectangle(0, 0, 20 * mm, 20 * mm), hole } }) {
        WallToolPaths            planner(outline, bead, bead, 2, 0, 0.2, nozzle_settings());
        const WallLinesPerInset &walls = planner.getWallLines();
        ASSERT_EQ(walls.size(), 2u);
        for (size_t inset = 0; inset < walls.size(); ++inset) {
            ASSERT_EQ(walls[inset].size(), outline.size()) << inset;
            for (const ExtrusionLine &line : walls[inset]) {
                EXPECT_TRUE(line.is_closed);
                EXPECT_FALSE(line.is_odd);
                EXPECT_EQ(line.inset_index, inset);
                for (const ExtrusionJunction &j : line.junctions)
                    EXPECT_GT(j.width, 0);
            }
        }
        const Polygons &inner = planner.getInnerOutline();
        ASSERT_EQ(inner.size(), outline.size());
        double inner_area = 0.;
        for (const Polygon &p : inner)
            inner_area += p.area();
        // Two beads inside each side of the outer contour, and around the hole.
        // The hole grows with rounded corners.
        const double side = 20. - 4 * 0.45, grown = 2 * 0.45;
        const double hole_area = 16. + 16. * grown + 3.141592653589793 * grown * grown;
        const double expected  = side * side - (outline.size() > 1 ? hole_area : 0.);
        EXPECT_NEAR(inner_area * 1e-12, expected, 0.5);
        // Every junction of the innermost wall lies outside the inner area.
        for (const ExtrusionLine &line : walls[1])
            for (const ExtrusionJunction &j : line.junctions)
                EXPECT_FALSE(contains(inner, j.position, false));
        // Asking again returns the same result.
        EXPECT_EQ(&planner.getWallLines(), &walls);
    }
}

TEST(WallToolPaths, ThinWallGetsOneCentreLine)
{
    const Polygons           outline{ rectangle(0, 0, 10 * mm, mm / 2) };
    WallToolPaths            planner(outline, bead, bead, 2, 0, 0.2, nozzle_settings());
    const WallLinesPerInset &walls = planner.getWallLines();
    ASSERT_EQ(walls.size(), 1u);
    ASSERT_EQ(walls[0].size(), 1u);
    EXPECT_TRUE(walls[0][0].is_odd);
    EXPECT_TRUE(planner.getInnerOutline().empty());
}

TEST(WallToolPaths, VanishingOutlinesGiveNothing)
{
    Polygon hole = rectangle(10 * mm, 10 * mm, 10 * mm + 50 * um, 10 * mm + 50 * um);
    hole.reverse();
    for (const Polygons &outline : { Polygons{ rectangle(0, 0, 10 * mm, 20 * um) },
                                     Polygons{ rectangle(0, 0, mm / 10, mm / 10) } }) {
        WallToolPaths planner(outline, bead, bead, 2, 0, 0.2, nozzle_settings());
        EXPECT_TRUE(planner.getWallLines().empty());
        EXPECT_TRUE(planner.getInnerOutline().empty());
    }
}

TEST(WallToolPaths, ShortOddLinesCountTheClosingSegmentFirst)
{
    const coord_t step = 50 * um, width = 4 * mm / 10;
    const Points  three{ { 0, 0 }, { step, 0 }, { 2 * step, 0 } };
    const Polygons outline;
    for (const bool first_layer : { false, true }) {
        WallPlannerSettings settings;
        settings.first_or_top_layer = first_layer;
        settings.min_length_factor  = 0.5f;
        WallToolPaths planner(outline, bead, bead, 2, 0, 0.2, settings);
        WallLinesPerInset insets{ { line_through(three, width, true), line_through({ { 0, 0 }, { step, 0 } }, width, true),
                                    line_through({ { 0, 0 }, { step, 0 } }, width, false), ExtrusionLine(0, true) } };
        planner.dropShortOddLines(insets);
        // The three-junction line reaches 0.2 mm with its closing segment; the
        // short odd one and the empty odd one go; the even one stays.
        ASSERT_EQ(insets[0].size(), 2u) << first_layer;
        EXPECT_EQ(insets[0][0].size(), 3u);
        EXPECT_FALSE(insets[0][1].is_odd);
    }
    EXPECT_TRUE(WallToolPaths::closedLengthBelow({}, 1));
    EXPECT_FALSE(WallToolPaths::closedLengthBelow(three, 200 * um));
}

TEST(WallToolPaths, StitchedLoopsGetTheirClosingJunction)
{
    for (const auto &[gap, appended] : std::vector<std::pair<coord_t, bool>>{ { 5 * um, true }, { 0, false } }) {
        const Point start(0, 0), end(0, gap);
        WallLinesPerInset insets{ { line_through({ start, { 2 * mm, 0 } }, bead, false),
                                    line_through({ { 2 * mm, 0 }, { 2 * mm, 2 * mm } }, bead, false),
                                    line_through({ { 2 * mm, 2 * mm }, { 0, 2 * mm } }, bead, false),
                                    line_through({ { 0, 2 * mm }, end }, bead, false) } };
        WallToolPaths::stitchWallLines(insets, bead);
        ASSERT_EQ(insets[0].size(), 1u);
        const ExtrusionLine &loop = insets[0][0];
        EXPECT_TRUE(loop.is_closed);
        EXPECT_EQ(loop.size(), appended ? 6u : 5u) << gap;
        EXPECT_EQ(loop.junctions.back().position, appended ? start : end);
    }
}
