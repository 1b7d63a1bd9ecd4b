// Loops that hang far over the layer below may be printed the other way round
// on odd layers: the test that marks them, and the reorientation.
#pragma once

#include "config/PrintConfig.hpp"
#include "geometry/BoundingBox.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polyline.hpp"
#include "print/ExtrusionEntityCollection.hpp"

namespace Zintra {

// Whether some piece of the polylines lies farther than the reverse threshold
// outside the lower islands (width in mm, box in scaled units); sets the flag
// of the loop's kind when it does.
bool has_steep_overhang(const PrintRegionConfig &config, bool is_outline, const BoundingBox &box, double width,
                        const Polylines &polylines, const ExPolygons &lower_islands, bool &reverse_outlines,
                        bool &reverse_holes);

// Makes the loops of the flagged kinds clockwise; with internal_only a loop
// holding an outer-wall path keeps its direction.
void reverse_steep_overhang_loops(ExtrusionEntityCollection &collection, bool reverse_outlines, bool reverse_holes,
                                  bool internal_only);

} // namespace Zintra
