// The G-code of one print height as it passes the stages of the layer pipeline.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace Zintra {

struct LayerResult
{
    static constexpr uint64_t filler_id = uint64_t(std::numeric_limits<int64_t>::max());

    std::string gcode;
    // The reference layer's id; filler_id for a filler.
    uint64_t layer_id = 0;
    // The spiral-vase stage turns this layer into a continuous rise.
    bool spiral_vase_layer = false;
    // The cooling stage flushes its buffered text after this layer.
    bool flush_after = false;
    // Carries no layer: sent only to drain a stage that holds one layer back.
    bool is_filler = false;

    static LayerResult filler() { return LayerResult{ {}, filler_id, false, false, true }; }
};

} // namespace Zintra
