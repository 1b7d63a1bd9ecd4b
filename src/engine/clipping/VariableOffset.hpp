// Offsets of an island by a distance given per vertex. A positive distance
// moves the boundary to the right of its direction of travel (outward for a
// counter-clockwise contour, into a clockwise hole); the inward operations
// expect distances of 0 or below, the outward ones of 0 or above.
#pragma once

#include "clipping/ClipperLib.hpp"
#include "geometry/ExPolygon.hpp"

#include <vector>

namespace Zintra {

// The raw offset of one closed point list, one distance per point; may loop
// over itself. Empty for 2 or fewer distances.
ClipperLib::ClipPath offset_path_variable(const Points &points, const std::vector<float> &distances, double miter_limit);
// Unions that remove the loops of a raw offset.
ClipperLib::ClipPaths clean_after_inward_offset(const ClipperLib::ClipPath &path, ClipperLib::WindingRule fill, bool reverse);
ClipperLib::ClipPaths clean_after_outward_offset(const ClipperLib::ClipPath &path, ClipperLib::WindingRule fill, bool reverse);

// deltas[0] holds the contour's distances, deltas[1 + k] those of hole k.
Polygons   variable_offset_inward_polygons(const ExPolygon &expolygon, const std::vector<std::vector<float>> &deltas, double miter_limit);
ExPolygons variable_offset_inward_to_expolygons(const ExPolygon &expolygon, const std::vector<std::vector<float>> &deltas, double miter_limit);
Polygons   variable_offset_outward_polygons(const ExPolygon &expolygon, const std::vector<std::vector<float>> &deltas, double miter_limit);
ExPolygons variable_offset_outward_to_expolygons(const ExPolygon &expolygon, const std::vector<std::vector<float>> &deltas, double miter_limit);

} // namespace Zintra
