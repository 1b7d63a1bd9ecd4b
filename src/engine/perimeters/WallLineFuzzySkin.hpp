// Fuzzy skin on variable-width wall lines: the junctions of a whole line, or
// of its runs inside painted areas, replaced by points jittered sideways.
#pragma once

#include "perimeters/PerimeterGenerator.hpp"
#include "perimeters/arachne/ExtrusionLine.hpp"

namespace Zintra {

// Replaces the junctions by jittered points about the point distance apart;
// lines of fewer than two junctions and a point distance that is not positive
// leave them as they are.
void jitter_line_junctions(Arachne::ExtrusionJunctions &junctions, const FuzzySkinSettings &settings);

// Jitters the line where the generator's fuzzy-skin settings apply to it.
void fuzzify_wall_line(const PerimeterGenerator &generator, Arachne::ExtrusionLine &line, bool is_contour);

} // namespace Zintra
