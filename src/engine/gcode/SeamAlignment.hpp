// Alignment of the picked seams of consecutive layers into smooth lines: chains
// of nearby good seams are traced through the layers and replaced by a fitted
// curve, except where a sharp corner or paint holds a seam in place.
#pragma once

#include "gcode/SeamRanking.hpp"
#include "gcode/SeamRecords.hpp"

#include <optional>
#include <vector>

namespace Zintra {

// (layer index, candidate index)
using SeamReference = std::pair<size_t, size_t>;

// Every layer of the object must hold at least one candidate and its tree.
void align_seam_points(ObjectSeamData &object, const SeamRanking &ranking);

// The chain through start: start, the seams above upwards, then those below downwards.
std::vector<SeamReference> trace_seam_chain(const ObjectSeamData &object, SeamReference start, const SeamRanking &ranking);

std::optional<SeamReference> next_chain_seam(const std::vector<LayerSeamData> &layers, const Vec3f &projected,
                                             size_t layer, float max_distance, const SeamRanking &ranking);

} // namespace Zintra
