#include "gcode/GCodeProcessor.hpp"

#include "print/Print.hpp"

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
