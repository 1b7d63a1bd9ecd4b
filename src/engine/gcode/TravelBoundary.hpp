// The outlines a travel may walk along instead of crossing them, with their
// edge grid and running arc lengths, and the inside tests of travels against
// the shrunken islands of a layer.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/EdgeGrid.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polyline.hpp"

#include <vector>

namespace Zintra {

struct TravelBoundary
{
    Polygons polygons;
    // The polygons' box grown by 100 units.
    BoundingBoxf box;
    // Per polygon: 0, the length up to each vertex, then the perimeter.
    std::vector<std::vector<float>> arc_lengths;
    // Views into `polygons`: the boundary is not copied once built.
    EdgeGrid::Grid grid;

    TravelBoundary() = default;
    TravelBoundary(const TravelBoundary &) = delete;
    TravelBoundary &operator=(const TravelBoundary &) = delete;

    bool empty() const { return polygons.empty(); }
    void clear();
};

// Fills the boundary from the polygons (empty ones dropped) with its box, grid and arc lengths.
void build_travel_boundary(TravelBoundary &boundary, Polygons polygons);

// Grid-cell visitor: stops at the first edge that segment p-q crosses. Touching
// end points of segments that are not collinear do not count.
struct FirstCrossingFinder
{
    const EdgeGrid::Grid &grid;
    Point                 p;
    Point                 q;
    bool                  crossed = false;

    bool operator()(size_t row, size_t col);
};

// Whether segment p-q crosses an edge of the grid.
bool crosses_any_edge(const EdgeGrid::Grid &grid, const Point &p, const Point &q);

// The segment lies in the grid's box, crosses no edge and starts inside an island whose box holds it.
bool segment_inside_any_island(const ExPolygons &islands, const std::vector<BoundingBox> &boxes, const EdgeGrid::Grid &grid,
                               const Point &a, const Point &b);
// The same for every segment of a polyline of at least two points.
bool polyline_inside_any_island(const ExPolygons &islands, const std::vector<BoundingBox> &boxes, const EdgeGrid::Grid &grid,
                                const Polyline &polyline);

// Clips segment start-end to the box; both stay unchanged when it misses.
bool clip_travel_to_box(Vec2d &start, Vec2d &end, const BoundingBoxf &box);

} // namespace Zintra
