#include "perimeters/arachne/LineStitcher.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::Arachne;

namespace {

constexpr coord_t mm = 1'000'000;
constexpr coord_t D  = 4 * mm / 10 - 1;
constexpr coord_t s  = 10'000;

ExtrusionLine line_of(std::initializer_list<Point> points, bool odd = false)
{
    ExtrusionLine line(0, odd);
    for (const Point &p : points)
        line.junctions.emplace_back(p, 4 * mm / 10, 0);
    return line;
}

Points positions(const ExtrusionLine &line)
{
    Points out;
    for (const ExtrusionJunction &j : line.junctions)
        out.push_back(j.position);
    return out;
}

struct Stitched
{
    ExtrusionLines open, closed;
};

Stitched stitch(const ExtrusionLines &lines)
{
    Stitched out;
    LineStitcher::stitchLines(lines, out.open, out.closed, D, s);
    return out;
}

const Point P(0, 0), Q(mm, 0), R(2 * mm, 0);

} // namespace

TEST(LineStitcher, EvenLinesJoinOnlyInTheirOwnDirection)
{
    Stitched chained = stitch({ line_of({ P, Q }), line_of({ Q, R }) });
    ASSERT_EQ(chained.open.size(), 1u);
    EXPECT_EQ(positions(chained.open[0]), (Points{ P, Q, R }));

    Stitched head_to_head = stitch({ line_of({ P, Q }), line_of({ R, Q }) });
    EXPECT_EQ(head_to_head.open.size(), 2u);

    // Odd lines may turn round; the joined chain is left as the reverse pass found it.
    Stitched odd = stitch({ line_of({ P, Q }, true), line_of({ R, Q }, true) });
    ASSERT_EQ(odd.open.size(), 1u);
    EXPECT_EQ(positions(odd.open[0]), (Points{ R, Q, P }));

    EXPECT_EQ(stitch({ line_of({ P, Q }, true), line_of({ Q, R }) }).open.size(), 2u);
}

TEST(LineStitcher, GapsUpToTheStitchDistanceJoin)
{
    const Point near(mm + D, 0), far(mm + D + 1, 0);
    EXPECT_EQ(stitch({ line_of({ P, Q }), line_of({ near, R }) }).open.size(), 1u);
    EXPECT_EQ(stitch({ line_of({ P, Q }), line_of({ far, R }) }).open.size(), 2u);
    // A gap beyond the snap distance keeps both end junctions.
    EXPECT_EQ(stitch({ line_of({ P, Q }), line_of({ near, R }) }).open[0].size(), 4u);
}

TEST(LineStitcher, ChainClosesOnlyWhenLongEnough)
{
    const Point a(0, 0), b(mm, 0), c(mm, mm), d(0, mm);
    Stitched    square = stitch({ line_of({ a, b }), line_of({ b, c }), line_of({ c, d }), line_of({ d, a }) });
    EXPECT_TRUE(square.open.empty());
    ASSERT_EQ(square.closed.size(), 1u);
    EXPECT_EQ(positions(square.closed[0]), (Points{ a, b, c, d, a }));

    // A loop shorter than three stitch distances stays open.
    const coord_t t = mm / 10;
    Stitched      tiny = stitch({ line_of({ { 0, 0 }, { t, 0 } }), line_of({ { t, 0 }, { t, t } }),
                                  line_of({ { t, t }, { 0, t } }), line_of({ { 0, t }, { 0, 0 } }) });
    EXPECT_TRUE(tiny.closed.empty());
    EXPECT_EQ(tiny.open.size(), 1u);
}

TEST(LineStitcher, LinesWithoutJunctionsPassThrough)
{
    Stitched out = stitch({ ExtrusionLine(0, false), line_of({ P }) });
    EXPECT_EQ(out.open.size(), 2u);
    EXPECT_TRUE(stitch({}).open.empty());
}
