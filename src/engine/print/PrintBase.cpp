#include "print/PrintBase.hpp"

#include "print/PrintObjectBase.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

void PrintBase::set_status(int percent, const std::string &message, unsigned flags, int warning_step) const
{
    if (m_status_callback) {
        SlicingStatus status;
        status.percent      = percent;
        status.text         = message;
        status.flags        = flags;
        status.warning_step = warning_step;
        m_status_callback(status);
    } else {
        BOOST_LOG_TRIVIAL(debug) << boost::format("Percent %1%: %2%\n") % percent % message;
    }
}

void PrintBase::status_update_warnings(int step, PrintStateBase::WarningLevel level, const std::string &message,
                                       const PrintObjectBase *object, int message_id) const
{
    if (m_status_callback) {
        SlicingStatus status;
        status.percent           = -1;
        status.text              = message;
        status.flags             = object ? SlicingStatus::UPDATE_PRINT_OBJECT_STEP_WARNINGS : SlicingStatus::UPDATE_PRINT_STEP_WARNINGS;
        status.warning_object_id = object ? object->id() : id();
        status.warning_step      = step;
        status.message_id        = message_id;
        status.warning_level     = int(level);
        m_status_callback(status);
    } else if (!message.empty()) {
        BOOST_LOG_TRIVIAL(info) << "Zintra::PrintBase::status_update_warnings" << boost::format(", Print warning: %1%\n") % message;
    }
}

} // namespace Zintra
