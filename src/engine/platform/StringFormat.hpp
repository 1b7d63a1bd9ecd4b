// printf-style formatting into a string of whatever length the text needs.
#pragma once

#include <string>

namespace Zintra {

// Throws std::length_error when the formatter reports an error.
std::string format_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Zintra
