#include "platform/TextEncoding.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace Zintra {
namespace {

TEST(TextEncoding, NarrowConversionsKeepValidUtf8AndDropTheRest)
{
    const struct { const char *in, *out; } cases[] = {
        {"", ""},
        {"plain ASCII", "plain ASCII"},
        {"Zürich \xE2\x82\xAC \xF0\x9F\x98\x80", "Zürich \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\xFF" "b", "ab"},              // bad lead byte
        {"a\x80" "b", "ab"},              // stray continuation byte
        {"a\xE2\x82" "b", "ab"},          // missing continuation byte
        {"a\xC0\xAF" "b", "ab"},          // overlong "/"
        {"a\xED\xA0\x80" "b", "ab"},      // surrogate
        {"a\xF4\x90\x80\x80" "b", "ab"},  // above U+10FFFF
        {"\xE2\x82\xAC\xE2", "\xE2\x82\xAC"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(utf8_to_local_8bit(c.in), c.out) << c.in;
        EXPECT_EQ(local_8bit_to_utf8(c.in), c.out) << c.in;
    }
}

// Sets an environment variable for the scope, then restores it.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const char *value) : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char                *m_name;
    std::optional<std::string> m_old;
};

TEST(TextEncoding, NormalisesToComposedFormEvenInTheCLocale)
{
    // A system locale without UTF-8 must not lose the characters.
    ScopedEnv all("LC_ALL", "C"), ctype("LC_CTYPE", "C"), lang("LANG", "C");
    EXPECT_EQ(utf8_to_nfc("Cafe\xCC\x81"), "Caf\xC3\xA9");
    EXPECT_EQ(utf8_to_nfc("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(utf8_to_nfc(""), "");
}

TEST(TextEncoding, SequenceLengths)
{
    const struct { std::string text; std::size_t position, expected; } cases[] = {
        {"a", 0, 1},
        {"\xC3\xA9", 0, 2},
        {"\xE2\x82\xAC", 0, 3},
        {"\xE2\x82", 0, 2},            // cut to the bytes left
        {"\xF0\x9F\x98\x80", 0, 4},
        {"\xF8\x80\x80\x80\x80", 0, 5},
        {"\xFC\x80\x80\x80\x80\x80", 0, 6},
        {"\xFD\x80", 0, 2},
        {"\xFE\x80\x80", 0, 1},
        {"\xFF", 0, 1},
        {"\x80\x80\x80" "a", 0, 3},    // stray continuation and the two behind it
        {"\xBF", 0, 1},
        {"x\xC3\xA9", 1, 2},
        {"\xC3" "a", 0, 2},            // following bytes are not examined
        {"abc", 3, 0},
        {"abc", 7, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8_sequence_length(c.text, c.position), c.expected) << "case at " << c.position << " of size " << c.text.size();
    EXPECT_EQ(utf8_sequence_length("\xE2\x82\xAC", 1), 1u);
}

} // namespace
} // namespace Zintra
