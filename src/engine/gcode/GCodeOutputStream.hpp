// The export's output stream: every text goes to the open G-code file and, in
// the same call, to the incremental analysis, so both see the same bytes in order.
#pragma once

#include <cstdio>
#include <string>

namespace Zintra {

class GCodeProcessor;

class GCodeOutputStream
{
public:
    // Neither the file nor the processor is owned; the export driver opens,
    // flushes and closes the file.
    GCodeOutputStream(std::FILE *file, GCodeProcessor &processor) : m_file(file), m_processor(processor) {}

    // Writes up to the first zero byte; null writes nothing.
    void write(const char *text);
    void write(const std::string &text) { write(text.c_str()); }
    // Adds "\n" unless the text already ends with one; empty writes nothing.
    void writeln(const std::string &text);
    // printf-style; 0 after writing (or for an empty result), -1 when formatting fails.
    int write_format(const char *format, ...) __attribute__((format(printf, 2, 3)));

    std::FILE *file() const { return m_file; }

private:
    std::FILE      *m_file;
    GCodeProcessor &m_processor;
};

} // namespace Zintra
