// Text helpers of the configuration texts: numbers in the classic locale,
// escaping of strings, the quoted string-list form and small text tests.
#pragma once

#include <string>
#include <vector>

namespace Zintra {

// General notation with 6 significant digits for a negative precision, fixed
// notation with that many decimals otherwise; "." whatever the locale.
std::string float_to_string_decimal_point(double value, int precision = -1);

// Reads the leading number of the text with the classic locale straight into
// value (so a text without a number leaves 0, a blank text leaves it alone);
// false when no number was read.
bool read_number(const std::string &text, double &value);
bool read_number(const std::string &text, int &value);
// Reads exactly count numbers separated all by "," or all by "x", blanks allowed
// around them and nothing after the last one. Hexadecimal is never read.
bool read_coordinates(const std::string &text, double *out, int count);

// Items of a ","-separated list: an empty text gives none, a final "," no extra
// item, two adjacent commas an empty one. Items are trimmed when asked.
std::vector<std::string> split_list_items(const std::string &text, bool trim);

// Backslash before backslash and double quote, "\n" and "\r" for line ends.
std::string escape_string(const std::string &text);
// Reverses escape_string; a lone trailing backslash fails and leaves out alone.
bool unescape_string(const std::string &text, std::string &out);

// ";"-joined items, quoted and escaped where an item needs it.
std::string join_quoted_string_list(const std::vector<std::string> &items);
// Appends the items of a joined list; items read before a failure stay.
bool split_quoted_string_list(const std::string &text, std::vector<std::string> &out);

// Doubles every "&".
std::string escape_ampersand(const std::string &text);

// 1 to 64 characters after trimming, a letter first, then letters, digits, "_", "-".
bool is_enum_like_text(std::string text);
// After trimming, "enabled" or "on" in any letter case.
bool text_reads_as_true(const std::string &text);

} // namespace Zintra
