// Turns the linked scan lines of one straight-line sweep into long polylines
// that run along a line, follow the outline to the next line, and back.
#pragma once

#include "fill/ScanLines.hpp"

namespace Zintra {

// Appends the traced polylines (in the sweep's rotated frame) to out; every
// vertical run is extruded once. Consumes the flags of the lines.
void trace_scan_graph(const InsetOutlines &outlines, ScanLines &lines, Polylines &out);

} // namespace Zintra
