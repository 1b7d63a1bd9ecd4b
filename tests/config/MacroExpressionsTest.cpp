// Output of templates: text mode, operators, value texts, built-ins,
// conditionals and statements.
#include "MacroTestSupport.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

struct OutputCase
{
    const char *templ;
    const char *output;
};

void expect_outputs(const std::vector<OutputCase> &cases)
{
    const DynamicConfig variables = macro_test_variables();
    for (const OutputCase &c : cases)
        EXPECT_EQ(expand(c.templ, variables), c.output) << c.templ;
}

TEST(MacroExpressions, TextMode)
{
    expect_outputs({
        {"", ""},
        {"G28 ; home } ]\nG1 Z5", "G28 ; home } ]\nG1 Z5"},
        {"  \n\t\r G28", "G28"},
        {" \n ", ""},
        {"\xC3\xA9t\xC3\xA9 {1}", "\xC3\xA9t\xC3\xA9 1"},
        {"a{1+1}b", "a2b"},
        {"{\"[\"}x{\"{\"}", "[x{"},
        {"{;}{;;;}x", "x"},
        {"{local x = 2; x; x}", "22"},
        {"{if yes}  X{endif}", "  X"},
    });
}

TEST(MacroExpressions, Arithmetic)
{
    expect_outputs({
        {"{1 + 2 * 3}|{(1 + 2) * 3}|{-2 * 3}|{2 - -1}|{7 - 2 - 1}", "7|9|-6|3|4"},
        {"{\"abc\" + 1}|{1 + \"abc\"}|{1.5 + \"x\"}|{true + \"x\"}|{-5 + \"x\"}", "abc1|1abc|1.5x|truex|-5x"},
        {"{2 + 3}|{2 + 3.0}|{1.23456789 + \"mm\"}", "5|5|1.23457mm"},
        {"{7 / 2}|{7.0 / 2}|{-7 / 2}|{7 % 3}|{-7 % 2}|{7.5 % 2}|{4.0 / 2}", "3|3.5|-3|1|-1|1.5|2"},
        {"{1000000.0}|{100000.0}|{123456.7}|{0.5}|{1.0 / 3}|{2.0}|{0.00001}|{-0.0}", "1e+06|100000|123457|0.5|0.333333|2|1e-05|-0"},
        {"{1.5}|{.5}|{5.}|{1e3}|{2.5E-2}|{2147483647}|{-2147483647}", "1.5|0.5|5|1000|0.025|2147483647|-2147483647"},
        {"{+\"a\"}|{+true}|{not false}|{!yes}", "a|true|true|false"},
        {"{count * height}|{ratio}|{width}", "0.6|150|0.45"},
    });
}

TEST(MacroExpressions, Comparisons)
{
    expect_outputs({
        {"{0.1 + 0.2 == 0.3}|{1 < 2 == true}|{1 <> 2}|{1 <> 1}|{not true == false}", "true|true|true|false|true"},
        {"{true == true}|{\"1\" == 1}|{\"10\" < \"9\"}|{10 < \"9\"}|{\"abc\" < \"abd\"}", "true|true|true|true|true"},
        {"{1 <= 1}|{2 >= 3}|{2 > 1}|{1 != 1.0}", "true|false|true|false"},
        // "==" has a tolerance, "<" and ">=" have none.
        {"{1 == 1.000000001}|{1 < 1.000000001}|{1 >= 1.000000001}", "true|true|false"},
        {"{\"PLA\" =~ /PL/}|{\"PLA\" =~ /PL.*/}|{\"PLA\" !~ /PETG/}|{\"a/b\" =~ /a\\/b/}", "false|true|true|true"},
        {"{(material =~ /PL.*/) and yes}|{no or yes}|{yes && no}|{no || no}", "true|true|false|false"},
    });
}

TEST(MacroExpressions, Builtins)
{
    expect_outputs({
        {"{min(3, 2.5)}|{max(2, 2.0)}|{min(1, 2)}|{max(1, 2)}", "2.5|2|1|2"},
        {"{digits(3.14159, 6, 2)}|{zdigits(3.14159, 6, 2)}|{zdigits(-3, 4)}|{digits(2.5, 3)}|{digits(7, -5)}",
         "  3.14|003.14|-003|  3|7"},
        {"{digits(5, 3)}|{digits(-2.5, 4)}|{zdigits(1, 100)}",
         "  5|  -3|0000000000000000000000000000000000000000000000000000000000000001"},
        {"{int(-2.7)}|{round(-2.5)}|{round(2.5)}|{round(4)}|{int(7)}", "-2|-3|3|4|7"},
        {"{size(temperatures)}|{empty(temperatures)}|{empty(nothing)}|{is_nil(optional[0])}|{is_nil(optional[9])}|{is_nil(count)}",
         "3|false|true|true|true|false"},
        {"{one_of(\"PLA\", \"PETG\", \"PLA\")}|{one_of(\"PLA\", ~\"PL.*\")}|{one_of(\"PLA\", /PL/)}|{one_of(material)}|{one_of(5)}",
         "true|true|false|false|false"},
        {"{one_of(material, \"a\" \"PLA\",)}|{one_of(\"a\", \"a\", 5)}|{one_of(material, /^P.*/, ~material)}", "true|true|true"},
        {"{interpolate_table(1.5, (1, 10), (2, 20))}|{interpolate_table(2, (1, 10), (2, 20), (3, 40))}", "15|20"},
        {"{interpolate_table(0.99995, (1, 10), (2, 20))}|{interpolate_table(2.00005, (1, 10) (2, 20))}", "10|20"},
        {"{interpolate_table(1, (1, 10), (1, 30), (2, 50))}|{interpolate_table(1, (1, 10), (1, 30),)}", "10|10"},
    });
}

TEST(MacroExpressions, ConditionalsAndBranches)
{
    expect_outputs({
        {"{yes ? 1 : 2}|{no ? 1 : no ? 2 : 3}|{yes ? 1 : no_such_variable}", "1|3|1"},
        {"{if yes}A{elsif yes}B{else}C{endif}|{if no}A{elsif yes}B{else}C{endif}|{if no}A{elsif no}B{else}C{endif}",
         "A|B|C"},
        {"{if no}{no_such_variable}{\"a\" * 2}{1 / 0}{endif}x", "x"},
        {"{if yes then local x = 1; x else}T{endif}", "1"},
        {"{if no then 1 elsif yes then 2; 3 else 4 endif}", "23"},
        {"{if yes}{if no}a{else}b{endif}{endif}", "b"},
        {"{if no}{local count = 1}{global g = 2}{count = 5}{endif}ok", "ok"},
        {"{if no}{random(1, 2)}{endif}ok", "ok"},
    });
}

TEST(MacroExpressions, VariablesAndIndexing)
{
    expect_outputs({
        {"{nozzle_diameter[1]}|{nozzle_diameter[5]}|{nozzle_diameter[1 + 0]}|{types[1]}|{flags[0]}", "0.6|0.4|0.6|PETG|true"},
        {"{corners[1]}|{origin}|{material}|{height}", "[250.5, 210]|1.5,-2|PLA|0.2"},
        {"{local v = (1, 2.5); v[0]; \",\"; v[1]}|{local w = (\"s\", 1, true); w[0] + w[1] + w[2]}", "1,2.5|s1true"},
        {"{local r = repeat(3, 0); size(r)}", "3"},
        {"{local x = 2.7}{local i = 1}{i = x}{i}|{i = -2.7}{i}|{local t = \"\"}{t = 5}{t}", "2|-2|5"},
        {"{local x = 1; local x = 2; x}", "2"},
        // A parenthesised right side is a one-element list, which a scalar accepts.
        {"{local x = 0}{x = (1 + 2)}{x}|{x = 3 * (1 + 2)}{x}", "3|9"},
        {"{\"a\\\"b\\\\c\\nd\"}", "a\"b\\c\nd"},
        {"{local v = (1, 2, 3)}{local w = (7)}{w = v}{size(w)}{local e = repeat(0, 1)}{w = e}{size(w)}", "30"},
    });
}

} // namespace
} // namespace Zintra
