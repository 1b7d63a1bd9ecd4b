// Repair of outlines whose points lie on or right next to an edge of the same
// or another polygon: such points are pushed off the edge before the union.
#pragma once

#include "geometry/Polygon.hpp"
#include "perimeters/arachne/CellGrids.hpp"
#include "perimeters/arachne/PolygonSegmentRef.hpp"

#include <memory>
#include <utility>

namespace Zintra::Arachne {

struct PolygonEdgeLocator
{
    std::pair<Point, Point> operator()(const PolygonSegmentRef &e) const { return { e.from(), e.to() }; }
};

using PolygonEdgeGrid = SegmentCellGrid<PolygonSegmentRef, PolygonEdgeLocator>;

// Every edge of the polygons filed under every cell it crosses.
std::unique_ptr<PolygonEdgeGrid> buildSegmentGrid(const Polygons &polygons, coord_t cell_size);

// Moves every point lying within about epsilon / 2 of a foreign edge away from
// it, then replaces the polygons by their strictly simple even-odd union.
void repairSelfIntersections(coord_t epsilon, Polygons &polygons);

// Union under the even-odd rule with strictly simple output.
Polygons even_odd_simple_union(const Polygons &polygons);

} // namespace Zintra::Arachne
