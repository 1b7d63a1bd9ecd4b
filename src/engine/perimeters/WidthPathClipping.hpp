// Clipping of a wall line whose points carry their width in z: the widths of
// crossing points are interpolated along the crossed edge, and points left
// without a width take it from the nearest stretch of the input line.
#pragma once

#include "clipping/ClipperLibZ.hpp"

namespace Zintra {

// subject: one open line (z = width, scaled); clip: closed outlines;
// clip_type: intersection or difference. The open pieces of the result.
ClipperLib_Z::ClipPaths clip_width_path(const ClipperLib_Z::ClipPath &subject, const ClipperLib_Z::ClipPaths &clip,
                                        ClipperLib_Z::ClipOperation clip_type);

// Z-fill of crossing points: the width at the crossing along the first edge
// that carries a width, else along the second.
void interpolate_width_at_intersection(const ClipperLib_Z::ClipPoint &e1_bottom, const ClipperLib_Z::ClipPoint &e1_top,
                                       const ClipperLib_Z::ClipPoint &e2_bottom, const ClipperLib_Z::ClipPoint &e2_top,
                                       ClipperLib_Z::ClipPoint &pt);

} // namespace Zintra
