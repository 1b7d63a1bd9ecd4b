// Clipping of an open path by an area, keeping for every resulting point the
// input point it is, or the input segment it lies on, so that callers can map
// per-point data of the input onto the pieces.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "geometry/Point.hpp"

#include <cstdint>
#include <vector>

namespace ClipperLib_Z {
struct ClipPoint;
}

namespace Zintra {

class LinesDistancer;

struct ClippedPathPoint
{
    Point position;
    // The segment from this point to the next record lies inside the area.
    bool inside = false;
    // k >= 0: input point k; v < 0: a point on input segment ~v.
    int64_t source_index = 0;
};

// The path's points carry their own index in z; a closed path repeats its
// first point at the end (and the result then omits its last record). Empty
// when nothing of the path lies inside the area.
std::vector<ClippedPathPoint> clip_extrusion(const std::vector<ClipperLib_Z::ClipPoint> &path,
                                             const ExPolygons &clip_area, bool closed);

// Z of a crossing point: the complement of the smallest end-point z of the two
// edges, that is of the crossed input segment when clip points carry INT64_MAX.
void clip_extrusion_zfill(const ClipperLib_Z::ClipPoint &e1_bottom, const ClipperLib_Z::ClipPoint &e1_top,
                          const ClipperLib_Z::ClipPoint &e2_bottom, const ClipperLib_Z::ClipPoint &e2_top,
                          ClipperLib_Z::ClipPoint &pt);

// Provenance of a point the clipper took from the area's outline: the input
// point it equals or the complement of the segment it lies on, among the input
// segments within 0.0001 mm; the nearest segment when none is that close.
// `segments` indexes the path's segments in order.
int64_t clipped_point_source(const Point &p, const std::vector<ClipperLib_Z::ClipPoint> &path,
                             const LinesDistancer &segments);

} // namespace Zintra
