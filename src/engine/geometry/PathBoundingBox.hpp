// Boxes of polygons and polylines, singly, as lists and rotated.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/Polygon.hpp"
#include "geometry/Polyline.hpp"

namespace Zintra {

// The box of the points (defined only with extent on both axes).
BoundingBox get_bounding_box(const Polygon &polygon);
BoundingBox get_bounding_box(const Polyline &polyline);
// The merged boxes; boxes without extent are ignored. Undefined for an empty list.
BoundingBox get_bounding_box(const Polygons &polygons);
BoundingBox get_bounding_box(const Polylines &polylines);
std::vector<BoundingBox> get_bounding_boxes(const Polygons &polygons);
// The merged boxes of the polygons rotated about the origin.
BoundingBox get_bounding_box_rotated(const Polygons &polygons, double angle);

} // namespace Zintra
