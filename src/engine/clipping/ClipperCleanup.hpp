// Clean-up of polygon sets through the clipping engine: strictly simple
// unions, outermost contours, even-odd unions into trees, and even-odd
// unions ordered for printing (each contour before what it encloses,
// neighbours chained for short travel).
#pragma once

#include "clipping/ClipperLib.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polygon.hpp"

#include <vector>

namespace Zintra {

// The non-zero union with no outline touching itself or another.
Polygons make_polygons_strictly_simple(const Polygons &polygons, bool preserve_collinear);
ExPolygons make_strictly_simple_to_expolygons(const Polygons &polygons, bool preserve_collinear);
// The outer contours of the even-odd union; holes and all inside them are dropped.
Polygons outermost_contours(const Polygons &polygons);
ClipperLib::PolyTree union_even_odd_to_polytree(const Polygons &polygons);
ClipperLib::PolyTree union_even_odd_to_polytree(const ExPolygons &expolygons);
// The even-odd union, every contour before what it encloses, siblings in
// travel order; holes come back counter-clockwise like contours.
Polygons union_chained_outside_in(const Polygons &polygons);
// Nodes in travel order over the first point of each contour.
std::vector<ClipperLib::PolyNode *> order_polynodes(const std::vector<ClipperLib::PolyNode *> &nodes);
// Whether some contour of the tree holds the same point twice.
bool polytree_has_duplicate_points(const ClipperLib::PolyTree &tree);

} // namespace Zintra
