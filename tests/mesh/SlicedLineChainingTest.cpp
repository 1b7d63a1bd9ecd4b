#include "mesh/SlicedLineChaining.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace Zintra;

namespace {

Point mm(double x, double y) { return Point(scaled(x), scaled(y)); }

// Segments through the points in order, chained by edge ids from first_edge on;
// closed joins the last point back to the first through the first edge id.
FacetSliceLines segments(const Points &points, int first_edge, bool closed)
{
    FacetSliceLines lines;
    const size_t n = closed ? points.size() : points.size() - 1;
    for (size_t i = 0; i < n; ++i) {
        FacetSliceLine line;
        line.a = points[i];
        line.b = points[(i + 1) % points.size()];
        line.a_edge = first_edge + int(i);
        line.b_edge = closed && i + 1 == n ? first_edge : first_edge + int(i) + 1;
        lines.push_back(line);
    }
    return lines;
}

FacetSliceLines concat(FacetSliceLines a, const FacetSliceLines &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(SlicedLineChaining, ClosedLoopInAnyOrder)
{
    Points circle;
    for (int i = 0; i < 64; ++i)
        circle.push_back(mm(10. * std::cos(i * 0.0981748), 10. * std::sin(i * 0.0981748)));
    FacetSliceLines lines = segments(circle, 0, true);
    std::shuffle(lines.begin(), lines.end(), std::mt19937(7));
    const Polygons loops = lines_to_loops(lines);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 64u);
    EXPECT_TRUE(loops[0].is_counter_clockwise());
}

TEST(SlicedLineChaining, GapsUpToTwoMillimetresClose)
{
    struct Case { double gap; size_t loops; };
    for (const Case c : {Case{1.5, 1}, Case{2.5, 0}}) {
        FacetSliceLines lines = concat(segments({mm(0, 0), mm(10, 0), mm(10, 10)}, 100, false),
                                       segments({mm(10 - c.gap, 10), mm(0, 10), mm(0, c.gap)}, 200, false));
        const Polygons loops = lines_to_loops(lines);
        ASSERT_EQ(loops.size(), c.loops) << c.gap;
        if (c.loops == 1) {
            EXPECT_EQ(loops[0].size(), 6u);
        }
    }
}

TEST(SlicedLineChaining, ChainClosesOnItself)
{
    struct Case { double end_y; size_t points; };
    for (const Case c : {Case{0.5, 5}, Case{0., 4}}) {
        FacetSliceLines lines = segments({mm(0, 0), mm(10, 0), mm(10, 10), mm(0, 10), mm(0, c.end_y)}, 0, false);
        const Polygons loops = lines_to_loops(lines);
        ASSERT_EQ(loops.size(), 1u) << c.end_y;
        EXPECT_EQ(loops[0].size(), c.points) << c.end_y;
    }
}

TEST(SlicedLineChaining, ReversedPieceJoinsAtSharedFeatures)
{
    // Two halves of a square between mesh edges 0 and 2, the second one running
    // backwards (a flipped facet strip): only the pass with reversal joins them.
    FacetSliceLines lines = concat(segments({mm(0, 0), mm(10, 0), mm(10, 10)}, 0, false),
                                   segments({mm(0, 0), mm(0, 10), mm(10, 10)}, 4, false));
    lines[2].a_edge = 0;
    lines[3].b_edge = 2;
    const Polygons loops = lines_to_loops(lines);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].size(), 4u);
    EXPECT_NEAR(loops[0].area(), 100e12, 1.);
}

TEST(SlicedLineChaining, NestingHolesIntoSmallestContour)
{
    auto square = [](double lo, double hi, bool ccw) {
        Points p{mm(lo, lo), mm(hi, lo), mm(hi, hi), mm(lo, hi)};
        if (!ccw)
            std::reverse(p.begin(), p.end());
        return p;
    };
    FacetSliceLines lines = concat(concat(segments(square(0, 30, true), 0, true), segments(square(5, 25, true), 10, true)),
                                   concat(segments(square(10, 20, false), 20, true), segments(square(50, 60, false), 30, true)));
    const ExPolygons islands = loops_to_expolygons_by_nesting(lines);
    ASSERT_EQ(islands.size(), 2u);
    EXPECT_TRUE(islands[0].holes.empty());
    ASSERT_EQ(islands[1].holes.size(), 1u);
    EXPECT_NEAR(islands[1].area(), (400. - 100.) * 1e12, 1.);

    FacetSliceLines holes_only = segments(square(10, 20, false), 0, true);
    EXPECT_TRUE(loops_to_expolygons_by_nesting(holes_only).empty());
}

TEST(SlicedLineChaining, EndWithoutReferenceMatchesNothing)
{
    // The first piece ends on no mesh feature; it must not be taken for
    // mesh vertex 0, where the second (distant) piece starts.
    FacetSliceLines lines = segments({mm(0, 0), mm(10, 0)}, 100, false);
    lines[0].b_edge = -1;
    FacetSliceLines second = segments({mm(50, 50), mm(60, 50), mm(60, 60)}, 7, false);
    second[0].a_edge = -1;
    second[0].a_vertex = 0;
    second[1].b_edge = 100;
    lines = concat(lines, second);
    EXPECT_TRUE(lines_to_loops(lines).empty());
}
