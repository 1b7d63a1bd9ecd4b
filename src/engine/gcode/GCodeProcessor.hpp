// The incremental G-code analysis as the export sees it: it is initialised for
// the file being written, consumes every written text in file order and is
// finished at the end. This first form analyses nothing; the analysis proper
// replaces the bodies.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Zintra {

struct GCodeProcessorResult
{
    struct BedMatchResult
    {
        bool        match = true;
        std::string bed_type_name;
        int         extruder_id = -1;
    };

    unsigned int   timelapse_warning_code          = 0;
    bool           support_traditional_timelapse   = true;
    bool           long_retraction_when_cut        = false;
    BedMatchResult bed_match_result;
    std::string    filename;
    bool           label_object_enabled            = false;
    float          normal_print_time               = 0;
    bool           silent_mode_enabled             = false;
    float          silent_print_time               = 0;
    // mm³ per extruder id.
    std::map<size_t, double> used_filament_volume_per_extruder;
};

class GCodeProcessor
{
public:
    virtual ~GCodeProcessor() = default;

    virtual void initialize(const std::string &path) { m_result.filename = path; }
    // One written text, in the order and chunks in which it reached the file.
    virtual void analyse_text(std::string_view text) { (void)text; }
    virtual void finalize(bool post_process) { (void)post_process; }

    GCodeProcessorResult       &result() { return m_result; }
    const GCodeProcessorResult &result() const { return m_result; }

private:
    GCodeProcessorResult m_result;
};

// A duration as "1d 2h 3m 4s", "2h 3m 4s", "3m 4s", "4s" or, up to one
// second, "0.500000s".
std::string get_time_dhms(float seconds);

} // namespace Zintra
