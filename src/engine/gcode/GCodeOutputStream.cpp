#include "gcode/GCodeOutputStream.hpp"

#include "gcode/GCodeProcessor.hpp"

#include <cstdarg>
#include <cstring>
#include <memory>

namespace Zintra {

void GCodeOutputStream::write(const char *text)
{
    if (text == nullptr)
        return;
    const size_t length = std::strlen(text);
    std::fwrite(text, 1, length, m_file);
    m_processor.analyse_text(std::string_view(text, length));
}

void GCodeOutputStream::writeln(const std::string &text)
{
    if (text.empty())
        return;
    write(text.back() == '\n' ? text : text + "\n");
}

int GCodeOutputStream::write_format(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measuring;
    va_copy(measuring, args);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0) {
        va_end(args);
        return -1;
    }
    if (length == 0) {
        va_end(args);
        return 0;
    }
    const size_t            size = size_t(length) + 1;
    char                    stack_buffer[1024];
    std::unique_ptr<char[]> heap_buffer;
    char                   *buffer = stack_buffer;
    if (size > sizeof(stack_buffer)) {
        heap_buffer = std::make_unique<char[]>(size);
        buffer      = heap_buffer.get();
    }
    std::vsnprintf(buffer, size, format, args);
    va_end(args);
    write(buffer);
    return 0;
}

} // namespace Zintra
