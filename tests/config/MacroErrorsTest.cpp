// Failing templates: the message (or the expected grammar element) and the
// caret of the three-line report.
#include "MacroTestSupport.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

struct ErrorCase
{
    const char *templ;
    // Where the caret points: the first occurrence of this text after `from`
    // characters of the template.
    const char *at;
    std::string part;
    std::size_t from = 0;
};

void expect_errors(const std::vector<ErrorCase> &cases, const DynamicConfig &variables = macro_test_variables())
{
    for (const ErrorCase &c : cases) {
        const std::string templ  = c.templ;
        const std::size_t column = templ.find(c.at, c.from);
        ASSERT_NE(column, std::string::npos) << c.templ;
        EXPECT_EQ(expand(templ, variables), one_line_error(templ, column, c.part)) << c.templ;
    }
}

std::string message(const char *text) { return std::string(": ") + text; }

TEST(MacroErrors, Operators)
{
    expect_errors({
        {"G1 X{1/0}", "0", message("Division by zero")},
        {"{1.0 / 0.0}", "0.0", message("Division by zero")},
        {"{5 % 0}", "0}", message("Division by zero")},
        {"{\"a\" / 0}", "\"a\"", message("Cannot divide a non-numeric type.")},
        {"{2 / \"a\"}", "\"a\"", message("Cannot divide with a non-numeric type.")},
        {"{true + 1}", "true", message("Cannot add non-numeric types.")},
        {"{\"5\" - 1}", "\"5\"", message("Cannot subtract non-numeric types.")},
        {"{2 * no}", "no", message("Cannot multiply with non-numeric type.")},
        {"{true < false}", "true", message("Cannot compare the types.")},
        {"{1 == true}", "1", message("Cannot compare the types.")},
        {"{true and 1}", "true", message("Cannot apply logical operation to non-boolean operators.")},
        {"{false and (1 / 0 == 1)}", "0 ==", message("Division by zero")},
        {"{5 =~ /a/}", "5", message("Left hand side of a regex match must be a string.")},
        {"{-\"a\"}", "\"a\"", message("Cannot apply unary minus operator.")},
        {"{!1}", "1", message("Cannot apply a not operator.")},
        {"{\"a\\tb\"}", "t", message("Invalid escape sequence")},
        {"{yes ? 1 : 2}{count ? 1 : 2}", "count", message("Not a boolean expression")},
        {"{if 1}A{endif}", "1", message("Not a boolean expression")},
    });
    const std::string regex = expand("{\"a\" =~ /(/}");
    EXPECT_TRUE(regex.starts_with("error: Parsing error at line 1: Regular expression compilation failed: ")) << regex;
    EXPECT_TRUE(regex.ends_with("\n{\"a\" =~ /(/}\n        ^\n")) << regex;
}

TEST(MacroErrors, Builtins)
{
    expect_errors({
        {"{max(1, true)}", "true", message("Not a numeric type.")},
        {"{random(1, 2)}", "1", message("Random number generator not available in this context.")},
        {"{random(true, \"x\")}", "true", message("Random number generator not available in this context.")},
        {"{digits(1.0, 3, 1.5)}", "1.5", message("digits: third parameter must be integer")},
        {"{digits(1.0, 3.0)}", "3.0", message("digits: second parameter must be integer")},
        {"{digits(\"x\", 3)}", "\"x\"", message("Not a numeric type.")},
        {"{int(true)}", "true", message("Cannot convert to integer.")},
        {"{round(\"x\")}", "\"x\"", message("Cannot round a non-numeric value.")},
        {"{size(temperatures[0])}", "temperatures", message("parameter of size() is not a vector variable")},
        {"{empty(count)}", "count", message("parameter of empty() is not a vector variable")},
        {"{is_nil(temperatures)}", "temperatures", message("Referencing a vector variable when scalar is expected")},
        {"{is_nil(nothing[0])}", "nothing", message("Indexing an empty vector variable")},
        {"{one_of(5, \"a\")}", "5", message("one_of(): First parameter (the string to match against) has to be a string value")},
        {"{one_of(\"a\", 5, \"a\")}", "\"a\"", message("one_of(): Pattern has to be a string value")},
        {"{one_of(\"a\", ~\"(\")}", "\"(\"", message("Regular expression compilation failed")},
        {"{one_of(material, \"a\") + 1}", "one_of", message("Cannot add non-numeric types.")},
        {"{interpolate_table(1.5, (1, 10), (2, 20)) and true}", "interpolate_table",
         message("Cannot apply logical operation to non-boolean operators.")},
        {"{interpolate_table(3, (1, 10), (2, 20))}", "3", message("Interpolation value is outside the table range")},
        {"{interpolate_table(1.5, (2, 20), (1, 10))}", "2", message("X coordinates of the table must be increasing")},
        {"{interpolate_table(1, (1, 10))}", "1", message("Interpolation value is outside the table range")},
        {"{interpolate_table(1, )}", "1", message("Interpolation value is outside the table range")},
        {"{interpolate_table(\"a\", (1, 2))}", "\"a\"", message("Interpolation value must be a number.")},
        {"{interpolate_table(1, (true, 2))}", "true", message("X value of a table point must be a number.")},
        {"{interpolate_table(1, (1, \"y\"))}", "\"y\"", message("Y value of a table point must be a number.")},
    });
}

TEST(MacroErrors, Syntax)
{
    // A statement template that does not end where expected names the element.
    const std::string eoi = ". Unknown syntax error";
    expect_errors({
        {"{}", "{", eoi},
        {"{ }", "{", eoi},
        {"{else}", "{", eoi},
        {"{repeat(3, 1)}", "{", eoi},
        {"{3000000000}", "{", eoi},
        {"{Min(1, 2)}", "Min", message("Not a variable name")},
        {"{count count}", "count", ". Expecting tag alternative", 2},
        {"{count == 1}", "= 1", ". Expecting tag alternative"},
        {"{local x = 1}{x = (1 + 2) * 3}", "*", ". Expecting tag alternative"},
        {"{local v = (1, 2)}{local w = (3)}{v = w + 1}", "+", ". Expecting tag alternative"},
        {"{-2147483648}", "2147483648", ". Expecting an expression."},
        {"G1 X{1 +}", "}", ". Expecting an expression."},
        {"{1 * }", " }", ". Expecting an expression."},
        {"{if yes}A", "", ". Expecting tag literal-char", 9},
        {"{if yes}A{else}B", "", ". Expecting tag literal-char", 16},
        {"{if yes}A{}", "}", ". Expecting tag distinct", 9},
        {"{if}", "}", ". Expecting tag expect_operator"},
        {"{if }A{endif}", " }", ". Expecting tag expect_operator"},
        {"{if yes then}X{endif}", "}", ". Expecting tag distinct"},
        {"{if yes}X{else count}Z{endif}", "}", ". Expecting tag alternative", 15},
        {"{if yes}A{elsif}B{endif}", "}", ". Expecting a boolean expression.", 10},
        {"{local v = (1, 2,)}", ")", ". Expecting a conditional expression."},
        {"{local v}", "}", ". Expecting tag literal-char"},
        {"{local 5 = 1}", " 5", ". Expecting an identifier."},
        {"[3]", "3", ". Expecting a legacy variable expansion format"},
        {"[]", "]", ". Expecting a legacy variable expansion format"},
        {"[if]", "if", ". Expecting a legacy variable expansion format"},
        {"[count x]", "x", ". Expecting tag literal-char"},
        {"{size(temperatures + 1)}", "+", ". Expecting tag literal-char"},
        {"{digits(5)}", ")", ". Expecting tag literal-char"},
        {"{digits(5, 3, )}", " )", ". Expecting a conditional expression."},
        {"{digits(5, 3 4)}", "4", ". Expecting a closing brace or an optional parameter."},
        {"{one_of(material + \"x\", \"a\")}", "+", ". Expecting tag literal-char"},
        {"{interpolate_table(count)}", ")", ". Expecting tag literal-char"},
        {"{interpolate_table(count, (0 + 1, 0))}", "+", ". Expecting tag literal-char"},
        {"{temperatures[count ? 1 : 2]}", "?", ". Expecting tag literal-char"},
        {"{temperatures[1.5]}", "1.5", message("Non-integer index is not allowed to address a vector variable.")},
        {"{\"abc}", "", ". Expecting tag literal-char", 6},
        {"{\"abc\\", "", ". Expecting tag char", 6},
        {"{\"x\" =~ /ab}", "", ". Expecting tag literal-char", 12},
        {"{material =~ /ab/}", "~", ". Expecting tag alternative"},
        {"{\"x\" =~ \"ab\"}", "\"ab\"", ". Expecting a regular expression."},
        {"{1 ? 2}", "1", message("Not a boolean expression")},
        {"{yes ? 2}", "}", ". Expecting tag literal-char"},
        {"{yes and }", " }", ". Expecting tag bool expression"},
        {"{yes or }", " }", ". Expecting a boolean expression."},
        {"{1 == }", " }", ". Expecting an expression."},
        {"{1 < }", " }", ". Expecting an expression."},
        {"{count\x0C}", "\x0C", ". Expecting tag alternative"},
    });
}

TEST(MacroErrors, Characters)
{
    expect_errors({
        {"{\xC3\xA9}", "\xC3\xA9", message("Non-ASCII7 characters are only allowed inside text blocks and string literals, not inside code blocks.")},
    });
    // Invalid UTF-8 is reported from the bad byte on and left out of the shown line.
    const std::string lone = "ab\x80{1}";
    EXPECT_EQ(expand(lone), "error: Parsing error at line 1: Invalid utf8 sequence\nab{1}\n  ^\n");
    const std::string cut = "{\"\xC3{\"}";
    EXPECT_EQ(expand(cut), "error: Parsing error at line 1: Invalid utf8 sequence\n{\"{\"}\n  ^\n");
    // Shape checks only: a five-byte lead with continuation bytes passes as one character.
    EXPECT_EQ(expand("x\xF8\x80\x80\x80y"), "x\xF8\x80\x80\x80y");
}

TEST(MacroErrors, ReportsTheLineOfTheError)
{
    EXPECT_EQ(expand("G28\r\nG1 \xC3\xA9{1 / 0}\r\nG1 Z2"),
              "error: Parsing error at line 2: Division by zero\nG1 \xC3\xA9{1 / 0}\r\n          ^\n");
    EXPECT_EQ(expand("{1 + }"), "error: Parsing error at line 1. Expecting an expression.\n{1 + }\n    ^\n");
}

} // namespace
} // namespace Zintra
