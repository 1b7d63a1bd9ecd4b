// Conversions between UTF-8 and the system's narrow encoding, Unicode
// normalisation, and the length of a UTF-8 character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Zintra {

// The well-formed UTF-8 characters of the text; bad lead bytes, missing
// continuation bytes, overlong forms, surrogates and values above U+10FFFF
// are dropped.
std::string valid_utf8(std::string_view text);

// The system's narrow encoding is UTF-8 here (file names are bytes handed to
// the system unchanged), so both conversions keep the valid UTF-8 characters
// and drop invalid sequences: bad lead bytes, missing continuation bytes,
// overlong forms, surrogates and values above U+10FFFF.
std::string local_8bit_to_utf8(const char *text);
std::string utf8_to_local_8bit(const char *text);

// Normalisation form C.
std::string utf8_to_nfc(const char *text);

// Bytes of the character starting at text, judged by its first byte and never
// more than bytes_left: a stray continuation byte counts together with the
// continuation bytes directly behind it; 0xFE and 0xFF count as one byte.
std::size_t utf8_sequence_length(const char *text, std::size_t bytes_left);
std::size_t utf8_sequence_length(const std::string &text, std::size_t position);

} // namespace Zintra
