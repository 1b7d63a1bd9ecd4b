// Splices the wipe tower's blocks into the generator's output: placed on the
// bed (rotation, translation, extruder offset), with the travel to the tower,
// the filament change and the return, plus the priming blocks and the final purge.
#pragma once

#include "gcode/ToolChangeResult.hpp"
#include "geometry/Point.hpp"

#include <string>
#include <vector>

namespace Zintra {

class DynamicConfig;
class GCode;
class PrintConfig;

class WipeTowerIntegration
{
public:
    using ToolChangeResult = WipeTower::ToolChangeResult;

    // The results are referenced and must outlive the integration.
    WipeTowerIntegration(const Vec3d &plate_origin, const PrintConfig &config, int plate_index,
                         const std::vector<ToolChangeResult> &priming,
                         const std::vector<std::vector<ToolChangeResult>> &tool_changes,
                         const ToolChangeResult &final_purge);

    // One tower block spliced in for printers outside the maker's family; new
    // extruder -1 keeps the tool, z -1 the current height. Throws
    // InvalidArgument when the block changes to another tool than asked.
    std::string append_tcr(GCode &gcode, const ToolChangeResult &result, int new_extruder, double z = -1.) const;
    // The same for the maker's printers, with the filament end, change and start templates.
    std::string append_tcr_uvl(GCode &gcode, const ToolChangeResult &result, int new_extruder, double z = -1.) const;
    // The block's lines moved onto the bed; X and Y are written where they change.
    std::string transform_tower_gcode(const ToolChangeResult &result, const Vec2f &translation, float angle) const;
    // Whether the tower has nothing to print for the extruder at this height.
    // Throws RuntimeError when a tool change finds the layer's results used up.
    bool        is_empty_tower_gcode(const GCode &gcode, int extruder_id, bool last_extruder_of_height) const;
    // The next tower tool change of the height, to the extruder; finish_layer
    // asks for it even when the extruder is current. Throws RuntimeError when
    // the height's results are used up.
    std::string tool_change(GCode &gcode, int extruder_id, bool finish_layer);
    std::string prime(GCode &gcode) const;
    std::string finalize(GCode &gcode) const;

    // The tower layer of the current height and the next result to use on it.
    int layer_index       = -1;
    int tool_change_index = 0;
    // Set by the layer generation at the start of each height.
    bool first_tool_change_of_height = true;
    // Height of the last tower block written with a target Z.
    double last_wipe_tower_print_z = 0.;

private:
    // A block's start and end on the bed, the plate offset and its G-code in bed coordinates.
    struct PlacedBlock
    {
        Vec2f       start;
        Vec2f       end;
        Vec2f       plate;
        std::string gcode;
    };
    // Checks that the block changes to the expected tool and places it.
    PlacedBlock place_block(const ToolChangeResult &result, int new_extruder) const;
    // The tower's frame to the bed, in single precision.
    Vec2f to_bed(const Vec2f &point) const;
    // A bed point with the plate origin to a scaled point of the generator.
    static Point to_generator(const GCode &gcode, const Vec2f &bed_point);
    // The rewritten block expanded with its variables, escapes resolved.
    static std::string expand_tower_gcode(GCode &gcode, const std::string &tower_gcode, int new_extruder,
                                          const DynamicConfig &variables);
    // Travel back up or refill the wipe path after a block, then the pressure advance of the new tool.
    std::string leave_tower(GCode &gcode, const ToolChangeResult &result, int new_extruder, const Vec2f &end,
                            bool going_down, double return_z) const;

    Vec2f                                          m_tower_position;
    float                                          m_tower_angle;
    std::vector<Vec2d>                             m_extruder_offsets;
    const std::vector<ToolChangeResult>           &m_priming;
    const std::vector<std::vector<ToolChangeResult>> &m_tool_changes;
    const ToolChangeResult                        &m_final_purge;
    Vec3d                                          m_plate_offset;
    bool                                           m_single_extruder_multi_material;
    bool                                           m_smooth_timelapse;
};

} // namespace Zintra
