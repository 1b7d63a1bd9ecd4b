// Open paths with their arc-fitting spans, variable-width paths, and plain
// lists of paths. Every operation that changes the points keeps the spans
// consistent: contiguous from point 0 to the last point, or empty.
#pragma once

#include "geometry/ArcSegment.hpp"
#include "geometry/MultiPoint.hpp"

#include <initializer_list>
#include <utility>

namespace Zintra {

class Polyline;
using Polylines = std::vector<Polyline>;

class Polyline : public MultiPoint
{
public:
    FitSpans fit_spans;

    Polyline() = default;
    explicit Polyline(const Points &points) : MultiPoint(points) {}
    explicit Polyline(Points &&points) : MultiPoint(std::move(points)) {}
    Polyline(std::initializer_list<Point> points) : MultiPoint(Points(points)) {}

    const Point &last_point() const override { return points.back(); }
    Lines        lines() const override;

    // Adds p at the end unless it repeats the last point; the spans follow.
    void append(const Point &p);
    // Adds p at the start unless it repeats the first point.
    void prepend(const Point &p);
    // Joins src at the end, dropping its first point when it repeats the last one.
    void append(const Polyline &src);
    // As above; src is left empty.
    void append(Polyline &&src);
    // Adds the points of [first, last), skipping the first when it repeats the
    // last point; the spans are extended to the new end.
    void append_range(Points::const_iterator first, Points::const_iterator last);
    // Extends the spans to cover points added directly at the end.
    void extend_fitting_to_end();
    // Reverses the points and the spans, each arc running the other way.
    void reverse();
    // Douglas-Peucker on the points; the spans are dropped.
    void simplify(double tolerance);
    // Replaces points and spans with an arc fit at this tolerance.
    void simplify_by_fitting_arc(double tolerance);
    // One straight span over all points; the polyline must not be empty.
    void reset_to_straight();
    // Drops points equal to their predecessor, re-indexing the spans.
    bool remove_repeated_points();

    // Every segment parallel to the line from the first to the last point.
    bool is_straight() const;
    // The first point with the smallest x; the polyline must not be empty.
    const Point &leftmost_point() const;

    // Removes distance of length from the end (or start); removing the whole
    // length or more leaves one point or none.
    void trim_end(double distance);
    void trim_start(double distance);
    // Extends the end (or start) segment by distance; needs two points.
    void lengthen_end(double distance);
    void lengthen_start(double distance);

    // Splits into p1 (points 0..index) and p2 (index..n-1); false for an index past the end.
    bool split_at_index(size_t index, Polyline *p1, Polyline *p2) const;
    // Splits where the polyline passes nearest to point; the pieces meet at point itself.
    void split_at(Point &point, Polyline *p1, Polyline *p2) const;
    // Splits at a path distance from the start; false when length is negative or too long.
    bool split_at_length(double length, Polyline *p1, Polyline *p2) const;

    // The first point and a point every distance along the path; the first
    // point alone for a distance that is not positive.
    Points equally_spaced_points(double distance) const;
    // Consecutive pieces of the given length along the path, the last one shorter.
    // Straight polylines give two-point pieces; other polylines keep their
    // vertices inside each piece. A length that is not positive cuts nothing.
    Polylines split_by_length(double length) const;

private:
    // Span extension after points were added at the end.
    void extend_spans_to(uint64_t last);
    // Splits inside segment k at point, which joins both pieces.
    void split_in_segment(size_t k, const Point &point, Polyline *p1, Polyline *p2) const;
    // Splits at an existing point k and joins both pieces with point.
    void split_at_vertex_joining(size_t k, const Point &point, Polyline *p1, Polyline *p2) const;
};

// Index of the segment start nearest to p and p's foot on that segment;
// (-1, (0, 0)) for fewer than two points.
std::pair<int, Point> nearest_foot_point(const Points &pts, const Point &p);

// Removes polylines of fewer than two points; true when one was removed.
bool remove_degenerate_polylines(Polylines &polylines);
// Removes repeated points from every polyline, then the polylines left with
// fewer than two points; true when a point was removed.
bool remove_repeated_points(Polylines &polylines);

// A segment with the full extrusion width at each end.
class ThickLine : public Line
{
public:
    double a_width = 0.;
    double b_width = 0.;

    ThickLine() = default;
    ThickLine(const Point &a, const Point &b, double a_width, double b_width) : Line(a, b), a_width(a_width), b_width(b_width) {}
};
using ThickLines = std::vector<ThickLine>;

// A polyline with a width at both ends of every segment: widths[2i] and
// widths[2i + 1] belong to segment i.
class ThickPolyline : public Polyline
{
public:
    std::vector<double> widths;
    // Whether the first and the last point are free ends.
    std::pair<bool, bool> endpoints{ false, false };

    using Polyline::Polyline;

    ThickLines thicklines() const;
    // Reverses the points, the widths and the end flags.
    void reverse();
    // Makes a closed thick polyline (first point repeated last, equal end
    // widths) start at point index; otherwise nothing changes.
    void start_at_index(int index);
};
using ThickPolylines = std::vector<ThickPolyline>;

class PolylineCollection
{
public:
    Polylines polylines;

    // The first point with the smallest x over all polylines; throws on an empty collection.
    Point leftmost_point() const;
};

} // namespace Zintra
