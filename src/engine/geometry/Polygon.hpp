// Closed outlines: measures, orientation, point queries, intersections with a
// segment, conversions to open paths, and in-place clean-up. A polygon closes
// from its last point back to its first; contours run counter-clockwise, holes
// clockwise.
#pragma once

#include "geometry/MultiPoint.hpp"
#include "geometry/Polyline.hpp"

#include <initializer_list>

namespace Zintra {

class Polygon;
using Polygons = std::vector<Polygon>;

class Polygon : public MultiPoint
{
public:
    Polygon() = default;
    explicit Polygon(const Points &points) : MultiPoint(points) {}
    explicit Polygon(Points &&points) : MultiPoint(std::move(points)) {}
    Polygon(std::initializer_list<Point> points) : MultiPoint(Points(points)) {}
    // From points in millimetres, truncated to units.
    explicit Polygon(const Pointfs &points_mm);

    // A circle of the given radius whose chords stay within max_deviation of it
    // (both in units), starting on the positive x axis, counter-clockwise.
    // Throws InvalidArgument unless 0 < max_deviation <= 2 * radius.
    static Polygon circle(double radius, double max_deviation);
    // A regular polygon of point_count corners on the circle of the given radius.
    static Polygon regular(double radius, size_t point_count);

    // A polygon ends where it starts.
    const Point &last_point() const override { return points.front(); }
    // n segments including the closing one; none for fewer than three points.
    Lines lines() const override;

    // Signed area, positive counter-clockwise; 0 for fewer than three points.
    double        area() const { return area(points); }
    static double area(const Points &points);
    // Perimeter including the closing segment; twice the side for two points.
    double length() const;
    // Area centroid, rounded; the mean of the points when the area is zero.
    Point centroid() const;

    // A zero-area outline counts as counter-clockwise.
    bool is_counter_clockwise() const;
    bool is_clockwise() const { return !is_counter_clockwise(); }
    // Reverse the points when needed; true when they were reversed.
    bool make_counter_clockwise();
    bool make_clockwise();
    // No vertex turns right; straight vertices are allowed.
    bool is_convex() const;
    // Vertices turning left (right) by more than angle, starting with the last vertex.
    Points convex_points(double angle) const;
    Points concave_points(double angle) const;

    // Strictly inside: true; on the outline: border_result; outside: false.
    bool contains(const Point &p, bool border_result) const;
    // The nearest vertex or foot on an edge (foot rounded halves up); q for an empty polygon.
    Point nearest_outline_point(const Point &q) const;

    // The crossing nearest to line.a, starting with the closing edge.
    bool intersection(const Line &line, Point *intersection) const;
    // The crossing of the first edge that meets line, the closing edge taken first.
    bool first_intersection(const Line &line, Point *intersection) const;
    bool intersections(const Line &line, Points *intersections) const;

    // Same points in the same cyclic order, from any start point.
    bool operator==(const Polygon &other) const;
    // Some outline of others runs inside this polygon, or some polygon of
    // others contains this polygon's first point (outline included).
    bool overlaps(const Polygons &others) const;

    // An open path of n + 1 points from point index round to itself.
    Polyline open_at_point_index(int index) const;
    // The same at the first point equal to point; throws InvalidArgument when there is none.
    Polyline split_at_vertex(const Point &point) const;
    // Each point taken at z = 0 through t, rounded; z is dropped.
    Polygon transformed(const Transform3d &t) const;
    // Appends the fan triangles from the first point that have positive area.
    void triangulate_convex(Polygons *triangles) const;

    // Clean-up in place.
    // Drops repeated points, also a last point equal to the first; true when shorter.
    bool remove_repeated_points();
    // Drops duplicate points and vertices where the outline turns back on itself.
    bool remove_spikes();
    // Drops points within 1e-4 mm of the straight path between their neighbours.
    void remove_collinear_points();
    // Douglas-Peucker over the closed outline; the first point always stays.
    void simplify(double tolerance);
    // The outline simplified as above, then made strictly simple, collinear
    // points dropped; the polygon itself is unchanged.
    Polygons simplified(double tolerance) const;
    // Inserts points so that no edge is longer than distance. lengths, when
    // given, must be cumulative_lengths() of this polygon and is kept in step.
    // A distance that is not positive changes nothing.
    void split_long_edges(float distance, std::vector<float> *lengths = nullptr);
    // 0, then the running edge lengths, the closing edge last (n + 1 values).
    std::vector<float> cumulative_lengths() const;
};

// One closed polyline per polygon: its points and the first point again.
Polylines polygons_to_polylines(const Polygons &polygons);
// Some non-empty polygon of a overlaps b.
bool overlaps(const Polygons &a, const Polygons &b);
// Even-odd containment over the list; a point on any outline gives border_result.
bool contains(const Polygons &polygons, const Point &p, bool border_result);
// Equal points anywhere in the list.
bool has_duplicate_points(const Polygons &polygons);
// Moves the source polygons onto the end of dst; src is left empty.
void append_polygons(Polygons &dst, Polygons &&src);

} // namespace Zintra
