#include "gcode/GCodeNumbers.hpp"

#include "platform/Exception.hpp"

#include <algorithm>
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
    const double scaled = value * powers_of_ten[decimals];
    // 2^63 is exactly representable; everything at or above it overflows int64.
    if (!(std::fabs(scaled) < 9223372036854775808.0))
        throw InvalidArgument("G-code number out of range: " + format_general(value));
    // Halves away from zero; the fraction of a truncated double is exact.
    int64_t      n        = int64_t(scaled);
    const double fraction = scaled - double(n);
    if (fraction >= 0.5)
        ++n;
    else if (fraction <= -0.5)
        --n;
    if (n == 0) {
        *out++ = '0';
        return out;
    }
    if (n < 0)
        *out++ = '-';
    uint64_t magnitude = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    // Trailing zeros of the fraction are dropped before any digit is written.
    while (decimals > 0 && magnitude % 10 == 0) {
        magnitude /= 10;
        --decimals;
    }
    static constexpr char two_digits[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                         "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                         "8081828384858687888990919293949596979899";
    char  digits[20];
    char *end   = digits + sizeof(digits);
    char *first = end;
    while (magnitude >= 100) {
        const size_t pair = size_t(magnitude % 100) * 2;
        magnitude /= 100;
        *--first = two_digits[pair + 1];
        *--first = two_digits[pair];
    }
    if (magnitude >= 10) {
        *--first = two_digits[magnitude * 2 + 1];
        *--first = two_digits[magnitude * 2];
    } else {
        *--first = char('0' + magnitude);
    }
    const int count        = int(end - first);
    const int integer_part = count - decimals;
    for (int i = 0; i < integer_part; ++i)
        *out++ = first[i];
    if (decimals > 0) {
        *out++ = '.';
        for (int i = integer_part; i < 0; ++i)
            *out++ = '0';
        for (int i = std::max(integer_part, 0); i < count; ++i)
            *out++ = first[i];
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
