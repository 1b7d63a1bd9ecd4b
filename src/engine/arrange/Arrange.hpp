// The entry of the nesting engine: classifies the plate outline into a bed
// kind, nests the caller's footprints around the fixed obstacles onto as many
// copies of the plate as needed, and writes the results back.
#pragma once

#include "arrange/ArrangeParams.hpp"
#include "arrange/ArrangePolygon.hpp"
#include "arrange/NestBeds.hpp"

#include <variant>

namespace Zintra::arrangement {

// The mean distance of the points from centre; NaN radius (centre (0, 0))
// when any point is more than 0.001 mm off that mean.
libnest2d::Circle circle_of_outline(const Point &centre, const Points &points);

// An infinite bed is a box whose flag "defined" is clear.
using Bed = std::variant<libnest2d::Box, libnest2d::Circle, libnest2d::PolygonBed>;
Bed classify_bed(const Points &bed);

// Places items (translation, rotation, bed_idx, item_id are written back) on
// copies of the bed, avoiding excludes. Records of fewer than three points
// and records entering with bed_idx -1 are left as they are.
void arrange(ArrangePolygons &items, const ArrangePolygons &excludes, const Points &bed, const ArrangeParams &params);

} // namespace Zintra::arrangement
