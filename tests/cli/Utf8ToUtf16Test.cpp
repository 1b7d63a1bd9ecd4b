#include "launcher/Utf8ToUtf16.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(Utf8ToUtf16, ValidCharactersOfEveryLength)
{
    EXPECT_EQ(utf8_to_utf16_replacing(""), u"");
    EXPECT_EQ(utf8_to_utf16_replacing("model.stl"), u"model.stl");
    EXPECT_EQ(utf8_to_utf16_replacing("\xC3\xA9"), u"\u00E9");
    EXPECT_EQ(utf8_to_utf16_replacing("\xE6\x9C\x88"), u"\u6708");
    EXPECT_EQ(utf8_to_utf16_replacing("\xEF\xBF\xBD"), u"\uFFFD");
    // Outside the basic plane: a surrogate pair.
    EXPECT_EQ(utf8_to_utf16_replacing("\xF0\x9F\x98\x80"), std::u16string({0xD83D, 0xDE00}));
    EXPECT_EQ(utf8_to_utf16_replacing("\xF4\x8F\xBF\xBF"), std::u16string({0xDBFF, 0xDFFF}));
}

// Every ill-formed part keeps its place as U+FFFD, so no two different byte
// strings collapse into the same name by losing bytes.
TEST(Utf8ToUtf16, IllFormedBytesBecomeReplacementCharacters)
{
    const struct { const char *bytes; std::u16string expected; } cases[] = {
        {"a\xFF" "b", u"a\uFFFD" "b"},
        {"a\x80" "b", u"a\uFFFD" "b"},                        // stray continuation byte
        {"\xC3", u"\uFFFD"},                                   // truncated at the end
        {"\xE6\x9C" "x", u"\uFFFD" "x"},                       // truncated, one replacement for the subpart
        {"\xC0\x80", u"\uFFFD\uFFFD"},                         // overlong forms are never valid
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},               // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},     // above U+10FFFF
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"\xF0\x9F\x98" "a", u"\uFFFD" "a"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8_to_utf16_replacing(c.bytes), c.expected) << c.bytes;
}

TEST(Utf8ToUtf16, DistinctMangledNamesStayDistinct)
{
    EXPECT_NE(utf8_to_utf16_replacing("m\xFF.stl"), utf8_to_utf16_replacing("m.stl"));
    EXPECT_NE(utf8_to_utf16_replacing("m\xFF\xFF.stl"), utf8_to_utf16_replacing("m\xFF.stl"));
}

} // namespace
} // namespace Zintra
