#include "platform/Logging.hpp"

#include "platform/DataPaths.hpp"
#include "platform/ProcessInfo.hpp"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/log/attributes/current_thread_id.hpp>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_file_backend.hpp>
#include <boost/log/support/date_time.hpp>
#include <boost/log/trivial.hpp>
#include <boost/log/utility/setup/common_attributes.hpp>
#include <boost/make_shared.hpp>

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace fs       = boost::filesystem;
namespace logging  = boost::log;
namespace expr     = boost::log::expressions;
namespace sinks    = boost::log::sinks;
namespace keywords = boost::log::keywords;
using Severity     = boost::log::trivial::severity_level;

namespace Zintra {

namespace {

using FileSink = sinks::synchronous_sink<sinks::text_file_backend>;

constexpr std::uintmax_t log_rotation_size = 100 * 1024 * 1024;

// Written by the start-up or window thread, read from any thread.
std::atomic<int> s_threshold{Severity::warning};
boost::shared_ptr<FileSink> s_file_sink;
std::atomic<bool> s_debug_output_prepared{false};

constexpr std::array<const char *, 6> level_names = {"fatal", "error", "warning", "info", "debug", "trace"};

Severity severity_of(int verbosity)
{
    switch (verbosity) {
    case 0: return Severity::fatal;
    case 1: return Severity::error;
    case 2: return Severity::warning;
    case 3: return Severity::info;
    case 4: return Severity::debug;
    default: return Severity::trace;
    }
}

// From load on, only warnings and worse are written until the command-line
// run or the application chooses another level.
[[maybe_unused]] const bool s_start_up_threshold_set = (set_log_verbosity(2), true);

} // namespace

void setup_file_logging(const std::string &file_name, int verbosity)
{
    const fs::path folder = fs::path(data_dir()) / "log";
    if (!fs::exists(folder))
        fs::create_directory(folder);

    auto backend = boost::make_shared<sinks::text_file_backend>(
        keywords::file_name   = (folder / file_name).generic_string() + ".%N",
        keywords::rotation_size = log_rotation_size);
    auto sink = boost::make_shared<FileSink>(backend);
    sink->set_formatter(expr::stream
                        << "[" << logging::trivial::severity << "]" << "\t"
                        << expr::format_date_time<boost::posix_time::ptime>("TimeStamp", "%Y-%m-%d %H:%M:%S.%f")
                        << "[Thread " << expr::attr<logging::attributes::current_thread_id::value_type>("ThreadID") << "]"
                        << ":" << expr::smessage);
    logging::core::get()->add_sink(sink);
    s_file_sink = sink;

    logging::add_common_attributes();
    set_log_verbosity(verbosity);
}

void stop_file_logging()
{
    if (!s_file_sink)
        return;
    logging::core::get()->remove_sink(s_file_sink);
    s_file_sink->flush();
    s_file_sink.reset();
}

void set_log_verbosity(int verbosity)
{
    const Severity threshold = severity_of(verbosity);
    s_threshold = threshold;
    logging::core::get()->set_filter(logging::trivial::severity >= threshold);
}

int get_log_verbosity()
{
    switch (Severity(s_threshold.load())) {
    case Severity::trace: return 5;
    case Severity::debug: return 4;
    case Severity::info: return 3;
    case Severity::warning: return 2;
    case Severity::fatal: return 0;
    default: return 1;
    }
}

int log_level_from_name(std::string name)
{
    for (std::size_t level = 0; level < level_names.size(); ++level)
        if (name == level_names[level])
            return int(level);
    return 0;
}

std::string log_level_name(int verbosity)
{
    return verbosity >= 0 && verbosity < int(level_names.size()) ? level_names[std::size_t(verbosity)] : "error";
}

void log_text_at_level(int verbosity, const char *text)
{
    BOOST_LOG_SEV(logging::trivial::logger::get(), severity_of(verbosity)) << text;
}

void flush_log_file()
{
    if (s_file_sink)
        s_file_sink->flush();
}

std::string process_memory_info_string(bool force)
{
    if (!force && s_threshold.load() > Severity::info)
        return {};
    const std::optional<ProcessMemoryCounters> counters = process_memory_counters();
    if (!counters)
        return " Used memory: N/A";
    return " WorkingSet: " + format_megabytes(counters->working_set) +
           "; PrivateBytes: " + format_megabytes(counters->private_bytes) +
           "; Pagefile(peak): " + format_megabytes(counters->pagefile_usage) +
           "(" + format_megabytes(counters->peak_pagefile_usage) + ")";
}

std::string format_megabytes(std::uint64_t bytes)
{
    // Rounded without adding first, so the largest counts cannot wrap.
    std::uint64_t megabytes = bytes / 1000000 + (bytes % 1000000 >= 500000 ? 1 : 0);
    std::string groups;
    while (megabytes >= 1000) {
        char group[8];
        std::snprintf(group, sizeof(group), ",%03d", int(megabytes % 1000));
        groups.insert(0, group);
        megabytes /= 1000;
    }
    return std::to_string(megabytes) + groups + "MB";
}

std::string debug_output_path(const char *format, ...)
{
    if (!s_debug_output_prepared.exchange(true)) {
        const fs::path folder = fs::absolute("out/");
        if (!fs::exists(folder))
            fs::create_directory(folder);
        std::printf("Debugging output files will be written to %s\n", folder.string().c_str());
    }
    char name[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(name, sizeof(name), format, args);
    va_end(args);
    return std::string("out/") + name;
}

} // namespace Zintra
