// Fuzzy skin on classic wall loops: the loop, or its stretches inside painted
// areas, replaced by points jittered sideways at random.
#pragma once

#include "geometry/ExtrusionClipping.hpp"
#include "perimeters/ClassicWallLoop.hpp"
#include "perimeters/PerimeterGenerator.hpp"

namespace Zintra {

// The polygon to extrude: the node's own, or a jittered copy written to out.
const Polygon &fuzzify_wall_loop(const PerimeterGenerator &generator, const ClassicWallLoop &loop, Polygon &out);

// The points with the crossings of the areas' outlines, each tagged inside or outside.
std::vector<ClippedPathPoint> split_loop_by_regions(const Points &points, const ExPolygons &areas, bool closed);

// Replaces the points by jittered ones spaced about the point distance apart;
// a point distance that is not positive leaves them as they are.
void jitter_points(Points &points, bool closed, const FuzzySkinSettings &settings);

} // namespace Zintra
