// Shrinking the first layers of an island against the "elephant foot" that
// squashed material leaves on the bed, only where the island is wide enough:
// narrow ribs and the sides of narrow gaps keep their printable width.
#pragma once

#include "geometry/ExPolygon.hpp"

#include <cstdint>
#include <vector>

namespace Zintra {

// One point of an outline resampled to bounded segment lengths.
struct ResampledPoint
{
    // The unresampled point that ends the segment this point lies on (or the point itself).
    uint64_t source_index = 0;
    bool     interpolated = false;
    // Arc length from the outline's last source point, which starts the closing edge.
    double arc_position = 0.;
};

// Inserts points so that no segment exceeds max_length (units), starting with
// the closing edge; outlines of fewer than 3 points come back empty.
Points resample_outline(const Points &outline, double max_length, std::vector<ResampledPoint> &records);

// One island shrunk by up to compensation (units) where it is wider than
// min_width (units); returned unchanged when it is too small, simplifies to
// nothing, or would split or vanish.
ExPolygon compensate_elephant_foot(const ExPolygon &island, double min_width, double compensation);
// Each island compensated alone, in order; widths and compensation in mm.
ExPolygons compensate_elephant_foot(const ExPolygons &islands, double min_width_mm, double compensation_mm);

} // namespace Zintra
