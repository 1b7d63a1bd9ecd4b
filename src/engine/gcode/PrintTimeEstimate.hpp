// The print-time estimate: every move is replayed through a simplified
// firmware planner (look-ahead, jerk junctions, trapezoidal speed profiles)
// for the normal and the silent limits, and the block times are added up per
// move type, role and layer.
#pragma once

#include "config/PrintConfig.hpp"
#include "gcode/GCodeProcessorResult.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zintra {

// Limit queries of the machine envelope; mode 0 normal, 1 silent; axis 0..3 X Y Z E.
// A list gives the mode's entry, else its last entry, else 0.
float machine_limit(const ConfigOptionFloats &limits, size_t mode);
float axis_max_speed(const MachineEnvelopeConfig &limits, size_t mode, size_t axis);
float axis_max_acceleration(const MachineEnvelopeConfig &limits, size_t mode, size_t axis);
float axis_max_jerk(const MachineEnvelopeConfig &limits, size_t mode, size_t axis);
// The feed rate raised to the mode's minimum; unchanged for an empty list.
float min_extruding_feedrate(const MachineEnvelopeConfig &limits, size_t mode, float feedrate);
float min_travel_feedrate(const MachineEnvelopeConfig &limits, size_t mode, float feedrate);

struct MotionState
{
    float                 feedrate      = 0.f;
    float                 safe_feedrate = 0.f;
    std::array<double, 4> axis_feedrate{};
    std::array<double, 4> abs_axis_feedrate{};
    Vec3f                 entry_direction = Vec3f::Zero();
    Vec3f                 exit_direction  = Vec3f::Zero();
};

struct MotionBlock
{
    struct SpeedProfile
    {
        float entry  = 0.f;
        float cruise = 0.f;
        float exit   = 0.f;
    };
    struct VelocityTrapezoid
    {
        float accelerate_until = 0.f;
        float decelerate_after = 0.f;
        float cruise_feedrate  = 0.f;
    };

    MoveType          move_type                = MoveType::Noop;
    ExtrusionRole     role                     = ExtrusionRole::None;
    uint32_t          g1_line_id               = 0;
    uint32_t          remaining_internal_lines = 0;
    uint32_t          layer_id                 = 1;
    float             distance                 = 0.f;
    float             acceleration             = 0.f;
    float             max_entry_speed          = 0.f;
    float             safe_feedrate            = 0.f;
    bool              recalculate              = false;
    bool              nominal_length           = false;
    bool              prepare_stage            = false;
    SpeedProfile      speed_profile;
    VelocityTrapezoid trapezoid;

    void  compute_trapezoid();
    float duration() const;
};

struct PrinterStopTime
{
    uint32_t g1_line_id   = 0;
    float    elapsed_time = 0.f;
};

struct MoveTimeStamp
{
    uint32_t g1_line_id               = 0;
    uint32_t remaining_internal_lines = 0;
    float    elapsed_time             = 0.f;
};

struct CustomGCodeTimer
{
    bool                                      needed = false;
    float                                     cache  = 0.f;
    std::vector<std::pair<uint32_t, float>>   times;
};

// Start values while no configuration says otherwise.
constexpr float default_print_acceleration   = 1500.f;
constexpr float default_retract_acceleration = 1500.f;
constexpr float default_travel_acceleration  = 1250.f;

struct MotionTimer
{
    bool                                   enabled                  = false;
    float                                  acceleration             = 0.f;
    float                                  max_acceleration         = 0.f;
    float                                  retract_acceleration     = 0.f;
    float                                  max_retract_acceleration = 0.f;
    float                                  travel_acceleration      = 0.f;
    float                                  max_travel_acceleration  = 0.f;
    float                                  extrude_factor_override  = 1.f;
    float                                  time                     = 0.f;
    std::vector<PrinterStopTime>           stop_times;
    std::string                            main_progress_template;
    std::string                            stop_progress_template;
    MotionState                            current;
    MotionState                            previous;
    CustomGCodeTimer                       custom_gcode_timer;
    std::vector<MotionBlock>               blocks;
    std::vector<MoveTimeStamp>             g1_times;
    std::array<float, move_type_count>     move_times{};
    std::array<float, 20>                  role_times{};
    std::vector<float>                     layer_times;
    float                                  prepare_time = 0.f;

    // Keeps the progress templates.
    void reset();
    // Plans the pending blocks and accounts all but the newest keep_count;
    // additional_time is a wait that follows the moves and counts even when
    // no block is pending.
    void plan_and_accumulate(size_t keep_count, float additional_time);
    void synchronize(float additional_time) { plan_and_accumulate(0, additional_time); }

private:
    void account(const MotionBlock &block, float extra_time);
};

struct StraightMove
{
    MoveType                 type          = MoveType::Noop;
    ExtrusionRole            role          = ExtrusionRole::None;
    std::array<float, 4>     delta{};      // X Y Z E
    float                    length        = 0.f;
    float                    feedrate      = 0.f;
    uint32_t                 g1_line_id    = 0;
    std::optional<uint32_t>  remaining_internal_lines;
    uint32_t                 layer_id      = 1;
    bool                     prepare_stage = false;
    Vec3f                    entry_direction = Vec3f::Zero();
    Vec3f                    exit_direction  = Vec3f::Zero();
};

// The arc part of a move planned as an arc: its length in the XY plane and
// its radius.
struct ArcShape
{
    float length = 0.f;
    float radius = 0.f;
};

struct TimeProcessor
{
    bool                       extruder_unloaded    = true;
    bool                       envelope_enabled     = false;
    MachineEnvelopeConfig      machine_limits;
    float                      filament_load_time   = 0.f;
    float                      filament_unload_time = 0.f;
    float                      tool_change_time     = 0.f;
    bool                       disable_m73          = false;
    std::array<MotionTimer, time_mode_count> machines;

    TimeProcessor();
    void reset();
    // One straight move on every enabled timer; a move of no length or with a
    // non-finite number is ignored.
    void add_move(const StraightMove &move) { add_block(move, nullptr); }
    // An arc: the move's length is the helix length; the minimum feed rate
    // follows the move type, the feed rate is held to what the radius allows
    // and X and Y share the arc length.
    void add_arc_move(const StraightMove &move, const ArcShape &arc) { add_block(move, &arc); }
    void synchronize(float additional_time);
    void record_custom_gcode_time(uint32_t custom_gcode_type);

private:
    void add_block(const StraightMove &move, const ArcShape *arc);
};

} // namespace Zintra
