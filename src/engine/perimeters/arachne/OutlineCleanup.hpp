// Clean-up of region outlines before walls are planned on them: nearly
// straight and doubling-back vertices, spikes, islands too small for a wall,
// and simplification that keeps corners.
#pragma once

#include "geometry/Polygon.hpp"

namespace Zintra::Arachne {

// Removes vertices turning within max_deviation_angle (radians) of straight on or of fully back.
void removeNearlyStraightVertices(Polygon &polygon, double max_deviation_angle);
// Removes vertices where the outline exactly doubles back; polygons left with
// fewer than three points leave the list.
void removeSpikeVertices(Polygons &polygons);
// Drops islands below min_area (square units) and holes below it that lie in a
// dropped island, or every small polygon when remove_holes is set.
void dropSmallAreas(Polygons &polygons, double min_area, bool remove_holes);

// Removes points that change the outline by less than the tolerances
// (squared lengths); a polygon of fewer than three points loses them all.
void simplifyOutline(Polygon &polygon, int64_t smallest_segment_sq, int64_t allowed_error_sq);
// Every polygon simplified with the squared tolerances; degenerate ones removed.
void simplifyOutlines(Polygons &polygons, int64_t smallest_segment, int64_t allowed_error);

// Removes from the list, in place, every polygon with fewer than three points.
void remove_short_polygons(Polygons &polygons);

} // namespace Zintra::Arachne

namespace Zintra {

// removeNearlyStraightVertices on each polygon; degenerate ones leave the list.
void remove_degenerate_polygons(Polygons &polygons, double max_deviation_angle);

} // namespace Zintra
