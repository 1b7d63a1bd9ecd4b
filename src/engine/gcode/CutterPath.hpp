// The tool-head path to the filament cutter: from the print's end point to a
// free column beside the printed objects, then to the cutter.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/Point.hpp"

#include <vector>

namespace Zintra {

// Three points in mm. object_boxes are the objects' footprints on the bed in
// print order; cutter_y is the height of the cutter's entry line.
std::vector<Vec2d> plan_cutter_path(const Vec2d &start, const Vec2d &end, double cutter_y,
                                    const std::vector<BoundingBoxf> &object_boxes);

} // namespace Zintra
