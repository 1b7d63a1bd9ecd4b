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
};

using ExPolygons = std::vector<ExPolygon>;

// The segments of every island in order, contour first, then its holes.
Lines to_lines(const ExPolygons &expolygons);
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

} // namespace Zintra
