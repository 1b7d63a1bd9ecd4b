// Per-layer cooling stage: estimates how long each extruder prints on a
// layer, slows the adjustable extrusions down to reach the minimum layer
// time, sets the part-cooling fan from the layer time and the tagged zones,
// and writes the layer back without its cooling tags.
#pragma once

#include "config/PrintConfig.hpp"
#include "geometry/Point.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Zintra {

class GCode;

class CoolingBuffer
{
public:
    enum LineKind : uint32_t {
        LINE_TOOL_CHANGE                 = 1u << 0,
        LINE_EXTRUDE_END                 = 1u << 1,
        LINE_OVERHANG_FAN_START          = 1u << 2,
        LINE_OVERHANG_FAN_END            = 1u << 3,
        LINE_G0                          = 1u << 4,
        LINE_G1                          = 1u << 5,
        LINE_VARIABLE_SPEED              = 1u << 6,
        LINE_EXTERNAL_PERIMETER          = 1u << 7,
        LINE_SETS_FEEDRATE               = 1u << 8,
        LINE_WIPE                        = 1u << 9,
        LINE_G4                          = 1u << 10,
        LINE_G92                         = 1u << 11,
        LINE_G2                          = 1u << 12,
        LINE_G3                          = 1u << 13,
        LINE_FORCE_RESUME_FAN            = 1u << 14,
        LINE_SUPPORT_INTERFACE_FAN_START = 1u << 15,
        LINE_SUPPORT_INTERFACE_FAN_END   = 1u << 16,
    };

    // time_max of a line that may be slowed without limit.
    static constexpr float no_time_limit = std::numeric_limits<float>::max();

    struct LineRecord
    {
        uint32_t kind       = 0;
        size_t   line_start = 0;
        size_t   line_end   = 0;
        float    length     = 0.f; // mm
        float    feedrate   = 0.f; // mm/s
        float    time       = 0.f; // s
        float    time_max   = 0.f; // s at the slowest allowed speed
        bool     slowed     = false;

        bool adjustable() const { return (kind & LINE_VARIABLE_SPEED) != 0 && time < time_max; }
    };

    struct ExtruderLines
    {
        unsigned int            extruder_id           = 0;
        bool                    slow_down_enabled     = false;
        float                   min_layer_time        = 0.f;
        float                   min_speed             = 0.f;
        bool                    keep_outer_wall_speed = false;
        std::vector<LineRecord> lines;
        size_t                  adjustable_count    = 0;
        float                   non_adjustable_time = 0.f;
        float                   total_time          = 0.f;
        float                   max_time            = 0.f;
        size_t                  range_begin         = 0;
        size_t                  range_end           = 0;

        float summed_time() const;
        // Sums the times, sorts adjustable records first (fastest first) and counts them.
        void sort_for_slow_down();
        // Every adjustable record at its slowest allowed speed.
        void slow_down_to_limits();
    };

    // Takes the writer's tool-change prefix, extruders and position from the generator.
    explicit CoolingBuffer(const GCode &gcodegen);
    CoolingBuffer(const PrintConfig &config, std::string tool_change_prefix, std::vector<unsigned int> extruder_ids,
                  const Vec3d &start_position);
    // The configuration is held by reference.
    CoolingBuffer(PrintConfig &&, std::string, std::vector<unsigned int>, const Vec3d &) = delete;

    void reset(const Vec3d &position);
    void set_current_extruder(unsigned int extruder_id) { m_current_extruder = extruder_id; }
    unsigned int current_extruder() const { return m_current_extruder; }

    // Holds the text back unless `flush`; then processes everything held and returns it.
    std::string process_layer(std::string &&gcode, size_t layer_id, bool flush);

    // The records of every extruder on the text; advances the buffer's position.
    std::vector<ExtruderLines> parse_layer_gcode(const std::string &gcode);
    // Slows the tables down to their minimum layer times; returns the layer time.
    static float calculate_layer_slowdown(std::vector<ExtruderLines> &tables);
    // The layer text with fan commands, rewritten feed rates and no cooling tags.
    std::string apply_layer_cooldown(const std::string &gcode, size_t layer_id, float layer_time,
                                     std::vector<ExtruderLines> &tables);

private:
    struct LayerFans
    {
        bool overhang_in_use          = false;
        int  overhang_speed           = 0;
        bool support_interface_in_use = false;
        int  support_interface_speed  = 0;
    };

    LayerFans set_extruder_fan_speeds(size_t layer_id, float layer_time, std::string *out);
    std::string fan_command(int percent) const;
    ExtruderLines table_for(unsigned int extruder_id) const;

    std::string                  m_pending_gcode;
    std::array<float, 7>         m_current_position{}; // X Y Z E F I J
    int                          m_fan_speed           = -1;
    int                          m_auxiliary_fan_speed = -1;
    std::vector<unsigned int>    m_extruder_ids;
    unsigned int                 m_extruder_count = 0;
    std::string                  m_tool_change_prefix;
    const PrintConfig           &m_config;
    unsigned int                 m_current_extruder = 0;
    int                          m_last_fan_speed   = -1;
};

} // namespace Zintra
