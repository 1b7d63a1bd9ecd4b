// Variable-width wall lines in print order turned into extrusion entities:
// fuzzy skin, the split at the edge of the layer below with overhang grading,
// and flows from the junction widths.
#pragma once

#include "clipping/ClipperLibZ.hpp"
#include "perimeters/PerimeterGenerator.hpp"
#include "perimeters/WallLineOrder.hpp"
#include "print/ExtrusionPath.hpp"

namespace Zintra {

// Paths of nearly constant width along the thick polyline; a new path starts
// where the width leaves the current one by more than merge_tolerance, and
// stretches without width are left out (tolerances in scaled units).
ExtrusionMultiPath variable_width_multipath(const ThickPolyline &thick, ExtrusionRole role, const Flow &flow,
                                            float tolerance, float merge_tolerance);

// The variable-width paths of a whole line.
void append_line_paths(ExtrusionPaths &paths, const Arachne::ExtrusionLine &line, ExtrusionRole role, const Flow &flow);

// The variable-width paths of each clipped piece (z = width).
void append_clipped_paths(ExtrusionPaths &paths, const ClipperLib_Z::ClipPaths &pieces, ExtrusionRole role,
                          const Flow &flow);

// One loop per closed line, multipaths per open one, in line order. Fuzzy
// skin changes the lines' junctions. Sets the steep-overhang flags.
ExtrusionEntityCollection lines_to_extrusions(const PerimeterGenerator &generator, const OrderedExtrusionLines &ordered,
                                              bool &reverse_outlines, bool &reverse_holes);

} // namespace Zintra
