// Grading of classic wall pieces by how far they leave the lower layer: a
// degree from 0 (supported) to 5 (in the air) in steps of 0.1.
#pragma once

#include "geometry/Polygon.hpp"
#include "geometry/Polyline.hpp"
#include "print/ExtrusionPath.hpp"

#include <utility>
#include <vector>

namespace Zintra {

struct GradedPolyline
{
    Polyline polyline;
    double   degree = 0.;
};
using GradedPolylines = std::vector<GradedPolyline>;

// Polylines shorter than 1 mm move to short_polylines ungraded; the others
// come back cut into pieces of constant degree, measured from the edge of
// band 0 over the range (start, end) in scaled units.
GradedPolylines split_path_by_overhang_degree(const Polygons &band0, Polylines &&polylines,
                                              const std::pair<double, double> &range, Polylines &short_polylines);

// Midpoints between p0 and p1 with interpolated degrees, while the degrees
// differ by more than 0.05 and the segment is at least 1.5 mm long.
void refine_overhang_degrees(const Point &p0, double degree0, const Point &p1, double degree1, Points &points,
                             std::vector<double> &degrees);

// Cuts the polyline wherever a point leaves the 0.1 step of the piece after it.
GradedPolylines split_polyline_by_degree(const Polyline &polyline, const std::vector<double> &degrees);

// Short wall runs (under 0.8 mm) of one degree take the length-weighted mean
// degree of their neighbourhood, so speeds do not flicker along a wall.
void even_out_overhang_degrees(ExtrusionPaths &paths);

} // namespace Zintra
