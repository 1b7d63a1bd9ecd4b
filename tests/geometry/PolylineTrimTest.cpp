#include "geometry/Polyline.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

namespace {

constexpr coord_t R = 1000000;

FitSpan straight(uint64_t first, uint64_t last) { return FitSpan{ first, last, SpanKind::Straight, {} }; }

// (0, 0) -> (R, 0) straight, then a counter-clockwise half circle around (0, 0) through (0, R) to (-R, 0).
Polyline line_then_half_circle()
{
    Polyline pl{ { 0, 0 }, { R, 0 }, { 707107, 707107 }, { 0, R }, { -707107, 707107 }, { -R, 0 } };
    pl.fit_spans = { straight(0, 1),
                     FitSpan{ 1, 5, SpanKind::CounterClockwiseArc,
                              FittedArc(Point(0, 0), double(R), Point(R, 0), Point(-R, 0), ArcTurn::CounterClockwise) } };
    return pl;
}

void expect_spans_cover(const Polyline &pl)
{
    ASSERT_FALSE(pl.fit_spans.empty());
    EXPECT_EQ(pl.fit_spans.front().first, 0u);
    EXPECT_EQ(pl.fit_spans.back().last, pl.size() - 1);
    for (size_t k = 1; k < pl.fit_spans.size(); ++k)
        EXPECT_EQ(pl.fit_spans[k].first, pl.fit_spans[k - 1].last);
    for (const FitSpan &s : pl.fit_spans)
        if (s.is_arc()) {
            EXPECT_EQ(s.arc.start_point, pl.points[s.first]);
            EXPECT_EQ(s.arc.end_point, pl.points[s.last]);
        }
}

} // namespace

TEST(PolylineTrim, TrimEndByLengths)
{
    Polyline two{ { 0, 0 }, { 10, 0 } };
    two.trim_end(3.);
    EXPECT_EQ(two.points, (Points{ { 0, 0 }, { 7, 0 } }));

    Polyline whole{ { 0, 0 }, { 10, 0 }, { 10, 10 } };
    whole.reset_to_straight();
    whole.trim_end(20.);
    EXPECT_EQ(whole.points, (Points{ { 0, 0 } }));
    expect_spans_cover(whole);

    Polyline more{ { 0, 0 }, { 10, 0 } };
    more.reset_to_straight();
    more.trim_end(10.5);
    EXPECT_TRUE(more.empty());
    EXPECT_TRUE(more.fit_spans.empty());

    // Exactly at a vertex: the span behind it goes instead of being left without a segment.
    Polyline at_vertex{ { 0, 0 }, { 10, 0 }, { 10, 10 } };
    at_vertex.fit_spans = { straight(0, 1), straight(1, 2) };
    at_vertex.trim_end(10.);
    EXPECT_EQ(at_vertex.points, (Points{ { 0, 0 }, { 10, 0 } }));
    EXPECT_EQ(at_vertex.fit_spans.size(), 1u);
    expect_spans_cover(at_vertex);

    // Negative: the start is trimmed symmetrically by trim_start.
    Polyline start{ { 0, 0 }, { 10, 0 }, { 10, 10 } };
    start.trim_start(4.);
    EXPECT_EQ(start.points, (Points{ { 4, 0 }, { 10, 0 }, { 10, 10 } }));
}

TEST(PolylineTrim, TrimEndOnArcs)
{
    // Nothing removed, yet the final arc cannot be cut at its own end point.
    Polyline zero = line_then_half_circle();
    zero.trim_end(0.);
    EXPECT_EQ(zero.points, line_then_half_circle().points);
    EXPECT_EQ(zero.fit_spans.back().kind, SpanKind::Straight);

    // A cut inside the sweep lands on the circle.
    Polyline inside = line_then_half_circle();
    inside.trim_end(200000.);
    expect_spans_cover(inside);
    ASSERT_EQ(inside.fit_spans.back().kind, SpanKind::CounterClockwiseArc);
    EXPECT_NEAR(std::sqrt(distance_squared(inside.points.back(), Point(0, 0))), double(R), 1.5);

    // Cutting back into the straight span drops the arc span.
    Polyline into_line = line_then_half_circle();
    into_line.trim_end(into_line.length() - 500000.);
    ASSERT_EQ(into_line.size(), 2u);
    EXPECT_NEAR(double(into_line.points.back().x), 500000., 1.);
    EXPECT_EQ(into_line.fit_spans.size(), 1u);
    expect_spans_cover(into_line);
}

TEST(PolylineTrim, Lengthen)
{
    Polyline pl{ { 0, 0 }, { 10, 0 } };
    pl.reset_to_straight();
    pl.lengthen_end(1.5);
    EXPECT_EQ(pl.points.back(), Point(11, 0));  // truncated
    EXPECT_EQ(pl.fit_spans.back().last, 2u);
    pl.lengthen_start(5.);
    EXPECT_EQ(pl.points.front(), Point(-5, 0));
    const size_t before = pl.size();
    pl.lengthen_end(0.5);  // truncates to nothing: no repeated point
    EXPECT_EQ(pl.size(), before);
}

TEST(PolylineTrim, SplitAtIndex)
{
    const Polyline pl{ { 0, 0 }, { 10, 0 }, { 20, 0 }, { 30, 0 } };
    Polyline       p1, p2;
    EXPECT_FALSE(pl.split_at_index(4, &p1, &p2));
    EXPECT_FALSE(Polyline().split_at_index(0, &p1, &p2));

    ASSERT_TRUE(pl.split_at_index(0, &p1, &p2));
    EXPECT_EQ(p1.points, (Points{ { 0, 0 } }));
    EXPECT_EQ(p2.points, pl.points);
    ASSERT_TRUE(pl.split_at_index(3, &p1, &p2));
    EXPECT_EQ(p1.points, pl.points);
    EXPECT_EQ(p2.points, (Points{ { 30, 0 } }));

    Polyline spans = pl;
    spans.fit_spans = { straight(0, 1), straight(1, 3) };
    ASSERT_TRUE(spans.split_at_index(2, &p1, &p2));
    EXPECT_EQ(p1.points, (Points{ { 0, 0 }, { 10, 0 }, { 20, 0 } }));
    EXPECT_EQ(p2.points, (Points{ { 20, 0 }, { 30, 0 } }));
    expect_spans_cover(p1);
    expect_spans_cover(p2);
    EXPECT_EQ(p1.fit_spans.size(), 2u);
    EXPECT_EQ(p2.fit_spans.size(), 1u);
}

TEST(PolylineTrim, SplitInsideArcKeepsBothArcs)
{
    const Polyline pl = line_then_half_circle();
    Polyline       p1, p2;
    ASSERT_TRUE(pl.split_at_index(3, &p1, &p2));  // at (0, R), inside the arc
    expect_spans_cover(p1);
    expect_spans_cover(p2);
    EXPECT_EQ(p1.fit_spans.back().kind, SpanKind::CounterClockwiseArc);
    EXPECT_EQ(p2.fit_spans.front().kind, SpanKind::CounterClockwiseArc);
    EXPECT_NEAR(p1.fit_spans.back().arc.sweep + p2.fit_spans.front().arc.sweep, std::numbers::pi, 1e-6);
}

TEST(PolylineTrim, SplitAtPoint)
{
    const Polyline pl{ { 0, 0 }, { 10, 0 }, { 20, 0 } };
    Polyline       p1, p2;

    Point on_vertex(10, 0);
    pl.split_at(on_vertex, &p1, &p2);
    EXPECT_EQ(p1.points, (Points{ { 0, 0 }, { 10, 0 } }));
    EXPECT_EQ(p2.points, (Points{ { 10, 0 }, { 20, 0 } }));

    // Off the polyline: both pieces meet at the point itself, not at its projection.
    Point off(15, 3);
    pl.split_at(off, &p1, &p2);
    EXPECT_EQ(off, Point(15, 3));
    EXPECT_EQ(p1.points, (Points{ { 0, 0 }, { 10, 0 }, { 15, 3 } }));
    EXPECT_EQ(p2.points, (Points{ { 15, 3 }, { 20, 0 } }));

    // Nearest to a vertex (beyond the end): split there and joined through the point.
    Point beyond(25, 1);
    pl.split_at(beyond, &p1, &p2);
    EXPECT_EQ(p1.points, (Points{ { 0, 0 }, { 10, 0 }, { 20, 0 }, { 25, 1 } }));
    EXPECT_EQ(p2.points, (Points{ { 25, 1 }, { 20, 0 } }));
}

TEST(PolylineTrim, SplitAtLength)
{
    const Polyline pl{ { 0, 0 }, { 10000, 0 }, { 10000, 10000 } };
    const double   eps = scaled_epsilon();
    Polyline       p1, p2;
    EXPECT_FALSE(pl.split_at_length(-1., &p1, &p2));
    EXPECT_FALSE(pl.split_at_length(20001., &p1, &p2));

    ASSERT_TRUE(pl.split_at_length(20000. - 0.5 * eps, &p1, &p2));
    EXPECT_EQ(p1.points, pl.points);
    EXPECT_EQ(p2.points, (Points{ { 10000, 10000 } }));

    ASSERT_TRUE(pl.split_at_length(0.5 * eps, &p1, &p2));
    EXPECT_EQ(p1.points, (Points{ { 0, 0 } }));

    ASSERT_TRUE(pl.split_at_length(10000., &p1, &p2));
    EXPECT_EQ(p1.points, (Points{ { 0, 0 }, { 10000, 0 } }));
    EXPECT_EQ(p2.points, (Points{ { 10000, 0 }, { 10000, 10000 } }));

    ASSERT_TRUE(pl.split_at_length(12500.7, &p1, &p2));
    EXPECT_EQ(p1.points, (Points{ { 0, 0 }, { 10000, 0 }, { 10000, 2500 } }));  // truncated
    EXPECT_EQ(p2.points, (Points{ { 10000, 2500 }, { 10000, 10000 } }));
}

TEST(PolylineTrim, EquallySpacedPoints)
{
    const Polyline pl{ { 0, 0 }, { 10, 0 } };
    EXPECT_EQ(pl.equally_spaced_points(3.), (Points{ { 0, 0 }, { 3, 0 }, { 6, 0 }, { 9, 0 } }));
    EXPECT_EQ(pl.equally_spaced_points(5.), (Points{ { 0, 0 }, { 5, 0 }, { 10, 0 } }));
    // Spacing carries over the corner.
    EXPECT_EQ((Polyline{ { 0, 0 }, { 4, 0 }, { 4, 10 } }).equally_spaced_points(6.), (Points{ { 0, 0 }, { 4, 2 }, { 4, 8 } }));
    // A spacing that is not positive gives the first point alone instead of looping for ever.
    EXPECT_EQ(pl.equally_spaced_points(0.), (Points{ { 0, 0 } }));
    EXPECT_EQ(pl.equally_spaced_points(-2.), (Points{ { 0, 0 } }));
    EXPECT_TRUE(Polyline().equally_spaced_points(1.).empty());
}

TEST(PolylineTrim, SplitByLength)
{
    const Polyline  pl{ { 0, 0 }, { 100000, 0 }, { 300000, 0 } };
    const Polylines thirds = pl.split_by_length(100000.);
    ASSERT_EQ(thirds.size(), 3u);  // no empty piece after an exact division
    for (const Polyline &piece : thirds) {
        EXPECT_EQ(piece.size(), 2u);
        EXPECT_NEAR(piece.length(), 100000., 1.);
    }
    EXPECT_EQ(thirds[0].points.back(), Point(100000, 0));

    const Polyline  diagonal{ { 0, 0 }, { 1000, 1000 } };
    const Polylines three = diagonal.split_by_length(diagonal.length() / 3.);
    ASSERT_EQ(three.size(), 3u);
    for (const Polyline &piece : three)
        EXPECT_NEAR(piece.length(), diagonal.length() / 3., 1.5);

    const Polylines shorter = pl.split_by_length(120000.);
    ASSERT_EQ(shorter.size(), 3u);
    EXPECT_EQ(shorter.back().points, (Points{ { 240000, 0 }, { 300000, 0 } }));

    // A length that is not positive cuts nothing.
    EXPECT_EQ(pl.split_by_length(0.).size(), 1u);
    // A bent polyline keeps its corner inside the piece that passes it.
    const Polylines bent = Polyline{ { 0, 0 }, { 10, 0 }, { 10, 10 } }.split_by_length(15.);
    ASSERT_EQ(bent.size(), 2u);
    EXPECT_EQ(bent[0].points, (Points{ { 0, 0 }, { 10, 0 }, { 10, 5 } }));
}
