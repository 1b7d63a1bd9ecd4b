// Greedy fitting of an open point list with straight and circular-arc spans,
// and the reduction of the points to those the spans need. The G-code writer
// turns the arc spans into G2/G3 moves.
#pragma once

#include "geometry/ArcSegment.hpp"

namespace Zintra {

// A candidate circle of the fitter.
struct ArcCircle
{
    // Rounded to whole units.
    Point  center;
    double radius = 0.;

    // The circle through three points; nothing for (nearly) collinear points or
    // a radius above max_radius.
    static std::optional<ArcCircle> through_points(const Point &p1, const Point &p2, const Point &p3, double max_radius);
    // The circle that fits the whole run within tolerance, if any.
    static std::optional<ArcCircle> fit_run(std::span<const Point> points, double max_radius, double tolerance);

    // True when an inner point or the centre's foot on a segment lies farther
    // than tolerance from the circle. A zero-length segment always exceeds it.
    bool exceeds_tolerance(std::span<const Point> points, double tolerance) const;
    // Like exceeds_tolerance (with the opposite result), also summing the
    // squared deviations into sum.
    bool squared_deviation(std::span<const Point> points, double tolerance, double *sum) const;
    // The arc of this circle from start over middle to end whose length is
    // within length_tolerance (relative) of expected_length.
    std::optional<FittedArc> make_arc(const Point &start, const Point &middle, const Point &end, double expected_length,
                                      double length_tolerance) const;
};

// The foot of center on the segment a-b when it falls strictly inside it; nothing
// for a zero-length segment.
std::optional<Point> interior_projection(const Point &a, const Point &b, const Point &center);

// Fills spans for the points (which stay unchanged).
void fit_arc_spans(const Points &points, FitSpans &spans, double tolerance);
// Fits spans, then drops the points each span no longer needs and re-indexes the spans.
void fit_arc_spans_and_simplify(Points &points, FitSpans &spans, double tolerance);

} // namespace Zintra
