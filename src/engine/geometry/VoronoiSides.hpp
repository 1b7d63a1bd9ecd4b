// Labels every vertex, edge and cell of a Voronoi diagram of closed outlines
// (counter-clockwise contours, clockwise holes) with its side of the outlines,
// stored in the elements' colour values.
#pragma once

#include "geometry/VoronoiDiagram.hpp"

namespace Zintra::Geometry {

enum class VoronoiSide : uint32_t {
    contour = 0,
    inside  = 1,
    outside = 2,
    unknown = 3,
};

template<typename Element> VoronoiSide side_of(const Element &element) { return VoronoiSide(element.color()); }
template<typename Element> void        set_side(const Element &element, VoronoiSide side) { element.color(size_t(side)); }

// lines: the segments the diagram was built from, in the same order.
void classify_sides(VoronoiDiagram &diagram, const Lines &lines);
// Every vertex, edge and cell becomes unknown.
void reset_sides(VoronoiDiagram &diagram);
// The input point a point cell stands for: a of its segment for a start-point cell, else b.
Point cell_point(const Lines &lines, const VoronoiCell &cell);
// Whether the vertex lies on the cell's source point, or on an end of its source segment.
bool vertex_on_source(const Lines &lines, const VoronoiCell &cell, const VoronoiVertex &vertex);
// Both coordinates within 128 units in the last place of the point's.
bool point_coincides(const Point &point, const VoronoiVertex &vertex);

} // namespace Zintra::Geometry
