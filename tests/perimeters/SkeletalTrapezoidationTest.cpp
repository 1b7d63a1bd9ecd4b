#include "perimeters/arachne/BeadingStrategy/BeadingStrategyFactory.hpp"
#include "perimeters/arachne/SkeletalTrapezoidation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

using namespace Zintra;
using namespace Zintra::Arachne;

namespace {

constexpr coord_t mm = 1'000'000;

// The 0.4 mm stack of a two-wall region.
BeadingStrategyPtr two_wall_strategy()
{
    return make_beading_strategy(mm * 4 / 10, mm * 4 / 10, mm * 4 / 10, float(10. * std::numbers::pi / 180.), false, mm / 10,
                                 mm / 10, 0.5, 0.5, 4, 0, 2, 0.5);
}

SkeletalTrapezoidation make_planner(const Polygons &outline, const BeadingStrategy &strategy)
{
    return SkeletalTrapezoidation(outline, strategy, strategy.get_transitioning_angle(), mm * 8 / 10, 100 * mm, mm / 10,
                                  mm * 4 / 10);
}

WallLinesPerInset plan(const Polygons &outline)
{
    const BeadingStrategyPtr strategy = two_wall_strategy();
    SkeletalTrapezoidation   planner  = make_planner(outline, *strategy);
    WallLinesPerInset        lines;
    planner.plan_walls(lines, false);
    return lines;
}

Polygon rectangle(coord_t x0, coord_t y0, coord_t x1, coord_t y1) { return Polygon{ { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } }; }

Polygon reversed(Polygon p)
{
    std::reverse(p.points.begin(), p.points.end());
    return p;
}

Polygon circle(coord_t radius, int points)
{
    Polygon p;
    for (int i = 0; i < points; ++i) {
        const double a = 2. * std::numbers::pi * i / points;
        p.points.emplace_back(round_coord(radius * std::cos(a)), round_coord(radius * std::sin(a)));
    }
    return p;
}

size_t junction_count(const WallLinesPerInset &lines)
{
    size_t count = 0;
    for (const ExtrusionLines &inset : lines)
        for (const ExtrusionLine &line : inset)
            count += line.junctions.size();
    return count;
}

// Lines sit in the entry of their inset, have two or more junctions of that
// inset, and positive widths apart from the zero-width markers of capped walls.
void expect_well_formed(const WallLinesPerInset &lines)
{
    for (size_t inset = 0; inset < lines.size(); ++inset)
        for (const ExtrusionLine &line : lines[inset]) {
            EXPECT_EQ(line.inset_index, inset);
            EXPECT_FALSE(line.is_closed);
            EXPECT_GE(line.junctions.size(), 2u);
            for (const ExtrusionJunction &j : line.junctions) {
                EXPECT_EQ(j.wall_index, inset);
                EXPECT_GE(j.width, 0);
            }
        }
}

size_t odd_lines(const WallLinesPerInset &lines)
{
    size_t count = 0;
    for (const ExtrusionLines &inset : lines)
        for (const ExtrusionLine &line : inset)
            count += line.is_odd ? 1 : 0;
    return count;
}

std::set<coord_t> widths_of(const WallLinesPerInset &lines)
{
    std::set<coord_t> widths;
    for (const ExtrusionLines &inset : lines)
        for (const ExtrusionLine &line : inset)
            for (const ExtrusionJunction &j : line.junctions)
                widths.insert(j.width);
    return widths;
}

Polygon finely_split_strip(coord_t length, coord_t width, int pieces)
{
    Polygon p;
    for (int i = 0; i <= pieces; ++i)
        p.points.emplace_back(length * i / pieces, 0);
    for (int i = pieces; i >= 0; --i)
        p.points.emplace_back(length * i / pieces, width);
    return p;
}

Polygons t_shape()
{
    return { Polygon{ { 0, 0 }, { 2 * mm, 0 }, { 2 * mm, 8 * mm }, { 6 * mm, 8 * mm }, { 6 * mm, 10 * mm }, { -4 * mm, 10 * mm },
                      { -4 * mm, 8 * mm }, { 0, 8 * mm } } };
}

} // namespace

TEST(SkeletalTrapezoidation, EmptyOutlineGivesNothing)
{
    const BeadingStrategyPtr strategy = two_wall_strategy();
    SkeletalTrapezoidation   planner  = make_planner({}, *strategy);
    EXPECT_TRUE(planner.graph().edges.empty());
    WallLinesPerInset lines;
    planner.plan_walls(lines, false);
    EXPECT_TRUE(lines.empty());
}

struct ShapeCase
{
    const char *name;
    Polygons    outline;
    size_t      min_insets;
};

class PlannedShapes : public testing::TestWithParam<ShapeCase>
{};

TEST_P(PlannedShapes, GiveWellFormedLinesPerInset)
{
    const WallLinesPerInset lines = plan(GetParam().outline);
    ASSERT_GE(lines.size(), GetParam().min_insets);
    EXPECT_GT(junction_count(lines), 0u);
    expect_well_formed(lines);
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, PlannedShapes,
    testing::Values(ShapeCase{ "square", { rectangle(0, 0, 10 * mm, 10 * mm) }, 2 },
                    ShapeCase{ "narrow_strip", { rectangle(0, 0, 20 * mm, mm / 2) }, 1 },
                    ShapeCase{ "wedge", { Polygon{ { 0, 0 }, { 30 * mm, -3 * mm / 2 }, { 30 * mm, 3 * mm / 2 } } }, 2 },
                    ShapeCase{ "square_tube", { rectangle(0, 0, 10 * mm, 10 * mm), reversed(rectangle(6 * mm / 10, 6 * mm / 10, 94 * mm / 10, 94 * mm / 10)) }, 1 },
                    ShapeCase{ "circular_ring", { circle(5 * mm, 200), reversed(circle(44 * mm / 10, 180)) }, 1 },
                    ShapeCase{ "square_with_holes", { rectangle(0, 0, 20 * mm, 20 * mm), reversed(rectangle(3 * mm, 3 * mm, 7 * mm, 7 * mm)), reversed(rectangle(12 * mm, 12 * mm, 17 * mm, 15 * mm)) }, 2 },
                    ShapeCase{ "t_shape", t_shape(), 2 }),
    [](const testing::TestParamInfo<ShapeCase> &info) { return std::string(info.param.name); });

TEST(SkeletalTrapezoidation, NarrowStripGetsOneOddCentreLine)
{
    const WallLinesPerInset lines = plan({ rectangle(0, 0, 20 * mm, mm / 2) });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_GT(odd_lines(lines), 0u);
    for (const ExtrusionLine &line : lines[0]) {
        EXPECT_TRUE(line.is_odd);
        for (const ExtrusionJunction &j : line.junctions) {
            EXPECT_NEAR(double(j.position.y), double(mm / 4), double(mm) / 100);
            EXPECT_NEAR(double(j.width), double(mm / 2), double(mm) / 100);
        }
    }
}

TEST(SkeletalTrapezoidation, WedgeChangesBeadCountAlongItsLength)
{
    const WallLinesPerInset lines = plan({ Polygon{ { 0, 0 }, { 30 * mm, -3 * mm / 2 }, { 30 * mm, 3 * mm / 2 } } });
    // The thin tip has one centre bead, the wide end two walls on each side.
    EXPECT_GT(odd_lines(lines), 0u);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_FALSE(lines[1].empty());
    // Widths vary along the transitions.
    EXPECT_GT(widths_of(lines).size(), 4u);
}

TEST(SkeletalTrapezoidation, ConstantWidthTubeHasTwoEvenWalls)
{
    // 0.8 mm between outline and hole: exactly two 0.4 mm beads all round.
    const WallLinesPerInset lines = plan({ rectangle(0, 0, 10 * mm, 10 * mm), reversed(rectangle(8 * mm / 10, 8 * mm / 10, 92 * mm / 10, 92 * mm / 10)) });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(odd_lines(lines), 0u);
    // Only the corners, where the region is wider across, widen the beads.
    size_t nominal = 0, total = 0;
    for (const ExtrusionLine &line : lines[0])
        for (const ExtrusionJunction &j : line.junctions) {
            ++total;
            nominal += std::abs(j.width - 4 * mm / 10) <= mm / 100 ? 1 : 0;
            EXPECT_GT(j.width, 3 * mm / 10);
            EXPECT_LT(j.width, 6 * mm / 10);
        }
    EXPECT_GT(nominal * 2, total);
}

TEST(SkeletalTrapezoidation, GraphInvariantsHold)
{
    const BeadingStrategyPtr strategy = two_wall_strategy();
    const Polygons outlines[] = {
        { rectangle(0, 0, 10 * mm, 10 * mm) },
        { rectangle(0, 0, 20 * mm, 20 * mm), reversed(rectangle(3 * mm, 3 * mm, 7 * mm, 7 * mm)) },
        { circle(5 * mm, 200), reversed(circle(44 * mm / 10, 180)) },
        t_shape(),
    };
    for (const Polygons &outline : outlines) {
        const SkeletalTrapezoidation       planner = make_planner(outline, *strategy);
        const SkeletalTrapezoidationGraph &graph   = planner.graph();
        ASSERT_FALSE(graph.edges.empty());
        std::set<const SkeletalTrapezoidationGraph::Node *> quad_start_nodes;
        for (const SkeletalTrapezoidationGraph::Edge &edge : graph.edges) {
            ASSERT_NE(edge.twin, nullptr);
            EXPECT_EQ(edge.twin->twin, &edge);
            EXPECT_EQ(edge.twin->from, edge.to);
            EXPECT_EQ(edge.twin->to, edge.from);
            if (edge.next != nullptr) {
                EXPECT_EQ(edge.next->prev, &edge);
            }
            if (edge.prev != nullptr)
                continue;
            // A quad runs from the outline to the outline.
            EXPECT_EQ(edge.from->data.boundary_distance, 0);
            EXPECT_EQ(edge.from->incident_edge, &edge);
            EXPECT_TRUE(quad_start_nodes.insert(edge.from).second) << "two quads share a start node";
            const SkeletalTrapezoidationGraph::Edge *last = &edge;
            while (last->next != nullptr)
                last = last->next;
            EXPECT_EQ(last->to->data.boundary_distance, 0);
        }
        for (const SkeletalTrapezoidationGraph::Node &node : graph.nodes)
            EXPECT_GE(node.data.boundary_distance, 0);
    }
}

TEST(SkeletalTrapezoidation, RibsComeInOutlineRibPairs)
{
    const BeadingStrategyPtr strategy = two_wall_strategy();
    const SkeletalTrapezoidation planner = make_planner({ rectangle(0, 0, 10 * mm, 4 * mm) }, *strategy);
    size_t ribs = 0;
    for (const SkeletalTrapezoidationGraph::Edge &edge : planner.graph().edges) {
        if (edge.data.type != SkeletalTrapezoidationEdge::EdgeType::OutlineRib)
            continue;
        ++ribs;
        EXPECT_EQ(edge.twin->data.type, SkeletalTrapezoidationEdge::EdgeType::OutlineRib);
        EXPECT_TRUE(edge.from->data.boundary_distance == 0 || edge.to->data.boundary_distance == 0);
    }
    EXPECT_GT(ribs, 0u);
}

TEST(SkeletalTrapezoidation, BlendsBeadings)
{
    BeadingStrategy::Beading left{ 1000, { 400, 600 }, { 200, 700 }, 0 };
    BeadingStrategy::Beading right{ 800, { 400, 0 }, { 200, 600 }, 0 };
    const BeadingStrategy::Beading half = SkeletalTrapezoidation::blend_beadings(left, 0.5f, right);
    EXPECT_EQ(half.total_thickness, 1000);
    EXPECT_EQ(half.bead_widths, (std::vector<coord_t>{ 400, 0 }));
    EXPECT_EQ(half.bead_locations, (std::vector<coord_t>{ 200, 650 }));
    // A bead that would move past the switching radius pulls the blend towards left.
    const BeadingStrategy::Beading switched = SkeletalTrapezoidation::blend_beadings(
        BeadingStrategy::Beading{ 1200, { 400, 400, 400 }, { 200, 600, 1000 }, 0 }, 0.2f,
        BeadingStrategy::Beading{ 1200, { 600, 600 }, { 300, 900 }, 0 }, 500);
    EXPECT_LT(switched.bead_locations[0], 300);
}

TEST(SkeletalTrapezoidation, ZeroPropagationDistanceBlendsWithoutDividingByZero)
{
    const BeadingStrategyPtr strategy = two_wall_strategy();
    const Polygons           wedge{ Polygon{ { 0, 0 }, { 30 * mm, -3 * mm / 2 }, { 30 * mm, 3 * mm / 2 } } };
    SkeletalTrapezoidation   planner(wedge, *strategy, strategy->get_transitioning_angle(), mm * 8 / 10, 100 * mm, mm / 10, 0);
    WallLinesPerInset        lines;
    planner.plan_walls(lines, false);
    expect_well_formed(lines);
    EXPECT_GT(junction_count(lines), 0u);
}

TEST(SkeletalTrapezoidation, UnmarkingOutlineEdgesStillPlans)
{
    const BeadingStrategyPtr strategy = two_wall_strategy();
    SkeletalTrapezoidation   planner  = make_planner({ rectangle(0, 0, 10 * mm, 10 * mm) }, *strategy);
    WallLinesPerInset        lines;
    planner.plan_walls(lines, true);
    expect_well_formed(lines);
}

TEST(SkeletalTrapezoidation, RoughOutlinesPlan)
{
    const Polygons outlines[] = {
        // A repeated point and a point on a straight side.
        { Polygon{ { 0, 0 }, { 5 * mm, 0 }, { 5 * mm, 0 }, { 10 * mm, 0 }, { 10 * mm, 3 * mm }, { 0, 3 * mm } } },
        // A fine circle: many tiny segments.
        { circle(3 * mm, 2000) },
        // A sliver thinner than any bead.
        { rectangle(0, 0, 10 * mm, mm / 20) },
        // A constant-width strip whose sides are split into 4,000 pieces each:
        // its centre line is thousands of edges of equal radius.
        { finely_split_strip(40 * mm, 6 * mm / 10, 4000) },
    };
    for (const Polygons &outline : outlines) {
        const WallLinesPerInset lines = plan(outline);
        expect_well_formed(lines);
    }
}

namespace {

double line_length(const ExtrusionLines &lines)
{
    double length = 0;
    for (const ExtrusionLine &line : lines)
        for (size_t i = 1; i < line.junctions.size(); ++i)
            length += std::sqrt(distance_squared(line.junctions[i - 1].position, line.junctions[i].position));
    return length;
}

} // namespace

TEST(SkeletalTrapezoidation, SquareWallsRunHalfABeadAndOneAndAHalfBeadsIn)
{
    const WallLinesPerInset lines = plan({ rectangle(0, 0, 10 * mm, 10 * mm) });
    ASSERT_EQ(lines.size(), 3u);
    // Each wall is one line around the square, linked quad after quad.
    EXPECT_EQ(lines[0].size(), 1u);
    EXPECT_EQ(lines[1].size(), 1u);
    EXPECT_NEAR(line_length(lines[0]), 4 * 9.6 * mm, 0.01 * mm);
    EXPECT_NEAR(line_length(lines[1]), 4 * 8.8 * mm, 0.01 * mm);
    for (const ExtrusionJunction &j : lines[0].front().junctions)
        EXPECT_EQ(j.width, 4 * mm / 10);
    // The inner end of the capped walls is marked with zero-width beads.
    for (const ExtrusionLine &line : lines[2])
        for (const ExtrusionJunction &j : line.junctions)
            EXPECT_EQ(j.width, 0);
}

TEST(SkeletalTrapezoidation, NarrowRingGetsOneOddCentreLineAllRound)
{
    const WallLinesPerInset lines = plan({ circle(5 * mm, 300), reversed(circle(44 * mm / 10, 280)) });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(odd_lines(lines), lines[0].size());
    // The centre circle has a radius of 4.7 mm.
    EXPECT_NEAR(line_length(lines[0]), 2 * std::numbers::pi * 4.7 * mm, 0.05 * mm);
    for (const ExtrusionLine &line : lines[0])
        for (const ExtrusionJunction &j : line.junctions)
            EXPECT_NEAR(double(j.width), 0.6 * mm, 0.02 * mm);
}
