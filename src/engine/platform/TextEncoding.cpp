#include "platform/TextEncoding.hpp"

#include <boost/locale/generator.hpp>
#include <boost/locale/info.hpp>
#include <boost/locale/conversion.hpp>

#include <algorithm>
#include <cstdint>

namespace Zintra {

namespace {

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

} // namespace

std::string valid_utf8(std::string_view text)
{
    const std::size_t size = text.size();
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length;
        std::uint32_t code;
        std::uint32_t smallest;
        if (lead < 0x80) {
            out += char(lead);
            ++i;
            continue;
        } else if (lead >= 0xC0 && lead < 0xE0) {
            length = 2, code = lead & 0x1F, smallest = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3, code = lead & 0x0F, smallest = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            length = 4, code = lead & 0x07, smallest = 0x10000;
        } else {
            ++i;
            continue;
        }
        std::size_t read = 1;
        for (; read < length && i + read < size && is_continuation(text[i + read]); ++read)
            code = (code << 6) | (static_cast<unsigned char>(text[i + read]) & 0x3F);
        const bool whole = read == length;
        if (whole && code >= smallest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            out.append(text.data() + i, length);
        i += read;
    }
    return out;
}

namespace {

// The system's default locale with UTF-8 text: the normalisation works on
// UTF-8 input, and a locale with a narrower encoding (such as "C") would lose
// every character it cannot hold.
std::locale utf8_system_locale()
{
    boost::locale::generator generator;
    std::locale locale = generator("");
    const auto &info = std::use_facet<boost::locale::info>(locale);
    if (info.utf8())
        return locale;
    const std::string country = info.country();
    return generator(info.language() + (country.empty() ? "" : "_" + country) + ".UTF-8");
}

} // namespace

std::string local_8bit_to_utf8(const char *text) { return valid_utf8(text ? std::string_view(text) : std::string_view()); }
std::string utf8_to_local_8bit(const char *text) { return valid_utf8(text ? std::string_view(text) : std::string_view()); }

std::string utf8_to_nfc(const char *text)
{
    static const std::locale locale = utf8_system_locale();
    return boost::locale::normalize(text, boost::locale::norm_nfc, locale);
}

std::size_t utf8_sequence_length(const char *text, std::size_t bytes_left)
{
    if (bytes_left == 0)
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    if (lead >= 0x80 && lead < 0xC0) {
        while (length < bytes_left && is_continuation(text[length]))
            ++length;
        return length;
    }
    if (lead >= 0xC0 && lead < 0xE0)
        length = 2;
    else if (lead >= 0xE0 && lead < 0xF0)
        length = 3;
    else if (lead >= 0xF0 && lead < 0xF8)
        length = 4;
    else if (lead >= 0xF8 && lead < 0xFC)
        length = 5;
    else if (lead == 0xFC || lead == 0xFD)
        length = 6;
    return std::min(length, bytes_left);
}

std::size_t utf8_sequence_length(const std::string &text, std::size_t position)
{
    return position < text.size() ? utf8_sequence_length(text.data() + position, text.size() - position) : 0;
}

} // namespace Zintra
