#include "format/TextLineReader.hpp"

#include <boost/log/trivial.hpp>
#include <boost/nowide/cstdio.hpp>

#include <cstring>
#include <new>
#include <vector>

namespace Zintra {

namespace {

constexpr std::size_t chunk_size = 65536;

} // namespace

TextLinesResult read_text_lines(const TextChunkReadFn &read, const TextLineFn &on_line)
{
    try {
        // Room for a carried-over partial line, one chunk and the closing NUL.
        std::vector<char> buffer(2 * chunk_size + 1);
        std::size_t       carried = 0;
        for (;;) {
            const std::size_t got = read(buffer.data() + carried, chunk_size);
            if (got == 0) {
                if (carried > 0) {
                    buffer[carried] = 0;
                    on_line(buffer.data());
                }
                return TextLinesResult::done;
            }
            const std::size_t end        = carried + got;
            std::size_t       line_start = 0;
            for (std::size_t i = carried; i < end; ++i)
                if (buffer[i] == '\r' || buffer[i] == '\n') {
                    buffer[i] = 0;
                    on_line(buffer.data() + line_start);
                    line_start = i + 1;
                }
            carried = end - line_start;
            std::memmove(buffer.data(), buffer.data() + line_start, carried);
            if (carried > chunk_size)
                return TextLinesResult::line_too_long;
        }
    } catch (const std::bad_alloc &) {
        return TextLinesResult::out_of_memory;
    }
}

TextLinesResult read_text_file_lines(const std::string &path, const TextLineFn &on_line)
{
    FILE *file = boost::nowide::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return TextLinesResult::cannot_open;
    const TextLinesResult result =
        read_text_lines([file](char *buffer, std::size_t size) { return std::fread(buffer, 1, size, file); }, on_line);
    std::fclose(file);
    return result;
}

bool file_lines_read(TextLinesResult result, const char *reader_name)
{
    switch (result) {
    case TextLinesResult::cannot_open: return false;
    case TextLinesResult::line_too_long: BOOST_LOG_TRIVIAL(error) << reader_name << ": Excessive line length"; return false;
    case TextLinesResult::out_of_memory: BOOST_LOG_TRIVIAL(error) << reader_name << ": Out of memory"; return true;
    case TextLinesResult::done: break;
    }
    return true;
}

} // namespace Zintra
