#include "launcher/Utf8ToUtf16.hpp"

namespace Zintra {

namespace {

constexpr char16_t replacement_character = 0xFFFD;

struct LeadByte
{
    int      continuation_bytes; // -1: the byte cannot start a character
    char32_t initial_bits;
};

LeadByte classify_lead(unsigned char byte)
{
    if (byte < 0x80)
        return { 0, byte };
    if (byte >= 0xC2 && byte <= 0xDF)
        return { 1, char32_t(byte & 0x1F) };
    if (byte >= 0xE0 && byte <= 0xEF)
        return { 2, char32_t(byte & 0x0F) };
    if (byte >= 0xF0 && byte <= 0xF4)
        return { 3, char32_t(byte & 0x07) };
    return { -1, 0 };
}

// The second byte's range is narrower after some lead bytes: it excludes
// overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
bool second_byte_allowed(unsigned char lead, unsigned char byte)
{
    switch (lead) {
    case 0xE0: return byte >= 0xA0 && byte <= 0xBF;
    case 0xED: return byte >= 0x80 && byte <= 0x9F;
    case 0xF0: return byte >= 0x90 && byte <= 0xBF;
    case 0xF4: return byte >= 0x80 && byte <= 0x8F;
    default: return byte >= 0x80 && byte <= 0xBF;
    }
}

void append_code_point(std::u16string &out, char32_t code_point)
{
    if (code_point < 0x10000) {
        out.push_back(char16_t(code_point));
        return;
    }
    code_point -= 0x10000;
    out.push_back(char16_t(0xD800 + (code_point >> 10)));
    out.push_back(char16_t(0xDC00 + (code_point & 0x3FF)));
}

} // namespace

std::u16string utf8_to_utf16_replacing(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i++]);
        const LeadByte      kind = classify_lead(lead);
        if (kind.continuation_bytes < 0) {
            out.push_back(replacement_character);
            continue;
        }
        char32_t code_point = kind.initial_bits;
        bool     complete   = true;
        for (int n = 0; n < kind.continuation_bytes; ++n) {
            const unsigned char byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
            const bool allowed = i < text.size() && (n == 0 ? second_byte_allowed(lead, byte) : (byte >= 0x80 && byte <= 0xBF));
            if (!allowed) {
                complete = false;
                break;
            }
            code_point = (code_point << 6) | (byte & 0x3F);
            ++i;
        }
        if (complete)
            append_code_point(out, code_point);
        else
            out.push_back(replacement_character);
    }
    return out;
}

} // namespace Zintra
