#include "cli/WideArguments.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(WideArguments, Utf16ToUtf8SkipsIllFormedUnits)
{
    const struct { std::u16string text; std::string expected; } cases[] = {
        {u"", ""},
        {u"model.stl", "model.stl"},
        {u"\u00E9\u6708", "\xC3\xA9\xE6\x9C\x88"},
        {std::u16string({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80"},   // a surrogate pair: four bytes
        {std::u16string({'a', 0xDC00, 'b'}), "ab"},               // lone low surrogate dropped
        {std::u16string({'a', 0xD800}), "a"},                     // high surrogate at the end dropped
        {std::u16string({'a', 0xD800, 'b', 'c'}), "ac"},          // dropped together with the unit after it
        {std::u16string({0xFFFD}), "\xEF\xBF\xBD"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf16_to_utf8_skipping(c.text.c_str()), c.expected);
}

TEST(WideArguments, CountZeroGivesOnlyTheNull)
{
    const char16_t *argv[] = {nullptr};
    const Utf8Arguments arguments(0, argv);
    EXPECT_EQ(arguments.count(), 0);
    EXPECT_EQ(arguments.vector()[0], nullptr);
}

TEST(WideArguments, EmptyArgumentsStayCountedInOrder)
{
    const char16_t *argv[] = {u"/bin/tolvar-slicer", u"", u"--info", u"\u6708.stl", nullptr};
    const Utf8Arguments arguments(4, argv);
    ASSERT_EQ(arguments.count(), 4);
    EXPECT_STREQ(arguments.vector()[0], "/bin/tolvar-slicer");
    EXPECT_STREQ(arguments.vector()[1], "");
    EXPECT_STREQ(arguments.vector()[2], "--info");
    EXPECT_STREQ(arguments.vector()[3], "\xE6\x9C\x88.stl");
    EXPECT_EQ(arguments.vector()[4], nullptr);
}

} // namespace
} // namespace Zintra
