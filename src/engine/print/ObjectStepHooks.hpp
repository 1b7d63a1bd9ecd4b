// Stages of the object steps whose own work is built separately: until then
// each leaves the layers as they are, so that the steps around them run.
#pragma once

#include "print/CurlEstimateParams.hpp"
#include "print/Layer.hpp"

namespace Zintra {

class PrintObject;

// Beams between regions printed with different filaments, when asked for.
void generate_interlocking_beams(PrintObject &object);
// Records per layer where extrusions are expected to curl up.
void estimate_curling_regions(const LayerPtrs &layers, const SupportSpotsGenerator::CurlEstimateParams &params);

} // namespace Zintra
