// Where a custom G-code block leaves the printer: its last tool and last Z.
#include "gcode/GCodeProcessor.hpp"

#include <charconv>
#include <cmath>

namespace Zintra {

namespace {

// Calls visit(line) for every non-empty line that ends with a line feed; a
// last line without one is not looked at.
template<class Visit> void for_each_terminated_line(std::string_view text, Visit visit)
{
    size_t begin = 0;
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', begin)) {
        if (end > begin)
            visit(text.substr(begin, end - begin));
        begin = end + 1;
    }
}

std::string_view trim_leading_spaces(std::string_view line)
{
    const size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view() : line.substr(first);
}

std::string_view trim_trailing(std::string_view line, char c)
{
    while (!line.empty() && line.back() == c)
        line.remove_suffix(1);
    return line;
}

bool ends_number(std::string_view rest)
{
    if (rest.empty())
        return true;
    const char c = rest.front();
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';';
}

} // namespace

int GCodeProcessor::last_tool_in_gcode(const std::string &text)
{
    int tool = -1;
    for_each_terminated_line(text, [&tool](std::string_view line) {
        line = trim_trailing(trim_leading_spaces(line), ' ');
        if (line.empty() || line.front() != 'T')
            return;
        const std::string_view digits = line.substr(1);
        int                    value  = 0;
        const auto [end, error]       = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error == std::errc() && end == digits.data() + digits.size() && value >= 0 && value <= 254)
            tool = value;
    });
    return tool;
}

bool GCodeProcessor::last_z_in_gcode(const std::string &text, double &z)
{
    bool found = false;
    for_each_terminated_line(text, [&](std::string_view line) {
        line = trim_trailing(trim_trailing(trim_leading_spaces(line), ';'), ' ');
        if (line.size() < 6 || line[0] != 'G' || line[1] < '0' || line[1] > '3' || line[2] != ' ')
            return;
        const size_t at = line.find(" Z");
        if (at == std::string_view::npos || at + 2 >= line.size())
            return;
        const std::string_view number = line.substr(at + 2);
        double                 value  = 0.;
        const auto [end, error]       = std::from_chars(number.data(), number.data() + number.size(), value);
        if (error != std::errc() || !std::isfinite(value) ||
            !ends_number(number.substr(size_t(end - number.data()))))
            return;
        z     = value;
        found = true;
    });
    return found;
}

} // namespace Zintra
