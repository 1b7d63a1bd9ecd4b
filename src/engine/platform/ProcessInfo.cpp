#include "platform/ProcessInfo.hpp"

#include "platform/TextEncoding.hpp"

#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace Zintra {

std::uint32_t current_process_id() { return std::uint32_t(::getpid()); }

std::string process_executable_name(std::uint32_t process_id)
{
    const std::string link = process_id == 0 ? "/proc/self/exe" : "/proc/" + std::to_string(process_id) + "/exe";
    boost::system::error_code ec;
    const std::string path = boost::filesystem::read_symlink(link, ec).string();
    if (ec)
        return {};
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos || slash == 0 ? path : path.substr(slash);
    return local_8bit_to_utf8(name.c_str());
}

std::uint64_t total_physical_memory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && page_size > 0 ? std::uint64_t(pages) * std::uint64_t(page_size) : 0;
}

std::optional<ProcessMemoryCounters> process_memory_counters()
{
    // Lines such as "VmRSS:     1234 kB".
    std::ifstream status("/proc/self/status");
    std::map<std::string, std::uint64_t> kilobytes;
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t value;
        if (fields >> key >> value && key.size() > 1 && key.back() == ':')
            kilobytes[key.substr(0, key.size() - 1)] = value;
    }
    for (const char *key : {"VmRSS", "RssAnon", "VmSwap", "VmSize", "VmPeak"})
        if (!kilobytes.count(key))
            return std::nullopt;
    return ProcessMemoryCounters{kilobytes["VmRSS"] * 1024, (kilobytes["RssAnon"] + kilobytes["VmSwap"]) * 1024,
                                 kilobytes["VmSize"] * 1024, kilobytes["VmPeak"] * 1024};
}

} // namespace Zintra
