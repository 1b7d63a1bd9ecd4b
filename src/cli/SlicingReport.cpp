#include "cli/SlicingReport.hpp"

#include "print/Print.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <mutex>

namespace Zintra {

namespace {

std::mutex                            warnings_lock;
std::vector<PrintBase::SlicingStatus> slicing_warnings;

} // namespace

void default_status_callback(const PrintBase::SlicingStatus &status)
{
    if (status.warning_step != -1) {
        const std::lock_guard<std::mutex> lock(warnings_lock);
        slicing_warnings.push_back(status);
    }
    BOOST_LOG_TRIVIAL(debug) << "default_status_callback"
                             << boost::format(": percent=%1%, warning_step=%2%, message=%3%, message_type=%4%") % status.percent %
                                    status.warning_step % status.text % status.message_id;
}

std::vector<PrintBase::SlicingStatus> take_slicing_warnings()
{
    const std::lock_guard<std::mutex> lock(warnings_lock);
    return std::exchange(slicing_warnings, {});
}

std::string gcode_conflict_text(const Print &print)
{
    if (!print.conflict_result)
        return {};
    return "Found gcode path conflicts between object " + print.conflict_result->first_name + " and " +
           print.conflict_result->second_name;
}

} // namespace Zintra
