#include "cli/ConsoleLog.hpp"

#include <boost/core/null_deleter.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>

#include <iostream>
#include <mutex>

namespace Zintra {

void log_to_standard_error()
{
    static std::once_flag added;
    std::call_once(added, [] {
        namespace sinks = boost::log::sinks;
        namespace expr  = boost::log::expressions;
        auto backend    = boost::make_shared<sinks::text_ostream_backend>();
        backend->add_stream(boost::shared_ptr<std::ostream>(&std::clog, boost::null_deleter()));
        backend->auto_flush(true);
        auto sink = boost::make_shared<sinks::synchronous_sink<sinks::text_ostream_backend>>(backend);
        sink->set_formatter(expr::stream << "[" << boost::log::trivial::severity << "] " << expr::smessage);
        boost::log::core::get()->add_sink(sink);
    });
}

} // namespace Zintra
