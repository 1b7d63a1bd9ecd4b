#include "gcode/GCodeTextScan.hpp"

#include "platform/Exception.hpp"

#include <charconv>
#include <cmath>

namespace Zintra {

double scan_number(std::string_view text, size_t &consumed)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no sign of its own and would read "inf" and "nan".
    consumed = 0;
    if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.'))
        return 0.;
    double value = 0.;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (end == text.data() + i)
        return 0.;
    consumed = size_t(end - text.data());
    if (error == std::errc::result_out_of_range || !std::isfinite(value))
        return 0.;
    return negative ? -value : value;
}

double scan_number(std::string_view text)
{
    size_t consumed = 0;
    return scan_number(text, consumed);
}

std::optional<uint32_t> scan_unsigned(std::string_view text)
{
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return std::nullopt;
    return value;
}

// Leading blanks skipped, the longest number prefix read; no number or one out of range fails.
double parse_double_or_throw(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::string_view(" \t\n\r\f\v").find(text[i]) != std::string_view::npos)
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    double value = 0.;
    const bool number_start = i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.');
    const auto [end, error]  = number_start ? std::from_chars(text.data() + i, text.data() + text.size(), value)
                                            : std::from_chars_result{text.data() + i, std::errc::invalid_argument};
    if (error == std::errc::result_out_of_range)
        throw InvalidArgument("stod argument out of range");
    if (error != std::errc() || end == text.data() + i)
        throw InvalidArgument("invalid stod argument");
    return negative ? -value : value;
}

int clamp_to_int(double value, int lo, int hi, int fallback)
{
    if (!std::isfinite(value))
        return fallback;
    if (value <= double(lo))
        return lo;
    if (value >= double(hi))
        return hi;
    return int(value);
}

} // namespace Zintra
