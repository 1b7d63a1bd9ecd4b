// Putting the prepared seam onto a wall loop at export: find the loop's record
// among the layer's candidates, take its planned seam (or the best one near
// the nozzle for "nearest"), tuck inner-wall seams into concave corners,
// optionally stagger them, and start the loop there.
#pragma once

#include "config/PrintConfigEnums.hpp"
#include "gcode/SeamRecords.hpp"
#include "print/ExtrusionLoop.hpp"

namespace Zintra {

struct SeamPlacementSettings
{
    SeamPosition position = spAligned;
    bool         staggered_inner_seams = false;
};

// Rotates or splits the loop to start at its seam; returns the seam
// candidate's unsupported distance. The layer must hold candidates.
float place_seam_on_loop(const LayerSeamData &layer, float z, const SeamPlacementSettings &settings,
                         ExtrusionLoop &loop, const Point &last_position);

} // namespace Zintra
