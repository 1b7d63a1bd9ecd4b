#include "gcode/PrintTimeEstimate.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Zintra {

namespace {

constexpr size_t max_pending_blocks = 256;
constexpr size_t look_ahead_blocks  = 64;

const ConfigOptionFloats *axis_list(const ConfigOptionFloats &x, const ConfigOptionFloats &y,
                                    const ConfigOptionFloats &z, const ConfigOptionFloats &e, size_t axis)
{
    switch (axis) {
    case 0: return &x;
    case 1: return &y;
    case 2: return &z;
    case 3: return &e;
    default: return nullptr;
    }
}

float axis_limit(const ConfigOptionFloats *list, size_t mode)
{
    return list == nullptr ? 0.f : machine_limit(*list, mode);
}

float raised_feedrate(const ConfigOptionFloats &minimum, size_t mode, float feedrate)
{
    return minimum.values.empty() ? feedrate : std::max(feedrate, machine_limit(minimum, mode));
}

// Time to cover distance from speed v under acceleration a; 0 without acceleration.
float acceleration_time(float v, float distance, float a)
{
    return a == 0.f ? 0.f : (std::sqrt(std::max(0.f, v * v + 2.f * a * distance)) - v) / a;
}

float reachable_speed(float entry, float acceleration, float distance)
{
    return std::sqrt(std::max(0.f, entry * entry + 2.f * acceleration * distance));
}

Vec3f xy_unit(const Vec3f &v)
{
    Vec3f      xy(v.x(), v.y(), 0.f);
    const float norm = xy.norm();
    return norm > 0.f ? Vec3f(xy / norm) : Vec3f(Vec3f::Zero());
}

// The E jerk between the exit speed of one move and the entry of the next.
double extruder_jerk(double v_exit, double v_entry)
{
    if (v_exit > v_entry)
        return (v_entry > 0. || v_exit < 0.) ? v_exit - v_entry : std::max(v_exit, -v_entry);
    return (v_entry < 0. || v_exit > 0.) ? v_entry - v_exit : std::max(v_entry, -v_exit);
}

// Sums of times stay finite: a file with absurd waits or moves saturates
// instead of turning the statistics into infinities and their differences
// into NaN.
void add_time(float &sum, float t)
{
    if (std::isnan(t))
        return;
    sum = std::clamp(sum + t, -FLT_MAX, FLT_MAX);
}

} // namespace

float machine_limit(const ConfigOptionFloats &limits, size_t mode)
{
    const std::vector<double> &values = limits.values;
    if (values.empty())
        return 0.f;
    return float(values[std::min(mode, values.size() - 1)]);
}

float axis_max_speed(const MachineEnvelopeConfig &l, size_t mode, size_t axis)
{
    return axis_limit(axis_list(l.machine_max_speed_x, l.machine_max_speed_y, l.machine_max_speed_z,
                                l.machine_max_speed_e, axis), mode);
}

float axis_max_acceleration(const MachineEnvelopeConfig &l, size_t mode, size_t axis)
{
    return axis_limit(axis_list(l.machine_max_acceleration_x, l.machine_max_acceleration_y,
                                l.machine_max_acceleration_z, l.machine_max_acceleration_e, axis), mode);
}

float axis_max_jerk(const MachineEnvelopeConfig &l, size_t mode, size_t axis)
{
    return axis_limit(axis_list(l.machine_max_jerk_x, l.machine_max_jerk_y, l.machine_max_jerk_z,
                                l.machine_max_jerk_e, axis), mode);
}

float min_extruding_feedrate(const MachineEnvelopeConfig &l, size_t mode, float feedrate)
{
    return raised_feedrate(l.machine_min_extruding_rate, mode, feedrate);
}

float min_travel_feedrate(const MachineEnvelopeConfig &l, size_t mode, float feedrate)
{
    return raised_feedrate(l.machine_min_travel_rate, mode, feedrate);
}

void MotionBlock::compute_trapezoid()
{
    const float a      = acceleration;
    const float s_in   = speed_profile.entry;
    const float s_top  = speed_profile.cruise;
    const float s_out  = speed_profile.exit;
    trapezoid.cruise_feedrate = s_top;
    float accel_dist  = a == 0.f ? 0.f : std::max(0.f, (s_top * s_top - s_in * s_in) / (2.f * a));
    const float decel = a == 0.f ? 0.f : std::max(0.f, (s_out * s_out - s_top * s_top) / (-2.f * a));
    float cruise_dist = distance - accel_dist - decel;
    if (cruise_dist < 0.f) {
        accel_dist = a == 0.f ? 0.f : (2.f * a * distance - s_in * s_in + s_out * s_out) / (4.f * a);
        accel_dist = std::clamp(accel_dist, 0.f, distance);
        cruise_dist = 0.f;
        trapezoid.cruise_feedrate = reachable_speed(s_in, a, accel_dist);
    }
    trapezoid.accelerate_until = accel_dist;
    trapezoid.decelerate_after = accel_dist + cruise_dist;
}

float MotionBlock::duration() const
{
    const float cruise_speed = trapezoid.cruise_feedrate;
    const float cruise_time  = cruise_speed == 0.f
        ? 0.f : (trapezoid.decelerate_after - trapezoid.accelerate_until) / cruise_speed;
    return acceleration_time(speed_profile.entry, trapezoid.accelerate_until, acceleration) + cruise_time +
           acceleration_time(cruise_speed, distance - trapezoid.decelerate_after, -acceleration);
}

void MotionTimer::reset()
{
    enabled                  = false;
    acceleration             = default_print_acceleration;
    max_acceleration         = 0.f;
    retract_acceleration     = default_retract_acceleration;
    max_retract_acceleration = 0.f;
    travel_acceleration      = default_travel_acceleration;
    max_travel_acceleration  = 0.f;
    extrude_factor_override  = 1.f;
    time                     = 0.f;
    stop_times.clear();
    current            = MotionState();
    previous           = MotionState();
    custom_gcode_timer = CustomGCodeTimer();
    blocks.clear();
    g1_times.clear();
    move_times.fill(0.f);
    role_times.fill(0.f);
    layer_times.clear();
    prepare_time = 0.f;
}

void MotionTimer::account(const MotionBlock &block, float extra_time)
{
    const float t = block.duration() + extra_time;
    add_time(time, t);
    add_time(custom_gcode_timer.cache, t);
    if (!(block.move_type == MoveType::Travel && block.prepare_stage))
        add_time(move_times[size_t(block.move_type) % move_type_count], t);
    add_time(role_times[size_t(block.role) % role_times.size()], t);
    const size_t layer = std::max<uint32_t>(block.layer_id, 1);
    if (layer_times.size() < layer)
        layer_times.resize(layer, 0.f);
    add_time(layer_times[layer - 1], t);
    if (block.prepare_stage)
        add_time(prepare_time, t);
    g1_times.push_back({block.g1_line_id, block.remaining_internal_lines, time});
    const auto stop = std::lower_bound(stop_times.begin(), stop_times.end(), block.g1_line_id,
                                       [](const PrinterStopTime &s, uint32_t id) { return s.g1_line_id < id; });
    if (stop != stop_times.end() && stop->g1_line_id == block.g1_line_id)
        stop->elapsed_time = time;
}

void MotionTimer::plan_and_accumulate(size_t keep_count, float additional_time)
{
    if (!enabled)
        return;
    const size_t n = blocks.size();
    if (n <= keep_count) {
        // A wait with nothing left to plan still takes its time.
        if (keep_count == 0 && additional_time > 0.f) {
            add_time(time, additional_time);
            add_time(custom_gcode_timer.cache, additional_time);
        }
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const MotionBlock &prev = blocks[i];
        MotionBlock       &curr = blocks[i + 1];
        if (!prev.nominal_length && prev.speed_profile.entry < curr.speed_profile.entry) {
            const float v = std::min(curr.speed_profile.entry,
                                     reachable_speed(prev.speed_profile.entry, prev.acceleration, prev.distance));
            if (v != curr.speed_profile.entry) {
                curr.speed_profile.entry = v;
                curr.recalculate         = true;
            }
        }
    }
    for (size_t i = n - 1; i >= 1; --i) {
        MotionBlock       &curr = blocks[i - 1];
        const MotionBlock &next = blocks[i];
        if (curr.speed_profile.entry != curr.max_entry_speed) {
            curr.speed_profile.entry =
                !curr.nominal_length && curr.max_entry_speed > next.speed_profile.entry
                    ? std::min(curr.max_entry_speed,
                               reachable_speed(next.speed_profile.entry, curr.acceleration, curr.distance))
                    : curr.max_entry_speed;
            curr.recalculate = true;
        }
    }
    const auto recompute = [](MotionBlock &block, float exit) {
        MotionBlock copy       = block;
        copy.speed_profile.exit = exit;
        copy.compute_trapezoid();
        block.trapezoid   = copy.trapezoid;
        block.recalculate = false;
    };
    for (size_t i = 1; i < n; ++i)
        if (blocks[i - 1].recalculate || blocks[i].recalculate)
            recompute(blocks[i - 1], blocks[i].speed_profile.entry);
    recompute(blocks[n - 1], blocks[n - 1].safe_feedrate);

    const size_t accounted = n - keep_count;
    for (size_t i = 0; i < accounted; ++i)
        account(blocks[i], i == 0 ? additional_time : 0.f);
    blocks.erase(blocks.begin(), blocks.begin() + std::ptrdiff_t(accounted));
}

TimeProcessor::TimeProcessor()
{
    machines[0].main_progress_template = "M73 P%s R%s\n";
    machines[0].stop_progress_template = "M73 C%s\n";
    machines[1].main_progress_template = "M73 Q%s S%s\n";
    machines[1].stop_progress_template = "M73 D%s\n";
    reset();
}

void TimeProcessor::reset()
{
    extruder_unloaded    = true;
    envelope_enabled     = false;
    machine_limits       = MachineEnvelopeConfig();
    filament_load_time   = 0.f;
    filament_unload_time = 0.f;
    tool_change_time     = 0.f;
    disable_m73          = false;
    for (MotionTimer &machine : machines)
        machine.reset();
    machines[0].enabled = true;
}

void TimeProcessor::add_block(const StraightMove &move, const ArcShape *arc)
{
    const auto finite = [](float v) { return std::isfinite(v); };
    if (!(move.length > 0.f) || !finite(move.length) || !finite(move.feedrate) ||
        !std::all_of(move.delta.begin(), move.delta.end(), finite) ||
        (arc != nullptr && !(finite(arc->length) && finite(arc->radius))))
        return;
    const float dx = move.delta[0], dy = move.delta[1], dz = move.delta[2], de = move.delta[3];
    const bool  extruder_only = dx == 0.f && dy == 0.f && dz == 0.f && de != 0.f;
    for (size_t mode = 0; mode < machines.size(); ++mode) {
        MotionTimer &timer = machines[mode];
        if (!timer.enabled)
            continue;
        MotionState &current  = timer.current;
        MotionState &previous = timer.previous;
        const MachineEnvelopeConfig &limits = machine_limits;

        const bool extruding_floor = arc != nullptr ? move.type != MoveType::Travel : de != 0.f;
        current.feedrate = extruding_floor ? min_extruding_feedrate(limits, mode, move.feedrate)
                                           : min_travel_feedrate(limits, mode, move.feedrate);
        current.entry_direction = move.entry_direction;
        current.exit_direction  = move.exit_direction;

        // Gentle turns: the speed a curve of that radius allows.
        const Vec3f &prev_exit = previous.exit_direction;
        if (arc != nullptr) {
            if (arc->length > 0.f) {
                const float limit = std::sqrt(timer.acceleration * arc->radius) * move.length / arc->length;
                if (std::isfinite(limit))
                    current.feedrate = std::min(limit, current.feedrate);
            }
        } else if ((prev_exit.x() != 0.f || prev_exit.y() != 0.f) &&
            (current.entry_direction.x() != 0.f || current.entry_direction.y() != 0.f)) {
            const Vec3f p = xy_unit(prev_exit);
            const Vec3f c = xy_unit(current.entry_direction);
            const float d = (c - p).norm();
            if (d < 0.5f && d > 0.00001f) {
                const double theta  = std::atan2(double(p.x()) * c.y() - double(p.y()) * c.x(),
                                                 double(p.x()) * c.x() + double(p.y()) * c.y());
                const double s      = std::sqrt((1. - std::cos(theta)) / 2.);
                const double radius = std::sqrt(double(dx) * dx + double(dy) * dy) * 0.5 / s;
                const double limit  = std::sqrt(radius * timer.acceleration);
                if (std::isfinite(limit))
                    current.feedrate = std::min(float(limit), current.feedrate);
            }
        }

        double factor = 1.;
        // An arc's X and Y both take the component of its arc length.
        std::array<float, 4> component = move.delta;
        if (arc != nullptr)
            component[0] = component[1] = arc->length;
        for (size_t axis = 0; axis < 4; ++axis) {
            current.axis_feedrate[axis] = double(current.feedrate) * component[axis] / move.length;
            if (axis == 3)
                current.axis_feedrate[axis] *= timer.extrude_factor_override;
            current.abs_axis_feedrate[axis] = std::abs(current.axis_feedrate[axis]);
            const double max_speed = axis_max_speed(limits, mode, axis);
            if (current.abs_axis_feedrate[axis] != 0. && max_speed != 0.)
                factor = std::min(factor, max_speed / current.abs_axis_feedrate[axis]);
        }
        current.feedrate = float(factor * current.feedrate);
        if (factor < 1.)
            for (size_t axis = 0; axis < 4; ++axis) {
                current.axis_feedrate[axis] *= factor;
                current.abs_axis_feedrate[axis] *= factor;
            }
        const float cruise = current.feedrate;

        float acceleration = move.type == MoveType::Travel       ? timer.travel_acceleration
                           : extruder_only && arc == nullptr ? timer.retract_acceleration
                                                             : timer.acceleration;
        for (size_t axis = 0; axis < (arc != nullptr ? 3u : 4u); ++axis) {
            const float share = std::abs(component[axis]) / move.length;
            const float limit = axis_max_acceleration(limits, mode, axis);
            // An arc axis without a limit imposes none.
            if (arc != nullptr && limit == 0.f)
                continue;
            if (acceleration * share > limit)
                acceleration = limit / share;
        }

        current.safe_feedrate = cruise;
        for (size_t axis = 0; axis < 4; ++axis) {
            const float jerk = axis_max_jerk(limits, mode, axis);
            if (current.abs_axis_feedrate[axis] > jerk)
                current.safe_feedrate = std::min(jerk, current.safe_feedrate);
        }

        float vmax = current.safe_feedrate;
        if (!timer.blocks.empty() && previous.feedrate > 0.0001f) {
            const bool  prev_larger = previous.feedrate > cruise;
            const float factor2     = prev_larger ? cruise / previous.feedrate : previous.feedrate / cruise;
            vmax                    = prev_larger ? cruise : previous.feedrate;
            float v_factor          = 1.f;
            bool  limited           = false;

            Vec3f exit_velocity = previous.feedrate * previous.exit_direction;
            if (prev_larger)
                exit_velocity *= factor2;
            const Vec3f entry_velocity = cruise * current.entry_direction;
            Vec3f       jerk           = (entry_velocity - exit_velocity).cwiseAbs();
            for (int axis = 0; axis < 3; ++axis) {
                const float max_jerk = axis_max_jerk(limits, mode, size_t(axis));
                if (jerk[axis] > max_jerk) {
                    v_factor *= max_jerk / jerk[axis];
                    limited = true;
                    for (int later = axis + 1; later < 3; ++later)
                        jerk[later] *= v_factor;
                }
            }
            double v_exit  = previous.axis_feedrate[3];
            double v_entry = current.axis_feedrate[3];
            if (prev_larger)
                v_exit *= factor2;
            if (limited) {
                v_exit *= v_factor;
                v_entry *= v_factor;
            }
            const double e_jerk     = extruder_jerk(v_exit, v_entry);
            const float  e_max_jerk = axis_max_jerk(limits, mode, 3);
            if (e_jerk > e_max_jerk) {
                v_factor *= float(e_max_jerk / e_jerk);
                limited = true;
            }
            if (limited)
                vmax *= v_factor;
            const float threshold = vmax * 0.99f;
            if (previous.safe_feedrate > threshold && current.safe_feedrate > threshold)
                vmax = current.safe_feedrate;
        }

        const float v_allowable = reachable_speed(current.safe_feedrate, acceleration, move.length);

        MotionBlock block;
        block.move_type                = move.type;
        block.role                     = move.role;
        block.g1_line_id               = move.g1_line_id;
        block.remaining_internal_lines = move.remaining_internal_lines.value_or(0);
        block.layer_id                 = std::max<uint32_t>(move.layer_id, 1);
        block.prepare_stage            = move.prepare_stage;
        block.distance                 = move.length;
        block.acceleration             = acceleration;
        block.max_entry_speed          = vmax;
        block.safe_feedrate            = current.safe_feedrate;
        block.recalculate              = true;
        block.nominal_length           = cruise <= v_allowable;
        block.speed_profile            = {std::min(v_allowable, vmax), cruise, current.safe_feedrate};
        block.compute_trapezoid();

        previous = current;
        timer.blocks.push_back(block);
        if (timer.blocks.size() > max_pending_blocks)
            timer.plan_and_accumulate(look_ahead_blocks, 0.f);
    }
}

void TimeProcessor::synchronize(float additional_time)
{
    for (MotionTimer &machine : machines)
        machine.synchronize(additional_time);
}

void TimeProcessor::record_custom_gcode_time(uint32_t custom_gcode_type)
{
    for (MotionTimer &machine : machines) {
        if (!machine.enabled)
            continue;
        CustomGCodeTimer &timer = machine.custom_gcode_timer;
        timer.needed            = true;
        machine.plan_and_accumulate(0, 0.f);
        if (timer.cache != 0.f) {
            timer.times.emplace_back(custom_gcode_type, timer.cache);
            timer.cache = 0.f;
        }
    }
}

} // namespace Zintra
