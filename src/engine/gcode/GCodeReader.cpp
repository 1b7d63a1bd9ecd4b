#include "gcode/GCodeReader.hpp"

#include "gcode/GCodeNumbers.hpp"

#include <boost/log/trivial.hpp>
#include <boost/nowide/cstdio.hpp>
#include <fast_float/fast_float.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace Zintra {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_end_of_word(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ';'; }
bool is_end_of_command_part(char c) { return c == '\0' || c == '\n' || c == '\r' || c == ';'; }
bool is_end_of_line(char c) { return c == '\0' || c == '\n' || c == '\r'; }

// Characters past `end` count as the terminating zero.
char at(const char *ptr, const char *end) { return ptr < end ? *ptr : '\0'; }

int axis_of(char c)
{
    switch (c) {
    case 'X': return GCodeReader::X;
    case 'Y': return GCodeReader::Y;
    case 'Z': return GCodeReader::Z;
    case 'E': return GCodeReader::E;
    case 'F': return GCodeReader::F;
    case 'I': return GCodeReader::I;
    case 'J': return GCodeReader::J;
    case 'P': return GCodeReader::P;
    default: return c >= 'A' && c <= 'Z' ? int(GCodeReader::Unknown) : -1;
    }
}

constexpr size_t file_buffer_size = 655360;
constexpr size_t max_line_length  = size_t(16) << 20;

// Walks raw past the command; calls visit(word start) per word until the
// comment, stopping when visit returns true.
template<class Visit> bool for_each_word(const std::string &raw, Visit &&visit)
{
    const char *ptr = raw.c_str();
    while (is_blank(*ptr))
        ++ptr;
    while (!is_end_of_word(*ptr))
        ++ptr;
    while (!is_end_of_command_part(*ptr)) {
        while (is_blank(*ptr))
            ++ptr;
        if (is_end_of_command_part(*ptr))
            break;
        if (visit(ptr))
            return true;
        while (!is_end_of_word(*ptr))
            ++ptr;
    }
    return false;
}

// The part of an overlong line past the cap is dropped, so a file without
// line ends cannot exhaust memory.
void append_capped(std::string &line, const char *begin, const char *end)
{
    if (line.size() < max_line_length)
        line.append(begin, std::min<size_t>(size_t(end - begin), max_line_length - line.size()));
}

} // namespace

std::string_view GCodeReader::GCodeLine::cmd() const
{
    const char *begin = m_raw.c_str();
    while (is_blank(*begin))
        ++begin;
    const char *end = begin;
    while (!is_end_of_word(*end))
        ++end;
    return std::string_view(begin, size_t(end - begin));
}

bool GCodeReader::GCodeLine::cmd_is(std::string_view command) const
{
    const std::string_view own = cmd();
    return own.size() == command.size() && own == command;
}

float GCodeReader::GCodeLine::dist_XY(const GCodeReader &reader) const
{
    const float dx = dist_X(reader), dy = dist_Y(reader);
    return std::sqrt(dx * dx + dy * dy);
}

bool GCodeReader::GCodeLine::extruding(const GCodeReader &reader) const
{
    return (cmd_is("G1") || cmd_is("G2") || cmd_is("G3")) && has(E) && dist_E(reader) > 0;
}

bool GCodeReader::GCodeLine::retracting(const GCodeReader &reader) const
{
    return (cmd_is("G1") || cmd_is("G2") || cmd_is("G3")) && has(E) && dist_E(reader) < 0;
}

bool GCodeReader::GCodeLine::has_letter(char letter) const
{
    return for_each_word(m_raw, [letter](const char *word) { return *word == letter; });
}

bool GCodeReader::GCodeLine::letter_value(char letter, float &value) const
{
    return for_each_word(m_raw, [letter, &value](const char *word) {
        if (*word != letter)
            return false;
        double number = 0;
        auto   result = fast_float::from_chars(word + 1, word + std::strlen(word), number);
        if (result.ec != std::errc() || result.ptr == word + 1 || !is_end_of_word(*result.ptr) ||
            !std::isfinite(float(number)))
            return false;
        value = float(number);
        return true;
    });
}

void GCodeReader::GCodeLine::set(Axis axis, float value, int decimals)
{
    static constexpr char letters[] = "XYZEFIJP";
    const char            letter    = letters[axis];
    const std::string     number    = format_fixed(value, decimals);
    if (has(axis)) {
        const size_t word = m_raw.find(std::string{' ', letter});
        if (word != std::string::npos) {
            const size_t start = word + 2;
            size_t       stop  = m_raw.find(' ', word + 3);
            if (stop == std::string::npos)
                stop = m_raw.size();
            m_raw.replace(start, stop - start, number);
        }
    } else {
        const std::string text  = std::string{' ', letter} + number;
        const size_t      blank = m_raw.find(' ');
        if (blank == std::string::npos)
            m_raw += text;
        else
            m_raw.insert(blank, text);
    }
    m_axis[axis] = value;
    m_mask |= 1u << axis;
}

void GCodeReader::apply_config(const DynamicPrintConfig &config) { m_config.copy_all_options(config, true); }

const char *GCodeReader::parse_line_internal(const char *ptr, const char *end, GCodeLine &line)
{
    const char *line_start = ptr;
    while (is_blank(at(ptr, end)))
        ++ptr;
    while (!is_end_of_word(at(ptr, end)))
        ++ptr;
    while (!is_end_of_command_part(at(ptr, end))) {
        while (is_blank(at(ptr, end)))
            ++ptr;
        const char c = at(ptr, end);
        if (is_end_of_command_part(c))
            break;
        const int axis = axis_of(c);
        if (axis >= 0) {
            ++ptr;
            float value  = 0;
            auto  result = fast_float::from_chars(ptr, end, value);
            // nan, inf and numbers beyond the float range are unreadable words.
            if (result.ec == std::errc() && result.ptr != ptr && is_end_of_word(at(result.ptr, end)) &&
                std::isfinite(value)) {
                if (axis != Unknown)
                    line.m_axis[axis] = value;
                line.m_mask |= 1u << axis;
                ptr = result.ptr;
                continue;
            }
        }
        while (!is_end_of_word(at(ptr, end)))
            ++ptr;
    }
    if (line.has(E) && m_config.use_relative_e_distances.value)
        m_position[E] = 0;
    while (!is_end_of_line(at(ptr, end)))
        ++ptr;
    if (ptr != line_start)
        line.m_raw.assign(line_start, ptr);
    if (at(ptr, end) == '\r')
        ++ptr;
    if (at(ptr, end) == '\n')
        ++ptr;
    if (m_verbose)
        std::cout << line.m_raw << std::endl;
    return ptr;
}

void GCodeReader::update_coordinates(const GCodeLine &line)
{
    const std::string_view command = line.cmd();
    const bool move = command.size() == 2 && command[0] == 'G' && command[1] >= '0' && command[1] <= '3';
    if (!move && command != "G92")
        return;
    for (int axis = X; axis < NumAxes; ++axis)
        if (line.has(Axis(axis)))
            m_position[axis] = line.m_axis[axis];
}

void GCodeReader::parse_buffer(std::string_view buffer, const callback_t &callback)
{
    m_parsing       = true;
    const char *ptr = buffer.data();
    const char *end = buffer.data() + buffer.size();
    GCodeLine   line;
    while (ptr < end) {
        line.reset();
        ptr = parse_line_internal(ptr, end, line);
        // A zero byte ends its line's text; the next line is read on.
        if (ptr < end && *ptr == '\0') {
            ptr = static_cast<const char *>(std::memchr(ptr, '\n', size_t(end - ptr)));
            ptr = ptr == nullptr ? end : ptr + 1;
        }
        callback(*this, line);
        update_coordinates(line);
        if (!m_parsing)
            break;
    }
}

void GCodeReader::parse_line(std::string_view text, GCodeLine &line)
{
    line.reset();
    parse_line_internal(text.data(), text.data() + text.size(), line);
}

void GCodeReader::parse_file_line(const char *begin, const char *end, GCodeLine &line, const callback_t &callback)
{
    line.reset();
    while (begin < end && is_blank(*begin))
        ++begin;
    if (begin < end && (*begin == 'N' || *begin == 'n')) {
        while (!is_end_of_word(at(begin, end)))
            ++begin;
        while (begin < end && is_blank(*begin))
            ++begin;
    }
    parse_line_internal(begin, end, line);
    callback(*this, line);
    update_coordinates(line);
}

template<class LineHandler>
bool GCodeReader::read_file_lines(const std::string &path, std::vector<size_t> *line_end_offsets,
                                  LineHandler &&handle_line)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(boost::nowide::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    if (line_end_offsets)
        line_end_offsets->clear();
    std::vector<char> buffer(file_buffer_size, 0);
    std::string       carry;
    size_t            file_offset  = 0;
    bool              after_return = false;
    m_parsing                      = true;
    while (true) {
        const size_t read = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (std::ferror(file.get()))
            return false;
        if (read == 0) {
            if (!carry.empty())
                handle_line(carry.data(), carry.data() + carry.size());
            return true;
        }
        const char *data       = buffer.data();
        const char *data_end   = data + read;
        const char *line_start = data;
        for (const char *ptr = data; ptr < data_end; ++ptr) {
            const char c = *ptr;
            if (c != '\r' && c != '\n') {
                after_return = false;
                continue;
            }
            if (c == '\n' && line_end_offsets)
                line_end_offsets->push_back(file_offset + size_t(ptr - data) + 1);
            // "\r\n" is one line end, also across a chunk boundary.
            if (c == '\n' && after_return && ptr == line_start && carry.empty()) {
                after_return = false;
                line_start   = ptr + 1;
                continue;
            }
            after_return = c == '\r';
            if (carry.empty()) {
                handle_line(line_start, ptr);
            } else {
                append_capped(carry, line_start, ptr);
                handle_line(carry.data(), carry.data() + carry.size());
                carry.clear();
            }
            line_start = ptr + 1;
            if (!m_parsing)
                return true;
        }
        append_capped(carry, line_start, data_end);
        file_offset += read;
    }
}

bool GCodeReader::parse_file(const std::string &path, const callback_t &callback)
{
    return parse_file_listing(path, callback, nullptr);
}

bool GCodeReader::parse_file(const std::string &path, const callback_t &callback, std::vector<size_t> &line_end_offsets)
{
    return parse_file_listing(path, callback, &line_end_offsets);
}

bool GCodeReader::parse_file_listing(const std::string &path, const callback_t &callback,
                                     std::vector<size_t> *line_end_offsets)
{
    BOOST_LOG_TRIVIAL(info) << "Zintra::GCodeReader::parse_file:  before parse_file " << path;
    GCodeLine  line;
    const bool ok = read_file_lines(path, line_end_offsets, [&](const char *begin, const char *end) {
        parse_file_line(begin, end, line, callback);
    });
    BOOST_LOG_TRIVIAL(info) << "Zintra::GCodeReader::parse_file:  finished parse_file " << path;
    return ok;
}

bool GCodeReader::parse_file_raw(const std::string &path, const raw_line_callback_t &callback)
{
    return read_file_lines(path, nullptr,
                           [&](const char *begin, const char *end) { callback(*this, begin, end); });
}

} // namespace Zintra
