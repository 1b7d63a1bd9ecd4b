// The incremental G-code analysis as the export sees it: it is initialised for
// the file being written, consumes every written text in file order and is
// finished at the end. The analysis of the text itself is still to come.
#pragma once

#include "gcode/GCodeProcessorResult.hpp"

#include <string>
#include <string_view>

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

private:
    GCodeProcessorResult m_result;
};

// A duration as "1d 2h 3m 4s", "2h 3m 4s", "3m 4s", "4s" or, up to one
// second, "0.500000s".
std::string get_time_dhms(float seconds);

} // namespace Zintra
