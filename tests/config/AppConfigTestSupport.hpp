// Settings-store tests run with the data folder pointed at a fresh temporary
// folder and restore the old one afterwards; the log can be captured.
#pragma once

#include "config/AppConfig.hpp"
#include "platform/DataPaths.hpp"
#include "platform/Logging.hpp"
#include "platform/Thread.hpp"
#include "helpers/TempFolder.hpp"

#include <boost/core/null_deleter.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/log/trivial.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace Zintra::test {

class AppConfigTest : public ::testing::Test
{
protected:
    AppConfigTest()
    {
        set_data_dir(m_data.path().string());
        save_main_thread_id();
    }
    ~AppConfigTest() override { set_data_dir(m_saved_data_dir); }

    std::string settings_path() const { return m_data.file("TOLVAR-Slicer.conf"); }

    static std::string read(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempFolder  m_data;
    std::string m_saved_data_dir = data_dir();
};

// Collects every record as "[severity] message" lines while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        namespace logging = boost::log;
        auto backend      = boost::make_shared<logging::sinks::text_ostream_backend>();
        backend->add_stream(boost::shared_ptr<std::ostream>(&m_stream, boost::null_deleter()));
        m_sink = boost::make_shared<Sink>(backend);
        m_sink->set_formatter(logging::expressions::stream << "[" << logging::trivial::severity << "] " << logging::expressions::smessage);
        logging::core::get()->add_sink(m_sink);
        set_log_verbosity(5);
    }
    ~LogCapture()
    {
        boost::log::core::get()->remove_sink(m_sink);
        set_log_verbosity(m_verbosity);
        boost::log::core::get()->reset_filter();
    }
    std::string text()
    {
        m_sink->flush();
        return m_stream.str();
    }

private:
    using Sink = boost::log::sinks::synchronous_sink<boost::log::sinks::text_ostream_backend>;
    std::ostringstream        m_stream;
    boost::shared_ptr<Sink>   m_sink;
    int                       m_verbosity = get_log_verbosity();
};

} // namespace Zintra::test
