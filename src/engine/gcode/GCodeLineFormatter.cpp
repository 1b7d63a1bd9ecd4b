#include "gcode/GCodeLineFormatter.hpp"

#include "gcode/GCodeNumbers.hpp"

#include <algorithm>
#include <cstring>

namespace Zintra {

void GCodeLineFormatter::add_axis(char letter, double value, int decimals)
{
    char  word[max_gcode_decimal_length + 2];
    char *end = word;
    *end++    = ' ';
    *end++    = letter;
    end       = append_gcode_decimal(end, value, decimals);
    append(std::string_view(word, size_t(end - word)));
}

void GCodeLineFormatter::append(std::string_view text)
{
    const size_t count = std::min(text.size(), room());
    std::memcpy(m_buffer.data() + m_length, text.data(), count);
    m_length += count;
}

void GCodeLineFormatter::add_comment(bool enabled, std::string_view text)
{
    if (!enabled || text.empty())
        return;
    append(" ; ");
    append(text);
}

std::string GCodeLineFormatter::finish()
{
    m_buffer[m_length++] = '\n';
    std::string line(m_buffer.data(), m_length);
    --m_length;
    return line;
}

} // namespace Zintra
