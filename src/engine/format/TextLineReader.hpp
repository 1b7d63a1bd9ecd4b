// Line-oriented reading of text files in fixed 64 KiB chunks: lines end at CR
// or LF and are handed over in place, NUL-terminated.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Zintra {

enum class TextLinesResult { done, cannot_open, line_too_long, out_of_memory };

// read fills up to the given number of bytes and returns how many it gave, 0
// at the end. A line longer than 64 KiB ends the reading; the last line is
// handed over even without a line end.
using TextChunkReadFn = std::function<std::size_t(char *buffer, std::size_t size)>;
using TextLineFn      = std::function<void(const char *line)>;
TextLinesResult read_text_lines(const TextChunkReadFn &read, const TextLineFn &on_line);
// The same over a file named by a UTF-8 path.
TextLinesResult read_text_file_lines(const std::string &path, const TextLineFn &on_line);
// Logs an over-long line or exhausted memory as "<reader>: ..."; false for an
// unopenable file or an over-long line, true otherwise (what was read stays).
bool file_lines_read(TextLinesResult result, const char *reader_name);

} // namespace Zintra
