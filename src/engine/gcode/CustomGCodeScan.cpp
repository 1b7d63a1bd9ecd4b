#include "gcode/CustomGCodeScan.hpp"

#include <cctype>
#include <charconv>

namespace Zintra {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Reads a decimal integer at pos; advances pos past it on success.
template<class T> bool read_integer(const std::string &text, size_t &pos, T &value)
{
    const char *first  = text.data() + pos;
    const char *last   = text.data() + text.size();
    auto        result = std::from_chars(first, last, value);
    if (result.ec != std::errc())
        return false;
    pos += size_t(result.ptr - first);
    return true;
}

} // namespace

bool custom_gcode_has_tool_change(const std::string &text, const std::string &tool_change_prefix,
                                  unsigned int expected_extruder_id)
{
    bool   result = false;
    size_t from   = 0;
    while (true) {
        const size_t found = text.find(tool_change_prefix, from);
        if (found == std::string::npos || found + 1 >= text.size())
            return result;
        from = found + 1;
        const size_t line_start = found == 0 ? std::string::npos : text.rfind('\n', found - 1);
        size_t       i          = line_start == std::string::npos ? 0 : line_start + 1;
        bool only_blanks = true;
        for (; i < found; ++i)
            if (!std::isspace(static_cast<unsigned char>(text[i]))) {
                only_blanks = false;
                break;
            }
        if (!only_blanks)
            continue;
        size_t       pos = found + 1;
        unsigned int number;
        if (read_integer(text, pos, number))
            result = number == expected_extruder_id;
    }
}

bool custom_gcode_temperature(const std::string &text, int first_mcode, int second_mcode, bool include_g10,
                              int &temperature)
{
    temperature = -1;
    if (text.empty())
        return false;
    bool         result = false;
    size_t       pos    = 0;
    const size_t end    = text.size();
    auto         at_line_end = [&](size_t p) { return p >= end || text[p] == ';' || text[p] == '\r' || text[p] == '\n'; };
    while (pos < end) {
        while (pos < end && is_blank(text[pos]))
            ++pos;
        if (pos < end && (text[pos] == 'M' || (include_g10 && text[pos] == 'G'))) {
            const char letter = text[pos++];
            int        code   = 0;
            if (read_integer(text, pos, code) &&
                (letter == 'G' ? code == 10 : (code == first_mcode || code == second_mcode))) {
                if (letter == 'M')
                    result = true;
                while (!at_line_end(pos)) {
                    while (pos < end && is_blank(text[pos]))
                        ++pos;
                    if (at_line_end(pos))
                        break;
                    if (text[pos] == 'S') {
                        ++pos;
                        while (pos < end && is_blank(text[pos]))
                            ++pos;
                        int value = 0;
                        if (read_integer(text, pos, value)) {
                            temperature = value;
                            result      = true;
                            continue;
                        }
                    }
                    while (pos < end && !is_blank(text[pos]) && !at_line_end(pos))
                        ++pos;
                }
            }
        }
        while (pos < end && text[pos] != '\r' && text[pos] != '\n')
            ++pos;
        while (pos < end && (text[pos] == '\r' || text[pos] == '\n'))
            ++pos;
    }
    return result;
}

void ensure_trailing_newline(std::string &text)
{
    if (!text.empty() && text.back() != '\n')
        text += '\n';
}

size_t base64_encode(char *out, const uint8_t *bytes, size_t count)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    char *start = out;
    size_t i    = 0;
    for (; i + 3 <= count; i += 3) {
        const uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        *out++               = alphabet[(group >> 18) & 63];
        *out++               = alphabet[(group >> 12) & 63];
        *out++               = alphabet[(group >> 6) & 63];
        *out++               = alphabet[group & 63];
    }
    const size_t rest = count - i;
    if (rest > 0) {
        const uint32_t group = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
        *out++               = alphabet[(group >> 18) & 63];
        *out++               = alphabet[(group >> 12) & 63];
        *out++               = rest == 2 ? alphabet[(group >> 6) & 63] : '=';
        *out++               = '=';
    }
    return size_t(out - start);
}

} // namespace Zintra
