// Cheap cutting of closed outlines down to a box before a clipping run: one
// pass over the points, no intersections. A point is dropped only when it and
// both its kept neighbours lie beyond one common side of the box, so the
// outline is unchanged inside the box. Points on the box edge count as inside.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polygon.hpp"

namespace Zintra {

// With entire set, an outline that keeps any point is returned whole.
void clip_points_by_bbox(const Points &src, const BoundingBox &bbox, Points &out, bool entire);
Points clip_points_by_bbox(const Points &src, const BoundingBox &bbox);
// Points of three 32-bit integers, x and y first.
void clip_points_by_bbox(const std::vector<Vec3i> &src, const BoundingBox &bbox, std::vector<Vec3i> &out);
std::vector<Vec3i> clip_points_by_bbox(const std::vector<Vec3i> &src, const BoundingBox &bbox);

Polygon clip_polygon_by_bbox(const Polygon &src, const BoundingBox &bbox, bool entire);
void    clip_polygon_by_bbox(const Polygon &src, const BoundingBox &bbox, Polygon &out);
// Outlines left without points are dropped.
Polygons clip_polygons_by_bbox(const Polygons &src, const BoundingBox &bbox);
// Contours and holes as one flat list, each pre-clipped on its own.
Polygons clip_polygons_by_bbox(const ExPolygons &src, const BoundingBox &bbox, bool entire);
Polygons clip_polygons_by_bbox(const ExPolygon &src, const BoundingBox &bbox, bool entire);

} // namespace Zintra
