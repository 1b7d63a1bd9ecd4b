// One G-code block of a wipe tower: a tool change, a layer finish or the final
// purge, in the tower's own frame, as the tower generators hand it to the
// G-code generator that splices it into the print.
#pragma once

#include "geometry/Point.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace Zintra {

class WipeTower
{
public:
    // One vertex of the preview polyline of a block.
    struct ExtrusionPoint
    {
        Vec2f pos = Vec2f::Zero();
        // Millimetres; 0 starts a new extruded run.
        float    width = 0.f;
        uint32_t tool  = 0;
    };

    struct ToolChangeResult
    {
        float print_z      = 0.f;
        float layer_height = 0.f;
        // Lines each ended by "\n".
        std::string                 gcode;
        std::vector<ExtrusionPoint> extrusions;
        Vec2f                       start_pos = Vec2f::Zero();
        Vec2f                       end_pos   = Vec2f::Zero();
        // Seconds.
        float elapsed_time = 0.f;
        bool  priming      = false;
        // Where the nozzle wipes after the block.
        std::vector<Vec2f> wipe_path;
        // Cubic millimetres.
        float   purge_volume = 0.f;
        int32_t initial_tool = 0;
        int32_t new_tool     = 0;
        bool    is_finish    = false;
        // The generator must travel to start_pos before the block.
        bool force_travel = false;
    };
};

} // namespace Zintra
