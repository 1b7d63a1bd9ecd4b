// Stages of the object steps whose work is built separately; each leaves the
// layers unchanged until then.
#include "print/ObjectStepHooks.hpp"

#include "print/PrintObject.hpp"

namespace Zintra {

void PrintObject::convert_holes_to_polyholes() {}

void PrintObject::apply_painted_segmentation() {}

void PrintObject::make_overhang_printable() {}

void PrintObject::bridge_over_infill() {}

void generate_interlocking_beams(PrintObject &) {}

void estimate_curling_regions(const LayerPtrs &, const SupportSpotsGenerator::CurlEstimateParams &) {}

} // namespace Zintra
