// An island of a layer: a counter-clockwise contour with clockwise holes.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/Polygon.hpp"

namespace Zintra {

class ExPolygon
{
public:
    Polygon  contour;
    Polygons holes;

    ExPolygon() = default;
    explicit ExPolygon(const Polygon &contour) : contour(contour) {}
    ExPolygon(const Polygon &contour, const Polygons &holes) : contour(contour), holes(holes) {}

    // Signed area: the contour's plus the (negative) areas of the holes.
    double area() const;
    // Inside the contour and in no hole. border_result decides for a point on the
    // contour; a point on a hole's border counts as inside exactly when border_result is set.
    bool contains(const Point &p, bool border_result) const;
    // The contour's segments, then those of every hole.
    Lines lines() const;
    // Nothing of the segment or polyline lies outside.
    bool contains(const Line &line) const;
    bool contains(const Polyline &polyline) const;
    // Some outline passes strictly closer than eps.
    bool on_boundary(const Point &p, double eps) const;
    // Some outline of other runs inside this island, or other contains this
    // contour's first point (border included). Only this direction is tested.
    bool overlaps(const ExPolygon &other) const;
    // The contour, then each hole, as closed polylines (first point repeated last).
    Polylines to_polylines() const;

    // Contour and holes simplified in place as closed rings.
    void douglas_peucker(double tolerance);
    // Contour and holes simplified as closed rings, then made strictly simple together.
    Polygons simplify_p(double tolerance) const;
    void simplify_p(double tolerance, Polygons &out) const;
    // simplify_p united into islands under the non-zero rule.
    std::vector<ExPolygon> simplify(double tolerance) const;
    void simplify(double tolerance, std::vector<ExPolygon> &out) const;
    // Removes the contour's spikes; only when there were none, the holes'
    // spikes and the holes left degenerate. True when something changed.
    bool remove_sticks();

    // Pieces of the island between the vertical lines through each vertex,
    // with the island first turned so that angle points along y.
    Polygons vertical_trapezoids(double angle) const;
    // Pieces of the island in vertical strips spacing apart, half a spacing
    // between neighbours; nothing for a spacing that is not positive.
    Polygons spaced_trapezoids(coord_t spacing) const;

    // About the origin (or center), rounded to units.
    void rotate(double angle);
    void rotate(double angle, const Point &center);
    // Coordinates multiplied and truncated toward zero.
    void scale(double factor);
    void scale(double factor_x, double factor_y);
    void translate(const Point &vector);

    // The centre lines of the parts between min_width and max_width wide,
    // free ends extended to the outline, short free branches dropped and the
    // remaining pieces that meet joined.
    void medial_axis(double min_width, double max_width, ThickPolylines &out) const;
    void medial_axis(double min_width, double max_width, Polylines &out) const;
};

using ExPolygons = std::vector<ExPolygon>;

// The segments of every island in order, contour first, then its holes.
Lines to_lines(const ExPolygons &expolygons);
// The contour followed by the holes, in order, for each island.
Polygons to_polygons(const ExPolygon &expolygon);
Polygons to_polygons(const ExPolygons &expolygons);
// Points of the contour and all holes together.
size_t count_points(const ExPolygon &expolygon);
// Every island's contour points, then its holes' points, island after island.
Points collect_points(const ExPolygons &expolygons);
// The box of the contour's points.
BoundingBox get_bounding_box(const ExPolygon &expolygon);
// The merged boxes of the islands with non-empty contours; undefined for an empty list.
BoundingBox get_bounding_box(const ExPolygons &expolygons);
// Whether some island contains the point, borders of contours and holes counting as inside.
bool contains(const ExPolygons &expolygons, const Point &p);
// The merged boxes of the contours rotated by angle; undefined for an empty list.
BoundingBox get_bounding_box_rotated(const ExPolygons &expolygons, double angle);
// Moves the islands of src to the end of dst; src is left empty.
void append(ExPolygons &dst, ExPolygons &&src);
// Keeps only the island whose contour has the largest signed area (the first of equals).
void keep_largest_contour_only(ExPolygons &expolygons);
// Removes islands, then holes, whose absolute area is below min_area; true when any went.
bool expolygons_remove_small(ExPolygons &expolygons, double min_area);
// Removes repeated points, degenerate holes and, when a contour changed,
// islands whose contour became degenerate; true when anything changed.
bool remove_duplicate_points(ExPolygons &expolygons);
// Some island of a overlaps some island of b.
bool overlaps(const ExPolygons &a, const ExPolygons &b);
// The nearest place to p on any outline (the first of equals); the origin for no islands.
Point nearest_point_on_expolygons(const ExPolygons &expolygons, const Point &p);

} // namespace Zintra
