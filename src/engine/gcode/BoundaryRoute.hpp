// The route of a travel along a travel boundary: where it crosses the
// boundary's polygons, which way round each crossed polygon is shorter, the
// points moved slightly inward along the way, and the shortcuts that skip
// route points a straight move can reach without crossing the boundary.
#pragma once

#include "gcode/TravelBoundary.hpp"

#include <cstdint>
#include <vector>

namespace Zintra {

class Layer;

struct RoutePoint
{
    Point   point;
    // -1 for the travel's own start and end.
    int32_t polygon = -1;
    // The shortcut pass keeps this point.
    bool keep = false;
};

struct BoundaryCrossing
{
    size_t polygon = 0;
    size_t edge    = 0;
    Point  point;
    // Position along the polygon from vertex 0.
    float arc_position = 0.f;
    bool  keep         = false;
};

struct NearbyLine
{
    size_t polygon = 0;
    size_t edge    = 0;
    Point  nearest;
};

enum class WalkDirection { Forward, Backward };

// Routes start-end (inside the boundary's box) and appends it to `out`,
// dropping repeated points; returns the number of crossings it worked with.
// `snap_radius` is how near an end must be to a polygon to start or stop on it.
size_t route_inside_boundary(const TravelBoundary &boundary, const Point &start, const Point &end, double snap_radius, Polyline &out);
size_t route_travel(const TravelBoundary &boundary, const Point &start, const Point &end, double snap_radius, std::vector<RoutePoint> &out);

// The edges within radius of the centre, nearest first, each with its point nearest to the centre.
std::vector<NearbyLine> nearby_boundary_lines(const EdgeGrid::Grid &grid, const Point &center, double radius);
std::vector<BoundaryCrossing> snap_crossings_to_nearby_lines(const std::vector<BoundaryCrossing> &crossings, const TravelBoundary &boundary,
                                                             const Point &start, const Point &end, double radius);
float boundary_arc_position(const TravelBoundary &boundary, const NearbyLine &line);
WalkDirection shorter_walk_direction(const TravelBoundary &boundary, const BoundaryCrossing &from, const BoundaryCrossing &to,
                                     float perimeter);
// P moved `distance` along the inward bisector of its neighbours on the polygon.
Point inset_point_on_edge(const Polygon &polygon, size_t left_index, size_t right_index, const Point &p, double distance);
Vec2d vertex_inward_normal(const Polygon &polygon, size_t vertex);
// Unit bisector of the left normals of l-m and m-r; zero when they cancel.
Vec2d corner_inward_normal(const Point &l, const Point &m, const Point &r);
std::vector<RoutePoint> shortcut_route(const TravelBoundary &boundary, const std::vector<RoutePoint> &route);

} // namespace Zintra
