// Checks on entry names taken from archives before they become paths on disk.
#pragma once

#include <string>

namespace Zintra {

// True for a relative path whose every component stays inside the folder it is
// joined to: not empty, no leading separator or drive, no ".." component, no
// control character. Both "/" and "\" count as separators.
bool archive_path_stays_inside(const std::string &name);

} // namespace Zintra
