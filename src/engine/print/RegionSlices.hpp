// Who wins where volumes overlap: the cuts of an object's volumes assigned to
// its print regions layer by layer. Modifiers take their area out of the
// part they modify, later parts and negative volumes out of earlier volumes.
#pragma once

#include "print/VolumeCuts.hpp"

namespace Zintra {

class PrintObject;

// Per print region of the set (by its object region id), one entry per
// height. Moves the outlines out of cuts. With clipping, overlapping parts
// are clipped against each other and merged outlines of a region closed.
std::vector<std::vector<ExPolygons>> distribute_cuts_to_regions(const SharedObjectRegions &regions,
                                                                const std::vector<float> &heights, std::vector<VolumeCuts> &cuts,
                                                                bool clipping, const ThrowOnCancel &throw_if_canceled);

} // namespace Zintra
