// Slicing parameters shared by the layer-height tests.
#pragma once

#include "model/SlicingParams.hpp"

namespace Zintra::test {

// 0.2 mm layers with a fixed 0.2 mm first layer, limits 0.07 to 0.3 mm, no raft.
inline ObjectSlicingParams plain_slicing_params(double height = 10.)
{
    ObjectSlicingParams p;
    p.is_valid                  = true;
    p.layer_height              = 0.2;
    p.min_layer_height          = 0.07;
    p.max_layer_height          = 0.3;
    p.print_first_layer_height  = 0.2;
    p.object_first_layer_height = 0.2;
    p.object_top                = height;
    p.object_top_uncompensated  = height;
    return p;
}

} // namespace Zintra::test
