// Templates from presets and projects cannot trap, overflow the stack or
// exhaust the memory: every bound ends in a template error.
#include "MacroTestSupport.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

std::string first_line(const std::string &result) { return result.substr(0, result.find('\n')); }

TEST(MacroLimits, IntegerOverflowIsAnError)
{
    const std::string overflow = "error: Parsing error at line 1: Integer overflow";
    const std::string out_of_range = "error: Parsing error at line 1: Number is out of the range of 32-bit integers.";
    const std::pair<const char *, std::string> cases[] = {
        {"{2147483647 + 1}", overflow},
        {"{-2147483647 - 2}", overflow},
        {"{65536 * 65536}", overflow},
        {"{-(-2147483647 - 1)}", overflow},
        {"{(-2147483647 - 1) / -1}", overflow},
        {"{(-2147483647 - 1) % -1}", "0"},
        {"{2147483647 + 0.5}", "2.14748e+09"},
        {"{int(1e10)}", out_of_range},
        {"{int(1e300 * 1e300)}", out_of_range},
        {"{int((1e300 * 1e300) - (1e300 * 1e300))}", out_of_range},
        {"{round(-3e9)}", out_of_range},
        {"{digits(1e300 * 1e300, 3)}", out_of_range},
        {"{int(-2147483648.9)}", "-2147483648"},
        {"{1e300 * 1e300}|{-1e300 * 1e300}", "inf|-inf"},
    };
    for (const auto &[templ, expected] : cases)
        EXPECT_EQ(first_line(expand(templ)), expected) << templ;
    // Wide formats are written in full.
    EXPECT_EQ(expand("{digits(1.7e308, 64, 64)}").size(), 309u + 1u + 64u);
    EXPECT_EQ(expand("{zdigits(1e300 * 1e300, 6, 2)}"), "   inf");
}

TEST(MacroLimits, NestingIsBounded)
{
    const std::string deep_message = "error: Parsing error at line 1: Nesting of the template is too deep";
    for (const std::string &open : {std::string("("), std::string("-"), std::string("!"), std::string("true ? ")}) {
        std::string templ = "{";
        for (int i = 0; i < 100000; ++i)
            templ += open;
        EXPECT_EQ(first_line(expand(templ)), deep_message) << open;
    }
    std::string blocks;
    for (int i = 0; i < 100000; ++i)
        blocks += "{if true}";
    EXPECT_EQ(first_line(expand(blocks)), deep_message);
    // Real templates nest far less.
    std::string nested = "{";
    for (int i = 0; i < 50; ++i)
        nested += "(";
    nested += "1";
    for (int i = 0; i < 50; ++i)
        nested += ")";
    EXPECT_EQ(expand(nested + "}"), "1");
}

TEST(MacroLimits, StringsAndListsAreBounded)
{
    std::string doubling = "{local s = \"0123456789abcdef\"}";
    for (int i = 0; i < 40; ++i)
        doubling += "{s = s + s}";
    const std::string doubled = first_line(expand(doubling));
    EXPECT_TRUE(doubled == "error: Parsing error at line 1: String is too long" ||
                doubled == "error: Parsing error at line 1: The template exceeds the memory limit of one run")
        << doubled;

    std::string copies = "{local s = \"0123456789abcdef\"}";
    for (int i = 0; i < 18; ++i)
        copies += "{s = s + s}";
    for (int i = 0; i < 300; ++i)
        copies += "{local v" + std::to_string(i) + " = s}";
    EXPECT_EQ(first_line(expand(copies)), "error: Parsing error at line 1: The template exceeds the memory limit of one run");

    EXPECT_EQ(first_line(expand("{local v = repeat(2000000, 1)}")),
              "error: Parsing error at line 1: Too many elements for a vector variable.");
    EXPECT_EQ(first_line(expand("{local s = \"0123456789abcdef\"}{s = s + s + s + s + s + s + s + s}"
                                "{local v = repeat(1000000, s)}")),
              "error: Parsing error at line 1: The template exceeds the memory limit of one run");
    EXPECT_EQ(expand("{local v = repeat(1000, \"ab\"); size(v)}"), "1000");
}

TEST(MacroLimits, RegularExpressionFailuresAreTemplateErrors)
{
    // Exponential backtracking hits the engine's complexity limit.
    std::string subject(64, 'a');
    const std::string result = expand("{\"" + subject + "b\" =~ /(a|a)*(a|a)*(a|a)*c/}");
    EXPECT_TRUE(result.starts_with("error: Parsing error at line 1: Regular expression matching failed: ")) << result;
    EXPECT_TRUE(result.ends_with("\n" + std::string(72, ' ') + "^\n")) << result;
}

} // namespace
} // namespace Zintra
