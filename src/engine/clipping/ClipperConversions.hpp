// Clipping results back into the program's geometry: trees of nested
// contours into islands with holes, open results into polylines, flat path
// lists into polygons. Points and orientations are kept as the engine made them.
#pragma once

#include "clipping/ClipperLib.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polygon.hpp"
#include "geometry/Polyline.hpp"

namespace Zintra {

// Depth first: an island, then the islands inside its first hole, then those
// inside its second, and so on. The contours are moved out of the tree.
ExPolygons polytree_to_expolygons(ClipperLib::PolyTree &tree);
// Every non-empty contour of the tree, root first, a node before its children.
Polylines polytree_to_polylines(const ClipperLib::PolyTree &tree);
// One polygon per path, empty paths included.
Polygons paths_to_polygons(const ClipperLib::ClipPaths &paths);

} // namespace Zintra
