// Making the pieces of the extra walls over an overhang printable: joining
// polylines whose ends meet, and ordering the paths outward from the ones that
// rest on the layer below.
#pragma once

#include "geometry/Polyline.hpp"
#include "print/ExtrusionPath.hpp"

namespace Zintra {

// Polylines whose ends lie closer than limit (units) glued together.
Polylines join_polyline_ends(Polylines polylines, double limit);

// Some point of one path lies closer than limit to the other path's segments.
bool paths_are_close(const ExtrusionPath &a, const ExtrusionPath &b, double limit);

// The first `anchored` paths rest on the layer below; every other path prints
// after a neighbour it leans on, each next one the nearest free path. Ends
// closer than 2 spacings are joined, paths of 3 spacings or less dropped.
ExtrusionPaths order_extra_wall_paths(const ExtrusionPaths &paths, size_t anchored, double spacing);

} // namespace Zintra
