#include "gcode/GCodeNumbers.hpp"

#include "platform/Exception.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Zintra {

namespace {

constexpr std::array<double, 10> powers_of_ten = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

std::string format_with(double value, std::chars_format form, int precision)
{
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, form, precision);
    return std::string(buffer, result.ptr);
}

} // namespace

char *append_gcode_decimal(char *out, double value, int decimals)
{
    if (decimals < 0 || decimals >= int(powers_of_ten.size()))
        throw InvalidArgument("G-code number: unsupported number of decimals");
    const double scaled = std::round(value * powers_of_ten[decimals]);
    // 2^63 is exactly representable; everything at or above it overflows int64.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0)
        throw InvalidArgument("G-code number out of range: " + format_general(value));
    int64_t n = int64_t(scaled);
    if (n == 0) {
        *out++ = '0';
        return out;
    }
    if (n < 0)
        *out++ = '-';
    uint64_t magnitude = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    char digits[20];
    int  count = 0;
    while (magnitude != 0) {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    // Trailing zeros of the fraction are dropped before writing anything.
    int fraction_start = 0;
    while (fraction_start < decimals && fraction_start < count && digits[fraction_start] == '0')
        ++fraction_start;
    for (int i = count - 1; i >= decimals; --i)
        *out++ = digits[i];
    if (fraction_start < decimals) {
        *out++ = '.';
        for (int i = decimals - 1; i >= fraction_start; --i)
            *out++ = i < count ? digits[i] : '0';
    }
    return out;
}

std::string format_general(double value, int precision)
{
    return format_with(value, std::chars_format::general, precision);
}

std::string format_fixed(double value, int decimals)
{
    return format_with(value, std::chars_format::fixed, decimals);
}

} // namespace Zintra
