// The incremental G-code analysis as the export sees it: it is initialised for
// the file being written, consumes every written text in file order and is
// finished at the end. The analysis of the text itself is still to come.
#pragma once

#include "gcode/GCodeProcessorResult.hpp"
#include "gcode/PrintTimeEstimate.hpp"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zintra {

class GCodeProcessor
{
public:
    GCodeProcessor() { m_result.reset(); }
    virtual ~GCodeProcessor() = default;

    virtual void initialize(const std::string &path) { m_result.filename = path; }
    // One written text, in the order and chunks in which it reached the file.
    virtual void analyse_text(std::string_view text) { (void)text; }
    virtual void finalize(bool post_process) { (void)post_process; }

    GCodeProcessorResult       &result() { return m_result; }
    const GCodeProcessorResult &result() const { return m_result; }

    // The tool of the last "T<n>" line (0..254) of a custom G-code block, else -1.
    static int last_tool_in_gcode(const std::string &text);
    // The Z of the last G0..G3 move of a custom G-code block that names one.
    static bool last_z_in_gcode(const std::string &text, double &z);

    using TimeProcessor = Zintra::TimeProcessor;

    void enable_silent_estimate(bool enabled) { m_time_processor.machines[1].enabled = enabled; }
    const TimeProcessor &time_processor() const { return m_time_processor; }

    // Estimate queries; a mode above silent gives 0, "N/A" or an empty list.
    float       estimated_time(size_t mode) const;
    std::string estimated_time_text(size_t mode) const;
    float       estimated_prepare_time(size_t mode) const;
    // With remaining: the time left after each event's span.
    std::vector<ModeStatistics::CustomGCodeTime> custom_gcode_times(size_t mode, bool with_remaining) const;
    std::vector<std::pair<MoveType, float>>      move_times_list(size_t mode) const;
    std::vector<std::pair<ExtrusionRole, float>> role_times_list(size_t mode) const;
    std::vector<float>                           layer_times_list(size_t mode) const;
    float filament_load_time() const;

protected:
    TimeProcessor m_time_processor;

private:
    GCodeProcessorResult m_result;
};

// A duration as "1d 2h 3m 4s", "2h 3m 4s", "3m 4s", "4s" or, up to one
// second, "0.500000s".
std::string get_time_dhms(float seconds);

} // namespace Zintra
