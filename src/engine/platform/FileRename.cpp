#include "platform/FileRename.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace Zintra {

namespace {

std::error_code last_error() { return std::error_code(errno, std::system_category()); }

} // namespace

namespace WindowsSupport {

std::error_code final_path_of_handle(int handle, std::string &path)
{
    const std::string link = "/proc/self/fd/" + std::to_string(handle);
    char buffer[PATH_MAX];
    const ssize_t length = readlink(link.c_str(), buffer, sizeof(buffer));
    if (length < 0)
        return last_error();
    if (std::size_t(length) >= sizeof(buffer))
        return std::make_error_code(std::errc::filename_too_long);
    path.assign(buffer, std::size_t(length));
    return {};
}

std::error_code rename_by_handle(int handle, const std::string &new_name, bool replace_if_exists)
{
    std::string path;
    if (std::error_code ec = final_path_of_handle(handle, path))
        return ec;
    const int rc = replace_if_exists ? ::rename(path.c_str(), new_name.c_str())
                                     : ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, new_name.c_str(), RENAME_NOREPLACE);
    return rc == 0 ? std::error_code() : last_error();
}

std::error_code rename(const std::string &from, const std::string &to)
{
    const int source = ::open(from.c_str(), O_PATH | O_CLOEXEC);
    if (source < 0) {
        const std::error_code ec = last_error();
        BOOST_LOG_TRIVIAL(error) << "Zintra::WindowsSupport::rename" << boost::format("can not open file %1%, error: %2%") % from % ec.message();
        return ec;
    }
    const std::error_code ec = rename_by_handle(source, to, true);
    ::close(source);
    if (ec)
        BOOST_LOG_TRIVIAL(error) << "Zintra::WindowsSupport::rename"
                                 << boost::format(",first rename file from %1% to %2% failed, reason: %3%") % from % to % ec.message();
    return ec;
}

} // namespace WindowsSupport

std::error_code rename_file(const std::string &from, const std::string &to)
{
    return WindowsSupport::rename(from, to);
}

} // namespace Zintra
