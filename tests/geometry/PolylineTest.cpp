#include "geometry/Polyline.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

namespace {

FitSpan straight(uint64_t first, uint64_t last) { return FitSpan{ first, last, SpanKind::Straight, {} }; }

// A counter-clockwise arc span over the given points of a polyline.
FitSpan ccw_arc(const Polyline &pl, uint64_t first, uint64_t last, const Point &center)
{
    const FittedArc arc(center, std::sqrt(distance_squared(center, pl.points[first])), pl.points[first], pl.points[last],
                        ArcTurn::CounterClockwise);
    return FitSpan{ first, last, SpanKind::CounterClockwiseArc, arc };
}

std::vector<std::pair<uint64_t, uint64_t>> ranges(const FitSpans &spans)
{
    std::vector<std::pair<uint64_t, uint64_t>> out;
    for (const FitSpan &s : spans)
        out.emplace_back(s.first, s.last);
    return out;
}

using Ranges = std::vector<std::pair<uint64_t, uint64_t>>;

} // namespace

TEST(Polyline, LinesAndLastPoint)
{
    const Polyline pl{ { 0, 0 }, { 10, 0 }, { 10, 10 } };
    EXPECT_EQ(pl.lines().size(), 2u);
    EXPECT_EQ(pl.last_point(), Point(10, 10));
    EXPECT_EQ(pl.length(), 20.);
    EXPECT_TRUE(Polyline{ Point(1, 1) }.lines().empty());
}

TEST(Polyline, MoveTakesPointsAndSpans)
{
    Polyline src{ { 0, 0 }, { 10, 0 } };
    src.reset_to_straight();
    const Polyline dst(std::move(src));
    EXPECT_EQ(dst.size(), 2u);
    EXPECT_EQ(dst.fit_spans.size(), 1u);
}

TEST(Polyline, AppendPointExtendsSpans)
{
    Polyline pl{ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } };
    pl.fit_spans = { straight(0, 3) };
    const Polyline before = pl;
    pl.append(Point(3, 0));  // repeats the last point
    EXPECT_EQ(pl.points, before.points);
    EXPECT_EQ(pl.fit_spans, before.fit_spans);
    pl.append(Point(4, 0));
    EXPECT_EQ(ranges(pl.fit_spans), (Ranges{ { 0, 4 } }));

    Polyline arc{ { 10, 0 }, { 7, 7 }, { 0, 10 }, { -7, 7 } };
    arc.fit_spans = { FitSpan{ 0, 3, SpanKind::ClockwiseArc, {} } };
    arc.append(Point(-10, 0));
    EXPECT_EQ(ranges(arc.fit_spans), (Ranges{ { 0, 3 }, { 3, 4 } }));
    EXPECT_EQ(arc.fit_spans[1].kind, SpanKind::Straight);

    Polyline bare{ { 0, 0 } };
    bare.append(Point(1, 1));
    EXPECT_TRUE(bare.fit_spans.empty());
}

TEST(Polyline, AppendRangeSkipsARepeatedJoint)
{
    Polyline     pl{ { 0, 0 }, { 1, 0 } };
    pl.fit_spans = { straight(0, 1) };
    const Points range{ { 1, 0 }, { 2, 0 }, { 3, 1 } };
    pl.append_range(range.begin(), range.end());
    EXPECT_EQ(pl.points, (Points{ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 1 } }));
    EXPECT_EQ(ranges(pl.fit_spans), (Ranges{ { 0, 3 } }));

    // Into an empty polyline the first point is kept; an empty range changes nothing.
    Polyline fresh;
    fresh.append_range(range.begin(), range.end());
    EXPECT_EQ(fresh.points, range);
    fresh.append_range(range.end(), range.end());
    EXPECT_EQ(fresh.points, range);
}

TEST(Polyline, PrependPoint)
{
    Polyline one{ Point(5, 5) };
    one.fit_spans = { straight(0, 0) };
    one.prepend(Point(1, 1));
    EXPECT_EQ(one.points, (Points{ { 1, 1 }, { 5, 5 } }));
    EXPECT_TRUE(one.fit_spans.empty());

    Polyline pl{ { 0, 0 }, { 1, 0 }, { 2, 0 } };
    pl.fit_spans = { straight(0, 2) };
    pl.prepend(Point(0, 0));  // repeats the first point
    EXPECT_EQ(pl.size(), 3u);
    pl.prepend(Point(-1, 0));
    EXPECT_EQ(pl.points.front(), Point(-1, 0));
    EXPECT_EQ(ranges(pl.fit_spans), (Ranges{ { 0, 3 } }));
}

TEST(Polyline, AppendPolyline)
{
    const Point X(-5, 0), A(0, 0), B(5, 0), C(10, 0);
    Polyline    src{ A, B, C };
    src.fit_spans = { straight(0, 2) };

    Polyline dst{ X, A };
    dst.append(src);
    EXPECT_EQ(dst.points, (Points{ X, A, B, C }));
    EXPECT_EQ(ranges(dst.fit_spans), (Ranges{ { 0, 1 }, { 1, 3 } }));

    // Into an empty polyline: a copy with its spans.
    Polyline empty;
    empty.append(src);
    EXPECT_EQ(empty.points, src.points);
    EXPECT_EQ(empty.fit_spans, src.fit_spans);

    // A source without spans behind one with spans: the joint point extends the
    // straight span, the rest gets a straight span of its own.
    Polyline with_spans{ X, A };
    with_spans.fit_spans = { straight(0, 1) };
    with_spans.append(Polyline{ B, C });
    EXPECT_EQ(with_spans.points, (Points{ X, A, B, C }));
    EXPECT_EQ(ranges(with_spans.fit_spans), (Ranges{ { 0, 2 }, { 2, 3 } }));

    // Fewer than two source points: nothing.
    Polyline unchanged{ X, A };
    unchanged.append(Polyline{ B });
    EXPECT_EQ(unchanged.size(), 2u);

    // Moving leaves the source empty.
    Polyline moved_into{ X, A };
    moved_into.append(std::move(src));
    EXPECT_EQ(moved_into.size(), 4u);
    EXPECT_TRUE(src.empty());
    EXPECT_TRUE(src.fit_spans.empty());
}

TEST(Polyline, ReverseFlipsSpansAndArcs)
{
    Polyline pl{ { -20, 0 }, { -10, 0 }, { 10, 0 }, { 0, 10 }, { -10, 0 } };
    pl.fit_spans = { straight(0, 2), ccw_arc(pl, 2, 4, Point(0, 0)) };
    ASSERT_TRUE(pl.fit_spans[1].arc.valid);
    pl.reverse();
    EXPECT_EQ(pl.points.front(), Point(-10, 0));
    EXPECT_EQ(ranges(pl.fit_spans), (Ranges{ { 0, 2 }, { 2, 4 } }));
    EXPECT_EQ(pl.fit_spans[0].kind, SpanKind::ClockwiseArc);
    EXPECT_EQ(pl.fit_spans[0].arc.start_point, Point(-10, 0));
    EXPECT_EQ(pl.fit_spans[0].arc.end_point, Point(10, 0));
    EXPECT_EQ(pl.fit_spans[1].kind, SpanKind::Straight);
}

TEST(Polyline, SimplifyAndFitting)
{
    Polyline pl{ { 0, 0 }, { 5, 0 }, { 10, 0 } };
    pl.reset_to_straight();
    pl.simplify(0.);
    EXPECT_EQ(pl.points, (Points{ { 0, 0 }, { 10, 0 } }));
    EXPECT_TRUE(pl.fit_spans.empty());

    Polyline arc;
    for (int i = 0; i < 40; ++i) {
        const double a = 0.01 * i;
        arc.points.emplace_back(round_coord(1e7 * std::cos(a)), round_coord(1e7 * std::sin(a)));
    }
    arc.simplify_by_fitting_arc(10000.);
    ASSERT_EQ(arc.fit_spans.size(), 1u);
    EXPECT_EQ(arc.fit_spans[0].kind, SpanKind::CounterClockwiseArc);
    EXPECT_EQ(arc.fit_spans[0].last, arc.size() - 1);
}

TEST(Polyline, RemoveRepeatedPointsReindexesSpans)
{
    Polyline pl{ { 0, 0 }, { 0, 0 }, { 5, 0 }, { 10, 0 }, { 10, 0 }, { 10, 5 } };
    pl.fit_spans = { straight(0, 3), FitSpan{ 3, 5, SpanKind::ClockwiseArc, {} } };
    EXPECT_TRUE(pl.remove_repeated_points());
    EXPECT_EQ(pl.points, (Points{ { 0, 0 }, { 5, 0 }, { 10, 0 }, { 10, 5 } }));
    EXPECT_EQ(ranges(pl.fit_spans), (Ranges{ { 0, 2 }, { 2, 3 } }));
    EXPECT_FALSE(pl.remove_repeated_points());

    // A span left without a segment goes.
    Polyline collapsed{ { 0, 0 }, { 0, 0 }, { 5, 0 } };
    collapsed.fit_spans = { straight(0, 1), FitSpan{ 1, 2, SpanKind::ClockwiseArc, {} } };
    collapsed.remove_repeated_points();
    EXPECT_EQ(ranges(collapsed.fit_spans), (Ranges{ { 0, 1 } }));
}

TEST(Polyline, Queries)
{
    EXPECT_TRUE((Polyline{ { 0, 0 }, { 10, 0 }, { 20, 0 }, { 10, 0 } }).is_straight());  // folding back is parallel
    EXPECT_FALSE((Polyline{ { 0, 0 }, { 10, 1000 }, { 20, 0 } }).is_straight());
    EXPECT_TRUE(Polyline{ Point(3, 3) }.is_straight());
    EXPECT_EQ((Polyline{ { 5, 0 }, { -1, 3 }, { -1, 7 } }).leftmost_point(), Point(-1, 3));

    const auto [index, foot] = nearest_foot_point(Points{ { 0, 0 }, { 10, 0 }, { 10, 10 } }, Point(12, 5));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(foot, Point(10, 5));
    EXPECT_EQ(nearest_foot_point(Points{ { 1, 1 } }, Point(0, 0)), std::make_pair(-1, Point(0, 0)));
}

TEST(Polyline, ListCleanup)
{
    Polylines list{ Polyline{ { 0, 0 }, { 0, 0 } }, Polyline{ Point(1, 1) }, Polyline{ { 0, 0 }, { 5, 5 } } };
    EXPECT_TRUE(remove_repeated_points(list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].points, (Points{ { 0, 0 }, { 5, 5 } }));

    // Dropping an already degenerate polyline is not a removed point.
    Polylines degenerate{ Polyline{ Point(1, 1) }, Polyline{ { 0, 0 }, { 5, 5 } } };
    EXPECT_FALSE(remove_repeated_points(degenerate));
    EXPECT_EQ(degenerate.size(), 1u);

    Polylines short_ones{ Polyline{ Point(1, 1) }, Polyline{}, Polyline{ { 0, 0 }, { 5, 5 } } };
    EXPECT_TRUE(remove_degenerate_polylines(short_ones));
    EXPECT_EQ(short_ones.size(), 1u);
    EXPECT_FALSE(remove_degenerate_polylines(short_ones));
}

TEST(PolylineCollection, LeftmostPoint)
{
    PolylineCollection collection;
    try {
        collection.leftmost_point();
        FAIL() << "expected a throw";
    } catch (const InvalidArgument &e) {
        EXPECT_STREQ(e.what(), "leftmost_point() called on empty PolylineCollection");
    }
    collection.polylines = { Polyline{ { 3, 0 }, { -2, 1 } }, Polyline{ { -2, 5 } }, Polyline{ { 0, 0 } } };
    EXPECT_EQ(collection.leftmost_point(), Point(-2, 1));  // the earlier polyline wins a tie
}

TEST(ThickPolyline, ThickLinesAndStartAtIndex)
{
    const Point A(0, 0), B(10, 0), C(10, 10), D(0, 10);
    ThickPolyline loop{ A, B, C, D, A };
    loop.widths = { 1, 2, 3, 4, 5, 6, 7, 1 };

    const ThickLines lines = loop.thicklines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].a, B);
    EXPECT_EQ(lines[1].b, C);
    EXPECT_EQ(lines[1].a_width, 3.);
    EXPECT_EQ(lines[1].b_width, 4.);

    ThickPolyline rotated = loop;
    rotated.start_at_index(2);
    EXPECT_EQ(rotated.points, (Points{ C, D, A, B, C }));
    EXPECT_EQ(rotated.widths, (std::vector<double>{ 5, 6, 7, 1, 1, 2, 3, 4 }));

    for (int index : { 0, 4, 5, -1 }) {
        ThickPolyline same = loop;
        same.start_at_index(index);
        EXPECT_EQ(same.points, loop.points) << index;
    }
    ThickPolyline unequal_ends = loop;
    unequal_ends.widths.back() = 9;
    unequal_ends.start_at_index(2);
    EXPECT_EQ(unequal_ends.points, loop.points);
    ThickPolyline open{ A, B, C };
    open.widths = { 1, 2, 3, 1 };
    open.start_at_index(1);
    EXPECT_EQ(open.points, (Points{ A, B, C }));
}
