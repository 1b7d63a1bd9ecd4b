// Clean-up of polygon lists in place, keeping the order of the polygons that stay.
#pragma once

#include "geometry/Polygon.hpp"

namespace Zintra {

// Removes polygons whose absolute area is below min_area; true when one was removed.
bool remove_small_polygons(Polygons &polygons, double min_area);
// Removes polygons of fewer than three points; true when one was removed.
bool remove_degenerate_polygons(Polygons &polygons);
// Removes repeated points, then the polygons left with fewer than three
// points; true when a point was removed.
bool remove_repeated_points(Polygons &polygons);
// Removes spikes, then the polygons left with fewer than three points; true
// when some polygon changed.
bool remove_spikes(Polygons &polygons);
// Removes collinear points from every polygon of three or more points.
void remove_collinear_points(Polygons &polygons);

// Each polygon simplified within tolerance and unioned on its own (strictly
// simple on request); an outline whose simplified area is not positive comes
// back reversed.
Polygons simplify_polygons(const Polygons &polygons, double tolerance, bool strictly_simple);
// Every closed outline simplified within tolerance, then all of them unioned
// into strictly simple polygons without collinear points. polygons and out may
// be the same list.
void simplify_closed_polygons(const Polygons &polygons, double tolerance, Polygons &out);

} // namespace Zintra
