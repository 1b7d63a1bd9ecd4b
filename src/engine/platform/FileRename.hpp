// Renaming a file over a destination that another process may hold open.
// On Linux a rename replaces an open destination atomically, and the open
// file keeps its contents for whoever holds it; the handle-based helpers
// work on file descriptors.
#pragma once

#include <string>
#include <system_error>

namespace Zintra {

namespace WindowsSupport {

std::error_code rename(const std::string &from, const std::string &to);
// Renames the file open on handle to new_name; without replace_if_exists an
// existing new_name is an error (file exists).
std::error_code rename_by_handle(int handle, const std::string &new_name, bool replace_if_exists);
// The path of the file open on handle.
std::error_code final_path_of_handle(int handle, std::string &path);

} // namespace WindowsSupport

std::error_code rename_file(const std::string &from, const std::string &to);

} // namespace Zintra
