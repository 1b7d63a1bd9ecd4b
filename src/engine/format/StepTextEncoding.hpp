// Whether a STEP file's text is UTF-8, line by line; names of components in
// other encodings come out garbled, so the caller may warn about them.
#pragma once

#include <string>

namespace Zintra {

// Consecutive 1 bits from the most significant bit, 0 to 8.
int leading_one_bits(unsigned char byte);
// One line: well-formed UTF-8 sequences of up to eight bytes.
bool is_utf8_text(const std::string &line);
// Raises RuntimeError when the file cannot be opened.
bool step_file_is_utf8(const std::string &path);

} // namespace Zintra
