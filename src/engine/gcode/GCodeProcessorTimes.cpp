#include "gcode/GCodeProcessor.hpp"

#include "gcode/GCodeNumbers.hpp"
#include "print/Print.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Zintra {

namespace {

template<class Key, size_t N> std::vector<std::pair<Key, float>> positive_times(const std::array<float, N> &times)
{
    std::vector<std::pair<Key, float>> list;
    for (size_t i = 0; i < N; ++i)
        if (times[i] > 0.f)
            list.emplace_back(Key(i), times[i]);
    return list;
}

} // namespace

std::string get_time_dhms(float seconds)
{
    // Kept where the day count fits an int; an unreadable time shows as 0.
    float     t       = std::isfinite(seconds) ? std::clamp(seconds, -1.7e14f, 1.7e14f) : 0.f;
    const int days    = int(t / 86400.f);
    t -= float(days) * 86400.f;
    const int hours = int(t / 3600.f);
    t -= float(hours) * 3600.f;
    const int minutes = int(t / 60.f);
    t -= float(minutes) * 60.f;
    char buffer[64];
    if (days > 0)
        std::snprintf(buffer, sizeof(buffer), "%dd %dh %dm %ds", days, hours, minutes, int(t));
    else if (hours > 0)
        std::snprintf(buffer, sizeof(buffer), "%dh %dm %ds", hours, minutes, int(t));
    else if (minutes > 0)
        std::snprintf(buffer, sizeof(buffer), "%dm %ds", minutes, int(t));
    else if (t > 1.f)
        std::snprintf(buffer, sizeof(buffer), "%ds", int(t));
    else
        return format_fixed(t, 6) + "s";
    return buffer;
}

float GCodeProcessor::estimated_time(size_t mode) const
{
    return mode < time_mode_count ? m_time_processor.machines[mode].time : 0.f;
}

std::string GCodeProcessor::estimated_time_text(size_t mode) const
{
    return mode < time_mode_count ? short_time_text(get_time_dhms(estimated_time(mode))) : "N/A";
}

float GCodeProcessor::estimated_prepare_time(size_t mode) const
{
    return mode < time_mode_count ? m_time_processor.machines[mode].prepare_time : 0.f;
}

std::vector<ModeStatistics::CustomGCodeTime> GCodeProcessor::custom_gcode_times(size_t mode, bool with_remaining) const
{
    std::vector<ModeStatistics::CustomGCodeTime> list;
    if (mode >= time_mode_count)
        return list;
    const MotionTimer &timer   = m_time_processor.machines[mode];
    float              elapsed = 0.f;
    for (const auto &[type, time] : timer.custom_gcode_timer.times) {
        list.push_back({int(type), time, with_remaining ? timer.time - elapsed : 0.f});
        elapsed += time;
    }
    return list;
}

std::vector<std::pair<MoveType, float>> GCodeProcessor::move_times_list(size_t mode) const
{
    return mode < time_mode_count ? positive_times<MoveType>(m_time_processor.machines[mode].move_times)
                                  : std::vector<std::pair<MoveType, float>>();
}

std::vector<std::pair<ExtrusionRole, float>> GCodeProcessor::role_times_list(size_t mode) const
{
    return mode < time_mode_count ? positive_times<ExtrusionRole>(m_time_processor.machines[mode].role_times)
                                  : std::vector<std::pair<ExtrusionRole, float>>();
}

std::vector<float> GCodeProcessor::layer_times_list(size_t mode) const
{
    return mode < time_mode_count ? m_time_processor.machines[mode].layer_times : std::vector<float>();
}

float GCodeProcessor::filament_load_time() const
{
    return m_time_processor.extruder_unloaded ? 0.f : m_time_processor.filament_load_time;
}

} // namespace Zintra
