// Plain, locale-free number scanners for G-code text in the manner of the C
// library's text-to-number conversion, without regular expressions.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Zintra {

// Skips blanks and tabs, takes an optional sign and the longest decimal
// number after it; 0 when there is none. Infinities and NaN are read as 0.
double scan_number(std::string_view text);
// The same, also telling where the number ended (the start when nothing was read).
double scan_number(std::string_view text, size_t &consumed);

// The decimal digits at the start of text as an unsigned 32-bit number;
// nothing when there is no digit or the value does not fit.
std::optional<uint32_t> scan_unsigned(std::string_view text);

// The standard text-to-double conversion without infinities and NaN: leading
// white space skipped, the longest number prefix read. Throws InvalidArgument
// "invalid stod argument" without a number and "stod argument out of range"
// beyond a double's range.
double parse_double_or_throw(std::string_view text);

// A finite value clamped into [lo, hi] and truncated; `fallback` when not finite.
int clamp_to_int(double value, int lo, int hi, int fallback = 0);

} // namespace Zintra
