#include "geometry/ArcFitting.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

namespace {

constexpr double pi = std::numbers::pi;

// Points every step radians on a circle, from angle `from`, rounded to units.
Points arc_points(const Point &center, double radius, double from, double step, size_t count)
{
    Points out;
    for (size_t i = 0; i < count; ++i) {
        const double a = from + double(i) * step;
        out.emplace_back(center.x + round_coord(radius * std::cos(a)), center.y + round_coord(radius * std::sin(a)));
    }
    return out;
}

// The span list covers the points contiguously and arcs end on their span's points.
void expect_consistent(const Points &points, const FitSpans &spans)
{
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans.front().first, 0u);
    EXPECT_EQ(spans.back().last, points.size() - 1);
    for (size_t k = 0; k < spans.size(); ++k) {
        if (k > 0) {
            EXPECT_EQ(spans[k].first, spans[k - 1].last);
        }
        if (spans[k].is_arc()) {
            EXPECT_EQ(spans[k].arc.start_point, points[spans[k].first]);
            EXPECT_EQ(spans[k].arc.end_point, points[spans[k].last]);
        }
    }
}

} // namespace

TEST(ArcCircle, ThroughPoints)
{
    const Point east(1000000, 0), north(0, 1000000), west(-1000000, 0);
    const auto  circle = ArcCircle::through_points(east, north, west, 1e9);
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->center, Point(0, 0));
    EXPECT_DOUBLE_EQ(circle->radius, 1000000.);
    // The radius limit itself is accepted, anything above is not.
    EXPECT_TRUE(ArcCircle::through_points(east, north, west, 1000000.));
    EXPECT_FALSE(ArcCircle::through_points(east, north, west, 999999.));
    // A triangle of twice the area 2e6 units^2 counts as collinear (limit 1e-4 / SF^2 = 1e8).
    EXPECT_FALSE(ArcCircle::through_points(Point(1000, 0), Point(0, 1000), Point(-1000, 0), 1e9));
    // Collinear (twice the triangle area within 1e-4 / SF^2 = 1e8): no circle.
    EXPECT_FALSE(ArcCircle::through_points(Point(0, 0), Point(5000, 0), Point(10000, 0), 1e12));
    EXPECT_FALSE(ArcCircle::through_points(Point(0, 0), Point(5000, 1), Point(10000, 0), 1e12));
    // Centre rounded halves away from zero: circle through (0,0), (1,1), (1,0) has centre (0.5, 0.5).
    const auto half = ArcCircle::through_points(Point(0, 0), Point(100001, 100001), Point(100001, 0), 1e12);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->center, Point(50001, 50001));
}

TEST(ArcCircle, InteriorProjection)
{
    EXPECT_EQ(interior_projection(Point(0, 0), Point(10, 0), Point(3, 7)), Point(3, 0));
    EXPECT_FALSE(interior_projection(Point(0, 0), Point(10, 0), Point(-1, 7)));  // before the start
    EXPECT_FALSE(interior_projection(Point(0, 0), Point(10, 0), Point(11, 7)));  // past the end
    EXPECT_FALSE(interior_projection(Point(0, 0), Point(1000000, 0), Point(2, 7)));  // t = 2e-6, too near the start
    // A zero-length segment has no foot (and no NaN is turned into a coordinate).
    EXPECT_FALSE(interior_projection(Point(5, 5), Point(5, 5), Point(0, 0)));
}

TEST(ArcCircle, ToleranceTests)
{
    const ArcCircle circle{ Point(0, 0), 1000000. };
    const Points    on    = arc_points(Point(0, 0), 1000000., 0., 0.1, 5);
    EXPECT_FALSE(circle.exceeds_tolerance(on, 10000.));
    double sum = -1.;
    EXPECT_TRUE(circle.squared_deviation(on, 10000., &sum));
    EXPECT_GT(sum, 0.);  // the chords' feet lie inside the circle
    // A point 2000 off the circle.
    Points off = on;
    off[2]     = Point(off[2].x * 998 / 1000, off[2].y * 998 / 1000);
    EXPECT_TRUE(circle.exceeds_tolerance(off, 1000.));
    EXPECT_FALSE(circle.squared_deviation(off, 1000., &sum));
    EXPECT_GE(sum, 1999. * 1999.);  // the failing term is included
    // Two equal consecutive points deviate beyond any tolerance.
    Points repeated = on;
    repeated.insert(repeated.begin() + 2, repeated[2]);
    EXPECT_TRUE(circle.exceeds_tolerance(repeated, 1e12));
    EXPECT_FALSE(circle.squared_deviation(repeated, 1e12, &sum));
    // A single point never exceeds.
    EXPECT_FALSE(circle.exceeds_tolerance(Points{ Point(5, 5) }, 0.));
}

TEST(ArcCircle, MakeArcPicksTurnAndChecksLength)
{
    const double    radius = 1000000.;
    const ArcCircle circle{ Point(0, 0), radius };
    const Point     east(1000000, 0), north(0, 1000000), west(-1000000, 0), south(0, -1000000);
    const Point     ne(707107, 707107);

    auto ccw = circle.make_arc(east, ne, north, radius * pi / 2., 0.05);
    ASSERT_TRUE(ccw);
    EXPECT_EQ(ccw->turn, ArcTurn::CounterClockwise);
    EXPECT_NEAR(ccw->sweep, pi / 2., 1e-12);

    // Middle point outside the short way: clockwise the long way round.
    auto cw = circle.make_arc(east, south, north, radius * 3. * pi / 2., 0.05);
    ASSERT_TRUE(cw);
    EXPECT_EQ(cw->turn, ArcTurn::Clockwise);
    EXPECT_NEAR(cw->sweep, -3. * pi / 2., 1e-12);

    // The path length matches only the other way round: the turn is reversed.
    auto flipped = circle.make_arc(east, ne, north, radius * 3. * pi / 2., 0.05);
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->turn, ArcTurn::Clockwise);
    EXPECT_NEAR(flipped->sweep, -3. * pi / 2., 1e-12);

    // Wrapping through angle 0.
    auto wrap = circle.make_arc(south, Point(999999, 1000), north, radius * pi, 0.05);
    ASSERT_TRUE(wrap);
    EXPECT_EQ(wrap->turn, ArcTurn::CounterClockwise);

    EXPECT_FALSE(circle.make_arc(east, ne, north, radius, 0.05));             // neither way matches
    EXPECT_FALSE(circle.make_arc(east, ne, east, radius, 0.05));              // start == end
    EXPECT_FALSE(circle.make_arc(east, ne, north, 0., 0.05));                 // no length to compare
    EXPECT_FALSE(circle.make_arc(east, west, Point(1000000, 50), 100., 0.05)); // sweep below 1e-4
}

TEST(FittedArc, RayCrosses)
{
    FittedArc arc(Point(0, 0), 1000., Point(1000, 0), Point(0, 1000), ArcTurn::CounterClockwise);
    EXPECT_TRUE(arc.ray_crosses(Vec2d(1., 0.), Line(Point(500, -500), Point(500, 500))));
    EXPECT_FALSE(arc.ray_crosses(Vec2d(1., 0.), Line(Point(-500, -500), Point(-500, 500))));  // behind the centre
    EXPECT_FALSE(arc.ray_crosses(Vec2d(1., 0.), Line(Point(500, 10), Point(500, 500))));      // misses the segment
    EXPECT_FALSE(arc.ray_crosses(Vec2d(1., 0.), Line(Point(0, 5), Point(100000, 5))));        // parallel
}

TEST(ArcFitting, FewerThanThreePointsGiveOneStraightSpan)
{
    for (const Points &pts : { Points{ Point(0, 0) }, Points{ Point(0, 0), Point(10, 10) } }) {
        FitSpans spans;
        fit_arc_spans(pts, spans, 10000.);
        ASSERT_EQ(spans.size(), 1u);
        EXPECT_EQ(spans[0].kind, SpanKind::Straight);
        EXPECT_EQ(spans[0].last, pts.size() - 1);
        Points simplified = pts;
        fit_arc_spans_and_simplify(simplified, spans, 10000.);
        EXPECT_EQ(simplified, pts);
    }
    FitSpans spans{ FitSpan{} };
    Points   none;
    fit_arc_spans_and_simplify(none, spans, 10000.);
    EXPECT_TRUE(spans.empty());
}

TEST(ArcFitting, HalfCircleBecomesOneArc)
{
    const Points pts = arc_points(Point(0, 0), 10000000., 0., 0.05, 63);
    FitSpans     spans;
    fit_arc_spans(pts, spans, 10000.);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].kind, SpanKind::CounterClockwiseArc);
    EXPECT_EQ(spans[0].first, 0u);
    EXPECT_EQ(spans[0].last, 62u);
    expect_consistent(pts, spans);

    // Every chord over two steps is 0.0125 mm off the circle: no point can go.
    Points simplified = pts;
    fit_arc_spans_and_simplify(simplified, spans, 10000.);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(simplified, pts);
    expect_consistent(simplified, spans);

    // Finer steps: the arc span keeps only the points Douglas-Peucker needs.
    Points fine = arc_points(Point(0, 0), 10000000., 0., 0.01, 300);
    fit_arc_spans_and_simplify(fine, spans, 10000.);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].kind, SpanKind::CounterClockwiseArc);
    EXPECT_LT(fine.size(), 150u);
    EXPECT_EQ(fine.front(), Point(10000000, 0));
    expect_consistent(fine, spans);

    // Clockwise when run the other way.
    Points reversed(pts.rbegin(), pts.rend());
    fit_arc_spans(reversed, spans, 10000.);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].kind, SpanKind::ClockwiseArc);
}

TEST(ArcFitting, TinyToleranceOnlySimplifies)
{
    Points pts = arc_points(Point(0, 0), 10000000., 0., 0.05, 20);
    pts.insert(pts.begin() + 1, Point((pts[0].x + pts[1].x) / 2, (pts[0].y + pts[1].y) / 2));
    FitSpans spans;
    fit_arc_spans_and_simplify(pts, spans, 100.);  // 1e-4 mm
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].kind, SpanKind::Straight);
    EXPECT_EQ(spans[0].last, pts.size() - 1);
    EXPECT_EQ(pts.size(), 20u);  // the midpoint lay on its chord
}

TEST(ArcFitting, HugeRadiusStaysStraight)
{
    // Radius 3000 mm: too large for an arc.
    const Points pts = arc_points(Point(0, -3000000000LL), 3000000000., pi / 2., 0.001, 10);
    FitSpans     spans;
    fit_arc_spans(pts, spans, 100000.);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].kind, SpanKind::Straight);
}

TEST(ArcFitting, StraightRunThenArc)
{
    Points pts;
    for (int i = 0; i < 5; ++i)
        pts.emplace_back(-10000000 + i * 2000000, 10000000);
    // Continue tangentially into a clockwise quarter circle around (0, 0).
    const Points arc = arc_points(Point(0, 0), 10000000., pi / 2. - 0.05, -0.05, 30);
    pts.insert(pts.end(), arc.begin(), arc.end());
    FitSpans spans;
    fit_arc_spans(pts, spans, 10000.);
    expect_consistent(pts, spans);
    ASSERT_GE(spans.size(), 2u);
    EXPECT_EQ(spans[0].kind, SpanKind::Straight);
    EXPECT_EQ(spans.back().kind, SpanKind::ClockwiseArc);
    for (size_t k = 1; k < spans.size(); ++k)
        EXPECT_TRUE(spans[k].is_arc());
    EXPECT_LE(spans[0].last, 5u);

    // Simplifying drops the collinear points of the straight run and re-indexes the arcs behind it.
    const size_t before = pts.size();
    fit_arc_spans_and_simplify(pts, spans, 10000.);
    expect_consistent(pts, spans);
    EXPECT_EQ(spans[0].kind, SpanKind::Straight);
    EXPECT_EQ(spans[0].last, 1u);
    EXPECT_LT(pts.size(), before);
}

TEST(ArcFitting, RepeatedPointIsNeverInsideAnArc)
{
    Points pts = arc_points(Point(0, 0), 10000000., 0., 0.05, 20);
    pts.insert(pts.begin() + 10, pts[10]);
    FitSpans spans;
    fit_arc_spans(pts, spans, 10000.);
    expect_consistent(pts, spans);
    for (const FitSpan &span : spans)
        if (span.is_arc()) {
            EXPECT_TRUE(span.last <= 10 || span.first >= 11) << span.first << "-" << span.last;
        }
}

TEST(ArcFitting, ZigZagStaysStraight)
{
    Points pts;
    for (int i = 0; i < 12; ++i)
        pts.emplace_back(i * 1000000, (i % 2) * 1000000);
    FitSpans spans;
    fit_arc_spans(pts, spans, 10000.);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].kind, SpanKind::Straight);
    EXPECT_EQ(spans[0].last, 11u);
}
