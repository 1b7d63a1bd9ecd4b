// The joining of separate infill lines into longer paths along the island's
// boundary: the boundary with the line ends inserted, the stretches of it
// that other lines pass close to, and the joins and anchors built from it.
#pragma once

#include "fill/FillBase.hpp"

#include <limits>
#include <vector>

namespace Zintra {

struct LineEndPoint
{
    static constexpr size_t none = std::numeric_limits<size_t>::max();

    // The boundary polygon and the index of the end's point in its point list; none when off the boundary.
    size_t contour = none;
    size_t point   = none;
    // Arc length of the point along its polygon.
    double        position = 0.;
    LineEndPoint *prev     = nullptr;
    LineEndPoint *next     = nullptr;
    // Boundary length free of other lines towards prev and towards next.
    double free_before    = std::numeric_limits<double>::max();
    double free_after     = std::numeric_limits<double>::max();
    bool   consumed       = false;
    bool   trimmed_before = false;
    bool   trimmed_after  = false;

    bool on_boundary() const { return contour != none; }
};

struct BoundaryGraph
{
    // Per boundary polygon: its points with the line ends on it inserted.
    std::vector<Points> boundary;
    // Per polygon: the arc length at each point, then the perimeter.
    std::vector<std::vector<double>> boundary_params;
    // Two per line: 2i its first point, 2i + 1 its last.
    std::vector<LineEndPoint> end_points;

    static BoundaryGraph build(const Polylines &lines, const std::vector<const Polygon *> &polygons,
                               const BoundingBox &box, double spacing);
    // Takes the boundary stretches within radius of a line, away from its own ends by reach.
    void mark_near_lines(const Polylines &lines, const BoundingBox &box, double reach, double radius);

    double perimeter(size_t contour) const { return boundary_params[contour].back(); }
    // The forward distance along the polygon from position a to position b.
    double forward_distance(size_t contour, double a, double b) const
    {
        const double d = b - a;
        return d < 0. ? d + perimeter(contour) : d;
    }
    const Point &point_of(const LineEndPoint &end) const { return boundary[end.contour][end.point]; }
    size_t line_of(const LineEndPoint &end) const { return size_t(&end - end_points.data()) / 2; }
};

// The boundary points from index `from` (excluded) to `to` (included), wrapping.
void take_boundary_forward(Points &out, const Points &boundary, size_t from, size_t to);
void take_boundary_backward(Points &out, const Points &boundary, size_t from, size_t to);
// Walks `length` along the boundary from index `from`, stopping at index
// `stop`; the last point is interpolated. Returns the length covered.
double take_boundary_forward_limited(Points &out, const Points &boundary, const std::vector<double> &params,
                                     size_t from, size_t stop, double length);
double take_boundary_backward_limited(Points &out, const Points &boundary, const std::vector<double> &params,
                                      size_t from, size_t stop, double length);

// The part (distances from a) of segment a-b inside the capsule of radius r
// around segment p-q; false when they do not meet.
bool segment_in_capsule(const Point &a, const Point &b, const Point &p, const Point &q, double r, double &d0, double &d1);

} // namespace Zintra
