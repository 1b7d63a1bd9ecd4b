// Copying files and folder trees, and checking a copy against its source.
#pragma once

#include <boost/filesystem/path.hpp>

#include <functional>
#include <string>

namespace Zintra {

// Result of a copy with an optional check of the copy.
enum CopyResult {
    SUCCESS                 = 0,
    FAIL_COPY_FILE          = 1,
    FAIL_FILES_DIFFERENT    = 2,
    FAIL_RENAMING           = 3,
    FAIL_CHECK_ORIGIN_NOT_OPENED = 4,
    FAIL_CHECK_TARGET_NOT_OPENED = 5
};

// Copies over an existing target. On failure error_message becomes "Error: "
// and the system's error number. The copy is never read back, whatever
// with_check says.
CopyResult copy_file_winapi(const std::string &from, const std::string &to, std::string &error_message, bool with_check = false);

// Copies over an existing target, making the target rw-r--r-- before and
// after; on failure error_message holds the file system's message.
CopyResult copy_file_with_permissions(const std::string &from, const std::string &to, std::string &error_message);

// Replaces the target folder by a copy of the source tree. Files whose name
// the filter accepts are skipped. The target is refused (CriticalException)
// when it is empty, a root or home folder or one of their ancestors, the
// program's data folder or one of its ancestors, a folder holding a settings
// file, or when it holds or lies inside the source.
void copy_directory_recursively(const boost::filesystem::path &source, const boost::filesystem::path &target,
                                std::function<bool(const std::string &)> filter = {});

// SUCCESS when both files hold the same bytes; FAIL_FILES_DIFFERENT, or
// FAIL_CHECK_ORIGIN_NOT_OPENED / FAIL_CHECK_TARGET_NOT_OPENED.
CopyResult compare_file_contents(const std::string &path_src, const std::string &path_copy);

} // namespace Zintra
