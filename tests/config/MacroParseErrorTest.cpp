#include "config/MacroParseError.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

std::string report(const std::string &input, std::size_t position, const std::string &rule)
{
    std::string text;
    report_macro_parse_error(input, position, rule, text);
    return text;
}

TEST(MacroParseError, RuleParts)
{
    const struct { const char *rule; const char *part; } cases[] = {
        {"identifier", ". Expecting an identifier."},
        {"symbols", ". Expecting tag symbols"},
        {"*number", ": number"},
        {"Identifier", ". Expecting tag Identifier"},
        {"one_of_list", ". Expecting a list of string patterns (simple text or rexep)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(report("{x}", 0, c.rule), std::string("Parsing error at line 1") + c.part + "\n{x}\n^\n") << c.rule;
    for (const char *rule : {"eoi", "start", "repeat"})
        EXPECT_EQ(macro_error_messages.at(rule), "Unknown syntax error") << rule;
    EXPECT_EQ(macro_error_messages.size(), 24u);
}

TEST(MacroParseError, PointsAtTheFailureInItsLine)
{
    const std::string input = "G1 X0\nG1 X{1 +}\nG1 Y0";
    const std::size_t at = input.find('}');
    EXPECT_EQ(report(input, at, "unary_expression"),
              "Parsing error at line 2. Expecting an expression.\nG1 X{1 +}\n        ^\n");
    // The end of the input stands for any position past it.
    EXPECT_EQ(report("a\nbc", 99, "eoi"), "Parsing error at line 2. Unknown syntax error\nbc\n  ^\n");
    std::string text = "earlier\n";
    report_macro_parse_error("", 0, "text", text);
    EXPECT_EQ(text, "earlier\nParsing error at line 1. Invalid text.\n\n^\n");
}

} // namespace
} // namespace Zintra
