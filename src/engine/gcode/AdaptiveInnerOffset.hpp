// Islands shrunk inward by a per-vertex amount: the full offset where there is
// room, less where the island is narrow and nothing where it is very narrow,
// so that thin parts stay reachable for travels inside the shrunken island.
#pragma once

#include "geometry/EdgeGrid.hpp"
#include "geometry/ExPolygon.hpp"

#include <vector>

namespace Zintra {

// Same length and order as the input; an offset of 0 or less returns it unchanged.
ExPolygons adaptive_inner_offset(const ExPolygons &islands, double offset);

// Adds points `distance` from both ends of every edge longer than twice that,
// and splits the rest of the edge into pieces of at most max_piece.
void resample_near_vertices(Polygon &polygon, double distance, double max_piece);

// Per vertex of contour `contour` (0 the outline, 1.. the holes), the distance
// to the facing side of the island, at most search_radius.
std::vector<float> contour_clearances(const EdgeGrid::Grid &grid, const std::vector<float> &arc_lengths,
                                      size_t contour, const Points &points, double offset, double search_radius);

// Whether q lies inside the corner of the contour at vertex i.
bool inside_corner(const Points &contour, size_t i, const Point &q);

} // namespace Zintra
