// Reuse of G-code a project already holds: it is only analysed for the preview.
#include "print/Print.hpp"

#include "gcode/GCodeProcessor.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

void Print::export_gcode_from_previous_file(const std::string &file, GCodeProcessorResult &result)
{
    try {
        GCodeProcessor processor;
        processor.process_file(file);
        result = std::move(processor.result());
    } catch (const std::exception &) {
        BOOST_LOG_TRIVIAL(error) << "Zintra::Print::export_gcode_from_previous_file"
                                 << boost::format(": found errors when process gcode file %1%") % file;
        throw RuntimeError("Failed to process the G-code file " + file + " from previous 3mf\n");
    }
    BOOST_LOG_TRIVIAL(info) << "Zintra::Print::export_gcode_from_previous_file"
                            << boost::format(":  process the G-code file %1% successfully") % file;
}

} // namespace Zintra
