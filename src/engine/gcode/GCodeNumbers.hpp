// Locale-free number text for G-code: decimals by integer arithmetic for move
// words, and "%g"-style or fixed forms through std::to_chars.
#pragma once

#include <cstddef>
#include <string>

namespace Zintra {

// Longest text append_gcode_decimal can produce (sign, 19 digits, point).
constexpr size_t max_gcode_decimal_length = 24;

// Writes value rounded to at most `decimals` (0..9) decimals, halves away
// from zero, without trailing zeros, point or leading zero ("-.25", "10.5",
// "0"). Returns the end of the written text. Throws InvalidArgument for NaN,
// infinite values and values whose scaled form does not fit 64 bits.
char *append_gcode_decimal(char *out, double value, int decimals);

// printf "%.<precision>g" in the C locale.
std::string format_general(double value, int precision = 6);
// printf "%.<decimals>f" in the C locale.
std::string format_fixed(double value, int decimals);

} // namespace Zintra
