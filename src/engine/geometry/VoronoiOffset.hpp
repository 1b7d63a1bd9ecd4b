// Offset curves and the angle-filtered skeleton of closed outlines, read from
// their Voronoi diagram once it is labelled by classify_sides.
#pragma once

#include "geometry/Polygon.hpp"
#include "geometry/VoronoiSides.hpp"

#include <utility>

namespace Zintra::Geometry {

// Two points, or (NaN, NaN) twice when nothing is kept.
using ClippedEdge = std::pair<Vec2d, Vec2d>;

// Offset curves at the signed distance offset (positive outward) of the outlines
// the diagram was built from; arcs around convex corners become chords that
// stay within error of them.
Polygons voronoi_offset(VoronoiDiagram &diagram, const Lines &lines, double offset, double error);

// Per vertex: the distance to its nearest input feature, negative inside, 0 on the outline.
std::vector<double> vertex_signed_distances(const VoronoiDiagram &diagram, const Lines &lines);
// Per edge: the offset point on it, or NaN x (with y 1 once the edge is decided without a point).
std::vector<Vec2d> edge_offset_points(const VoronoiDiagram &diagram, const Lines &lines, const std::vector<double> &distances,
                                      double offset);
Polygons trace_offset_curves(const VoronoiDiagram &diagram, const Lines &lines, const std::vector<double> &distances,
                             double offset, double error);

// Per edge: for the inside edges kept, one end of the kept piece (the edge's own
// entry near its start vertex, the twin's the other end); NaN elsewhere. An
// edge is kept where its two input features are seen under more than pi - angle.
std::vector<Vec2d> skeleton_edges_by_angle(const VoronoiDiagram &diagram, const Lines &lines, double angle);

// The parameter s in [0, 1] where origin + s direction meets the circle.
double circle_ray_parameter(const Vec2d &centre, double radius, const Vec2d &origin, const Vec2d &direction);
// Centres of circles of the radius through point and touching the segment's supporting line on point's side.
int circles_through_point_touching_line(const Line &segment, const Vec2d &point, double radius, Vec2d &first, Vec2d &second);
int circles_through_two_points(const Vec2d &p, const Vec2d &q, double radius, Vec2d &first, Vec2d &second);

ClippedEdge clip_point_bisector(const Vec2d &p, const Vec2d &q, const Vec2d &start, const Vec2d &end, double t);
ClippedEdge clip_point_parabola(const Vec2d &p, const Line &segment, const Vec2d &start, const Vec2d &end, double t);
ClippedEdge clip_point_parabola_by_ratio(const Vec2d &p, const Line &segment, const Vec2d &start, const Vec2d &end, double k);

double source_distance(const Lines &lines, const VoronoiCell &cell, const Vec2d &point);
double squared_distance(const Point &a, const Vec2d &b);

} // namespace Zintra::Geometry
