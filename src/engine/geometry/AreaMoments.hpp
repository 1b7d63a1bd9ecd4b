// Second moments of area of outlines and islands, which tell how stiff a
// footprint is against bending about its centroid.
#pragma once

#include "geometry/ExPolygon.hpp"

namespace Zintra {

// Moments (Ix, Iy) of the area enclosed by the polygon about the origin; a
// clockwise polygon counts as its counter-clockwise copy. False below 3 points.
bool polygon_second_moments(const Polygon &polygon, double &ix, double &iy);

struct AreaMoments
{
    double area = 0.;
    double cx   = 0.;
    double cy   = 0.;
    // About the centroid.
    double ix = 0.;
    double iy = 0.;
};

// Area, centroid and moments about the centroid of one island, holes
// subtracted. False when the contour has fewer than 3 points.
bool expolygon_area_moments(const ExPolygon &expolygon, AreaMoments &out);

// Moments of the whole set about its common centroid (scaled units to the
// fourth power). False when no island has a usable contour.
bool area_second_moments(const ExPolygons &expolygons, double &ix, double &iy);

} // namespace Zintra
