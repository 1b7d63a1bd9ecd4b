#include "platform/StringFormat.hpp"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

namespace Zintra {

std::string format_printf(const char *format, ...)
{
    // Most texts fit the first guess; a longer one is formatted again at its
    // reported length.
    std::string text(200, '\0');
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    if (length >= int(text.size())) {
        text.resize(std::size_t(length) + 1);
        length = std::vsnprintf(text.data(), text.size(), format, again);
    }
    va_end(again);
    if (length < 0)
        throw std::length_error("format_printf: formatting failed");
    text.resize(std::size_t(length));
    return text;
}

} // namespace Zintra
