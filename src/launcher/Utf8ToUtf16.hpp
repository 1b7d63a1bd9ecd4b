// UTF-8 to UTF-16 for the arguments handed to the slicer library. Bytes that
// do not form a valid UTF-8 character become U+FFFD, one for each maximal
// ill-formed subpart, so that a mangled file name never turns into the name of
// another file by losing bytes.
#pragma once

#include <string>
#include <string_view>

namespace Zintra {

std::u16string utf8_to_utf16_replacing(std::string_view text);

} // namespace Zintra
