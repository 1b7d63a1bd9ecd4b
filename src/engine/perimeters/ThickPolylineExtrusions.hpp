// Variable-width lines (thin walls, gap fill) cut into paths of constant width.
#pragma once

#include "geometry/Polyline.hpp"
#include "print/ExtrusionPath.hpp"
#include "print/Flow.hpp"

namespace Zintra {

// Replaces lines[i] by pieces of equal length whose end widths differ by at
// most tolerance, within a cap of pieces; returns the piece count.
size_t split_thick_line(ThickLines &lines, size_t i, double tolerance);

// A new path starts where the width drifts more than tolerance (units) from
// the current path's extremes; a segment whose ends differ by more is split
// first. A tolerance that is not positive splits nothing.
ExtrusionPaths split_thick_polyline(const ThickPolyline &polyline, ExtrusionRole role, const Flow &flow,
                                    double tolerance);

// The paths of every thick polyline, or one loop for a closed one.
void append_variable_width_extrusions(const ThickPolylines &polylines, ExtrusionRole role, const Flow &flow,
                                      ExtrusionEntitiesPtr &out);

} // namespace Zintra
