#include "config/ConfigOptionLists.hpp"
#include "config/ConfigText.hpp"

#include "ExceptionMessage.hpp"

#include <gtest/gtest.h>

#include <locale>
#include <cmath>
#include <limits>

using namespace Zintra;

namespace {

const double nan_v = std::numeric_limits<double>::quiet_NaN();
const double inf_v = std::numeric_limits<double>::infinity();

TEST(ConfigText, NumbersInGeneralNotation)
{
    const std::pair<double, const char *> cases[] = {
        {0.2, "0.2"}, {100, "100"}, {0.1234567, "0.123457"}, {1234567, "1.23457e+06"}, {0.00001, "1e-05"}, {0.1 + 0.2, "0.3"}, {-3, "-3"}};
    for (const auto &[value, text] : cases)
        EXPECT_EQ(float_to_string_decimal_point(value), text);
    EXPECT_EQ(float_to_string_decimal_point(1.5, 3), "1.500");
}

struct DecimalComma : std::numpunct<char>
{
    char        do_decimal_point() const override { return ','; }
    char        do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(ConfigText, NumbersIgnoreTheProcessLocale)
{
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
    ConfigOptionFloat f;
    EXPECT_TRUE(f.deserialize("1.5"));
    EXPECT_EQ(f.value, 1.5);
    f.value = 1234.5;
    EXPECT_EQ(f.serialize(), "1234.5");
    ConfigOptionPoint p;
    EXPECT_TRUE(p.deserialize("1.5,2.5"));
    EXPECT_EQ(p.value, Vec2d(1.5, 2.5));
    std::locale::global(previous);
}

TEST(ConfigText, ScalarForms)
{
    ConfigOptionFloat f(7);
    EXPECT_TRUE(f.deserialize("0.1234567"));
    EXPECT_EQ(f.serialize(), "0.123457");
    EXPECT_TRUE(f.deserialize("12abc"));
    EXPECT_EQ(f.value, 12);
    EXPECT_FALSE(f.deserialize("   "));
    EXPECT_EQ(f.value, 12);
    EXPECT_FALSE(f.deserialize("abc"));
    EXPECT_EQ(f.value, 0);

    ConfigOptionInt i;
    EXPECT_TRUE(i.deserialize("3.7"));
    EXPECT_EQ(i.value, 3);

    ConfigOptionBool b(true);
    for (const char *text : {"true", " 1", ""})
        EXPECT_FALSE(b.deserialize(text)) << text;
    EXPECT_TRUE(b.value);
    EXPECT_TRUE(b.deserialize("0"));
    EXPECT_EQ(b.serialize(), "0");

    ConfigOptionPercent p;
    EXPECT_TRUE(p.deserialize("15"));
    EXPECT_EQ(p.serialize(), "15%");
    EXPECT_TRUE(p.deserialize("15%"));
    EXPECT_EQ(p.value, 15);

    ConfigOptionFloatOrPercent fp;
    EXPECT_TRUE(fp.deserialize("50 %"));
    EXPECT_TRUE(fp.percent);
    EXPECT_EQ(fp.serialize(), "50%");
    EXPECT_TRUE(fp.deserialize("0.5"));
    EXPECT_FALSE(fp.percent);
    EXPECT_EQ(fp.serialize(), "0.5");
}

TEST(ConfigText, PointForms)
{
    for (const char *text : {"10,20", " 10 , 20 ", "10x20", "10 x 20"}) {
        ConfigOptionPoint p;
        EXPECT_TRUE(p.deserialize(text)) << text;
        EXPECT_EQ(p.value, Vec2d(10, 20)) << text;
    }
    ConfigOptionPoint p(Vec2d(1, 2));
    for (const char *text : {"10,20,30", "10;20", "10,", "10x20,5", "10,20x"})
        EXPECT_FALSE(p.deserialize(text)) << text;
    // "0x20" is the point (0, 20), never the hexadecimal number 32.
    EXPECT_TRUE(p.deserialize("0x20"));
    EXPECT_EQ(p.value, Vec2d(0, 20));
    p.value = Vec2d(10, 20);
    EXPECT_EQ(p.serialize(), "10,20");

    ConfigOptionPoint3 p3;
    EXPECT_TRUE(p3.deserialize("1,2,3"));
    EXPECT_TRUE(p3.deserialize("1 x 2 x 3"));
    EXPECT_FALSE(p3.deserialize("1,2x3"));
    EXPECT_EQ(p3.serialize(), "1,2,3");

    ConfigOptionPoints points;
    EXPECT_TRUE(points.deserialize("0x0,200x0,200x200"));
    EXPECT_EQ(points.serialize(), "0x0,200x0,200x200");
    EXPECT_TRUE(points.deserialize("5,,0x7x9"));
    EXPECT_EQ(points.values, (std::vector<Vec2d>{Vec2d(5, 0), Vec2d(0, 0), Vec2d(0, 7)}));
}

TEST(ConfigText, NumberLists)
{
    ConfigOptionFloats floats;
    EXPECT_TRUE(floats.deserialize("1, 2 ,3"));
    EXPECT_EQ(floats.serialize(), "1,2,3");
    EXPECT_EQ(message_of([&] { floats.deserialize("1,nil"); }), "Deserializing nil into a non-nullable object");
    EXPECT_EQ(floats.values, (std::vector<double>{1}));
    floats.values = {nan_v};
    EXPECT_EQ(message_of([&] { floats.serialize(); }), "Serializing NaN");
    floats.values = {inf_v};
    EXPECT_EQ(message_of([&] { floats.values_as_strings(); }), "Serializing invalid number");

    ConfigOptionFloatsNullable nullable;
    EXPECT_TRUE(nullable.deserialize("1,nil"));
    EXPECT_EQ(nullable.serialize(), "1,nil");
    EXPECT_EQ(nullable.values_as_strings(), (std::vector<std::string>{"1", "nil"}));

    ConfigOptionPercentsNullable percents{10, nan_v};
    EXPECT_EQ(percents.serialize(), "10%,nil");

    ConfigOptionInts ints{1, 2};
    EXPECT_TRUE(ints.deserialize("3", true));
    EXPECT_EQ(ints.values, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ints.deserialize("", true));
    EXPECT_EQ(ints.size(), 3u);
    EXPECT_TRUE(ints.deserialize("", false));
    EXPECT_TRUE(ints.empty());
    EXPECT_TRUE(ints.deserialize("4,,5,"));
    EXPECT_EQ(ints.values, (std::vector<int>{4, 0, 5}));
    ints.values = {INT_MAX};
    EXPECT_EQ(message_of([&] { ints.serialize(); }), "Serializing NaN");
    EXPECT_EQ(ConfigOptionIntsNullable({1, 2, INT_MAX}).serialize(), "1,2,nil");

    ConfigOptionFloatsOrPercents fps;
    EXPECT_TRUE(fps.deserialize("0.4,50%"));
    EXPECT_EQ(fps.serialize(), "0.4,50%");
    EXPECT_TRUE(fps.values[1].percent);
}

TEST(ConfigText, BooleanListsSubstituting)
{
    ConfigOptionBools bools;
    EXPECT_EQ(bools.deserialize_substituting("1,enabled,0", false, 0), 2);
    EXPECT_EQ(bools.deserialize_substituting("1,enabled,0", false, 1), 1);
    EXPECT_EQ(bools.values, (std::vector<unsigned char>{1, 1, 0}));
    EXPECT_EQ(bools.deserialize_substituting("1,off", false, 1), 1);
    EXPECT_EQ(bools.values, (std::vector<unsigned char>{1, 0}));
    EXPECT_EQ(bools.deserialize_substituting("1,off", false, 2), 1);
    EXPECT_EQ(bools.values, (std::vector<unsigned char>{1, 1}));
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(bools.deserialize_substituting("1,2x", false, mode), 2);
    EXPECT_EQ(bools.deserialize_substituting("1,0", false, 1), 0);
    EXPECT_FALSE(bools.deserialize("1,yes"));
    ConfigOptionBoolsNullable nullable;
    EXPECT_TRUE(nullable.deserialize("1,nil"));
    EXPECT_EQ(nullable.serialize(), "1,nil");
}

TEST(ConfigText, StringsAndEscaping)
{
    ConfigOptionString s("G28\nG1 \"x\"");
    EXPECT_EQ(s.serialize(), "G28\\nG1 \\\"x\\\"");
    ConfigOptionString back;
    EXPECT_TRUE(back.deserialize(s.serialize()));
    EXPECT_EQ(back.value, s.value);
    EXPECT_FALSE(back.deserialize("abc\\"));
    EXPECT_EQ(back.value, s.value);

    const std::vector<std::vector<std::string>> lists = {{"a b", "c"}, {""}, {}, {"a", ""}, {"x\\y", "q\"", "t\tz"}, {"a;b", "c"}};
    const char *texts[] = {"\"a b\";c", "\"\"", "", "a;", "\"x\\\\y\";\"q\\\"\";\"t\tz\"", "\"a;b\";c"};
    for (size_t i = 0; i < lists.size(); ++i) {
        ConfigOptionStrings strings(lists[i]);
        EXPECT_EQ(strings.serialize(), texts[i]);
        ConfigOptionStrings read;
        EXPECT_TRUE(read.deserialize(texts[i]));
        EXPECT_EQ(read.values, lists[i]) << texts[i];
    }

    const std::pair<const char *, std::vector<std::string>> splits[] = {
        {"a;;b", {"a", "", "b"}}, {"a; ", {"a"}}, {"   ", {}}, {"a ; b", {"a ", "b"}}, {"\"a\" ; b", {"a", "b"}}};
    for (const auto &[text, items] : splits) {
        std::vector<std::string> out;
        EXPECT_TRUE(split_quoted_string_list(text, out)) << text;
        EXPECT_EQ(out, items) << text;
    }
    std::vector<std::string> out;
    EXPECT_FALSE(split_quoted_string_list("\"a\"x;b", out));
    EXPECT_EQ(out, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(split_quoted_string_list("\"abc", out));
}

TEST(ConfigText, SmallTextTests)
{
    EXPECT_TRUE(is_enum_like_text("tree_hybrid"));
    EXPECT_TRUE(is_enum_like_text("  on "));
    for (const std::string &text : {std::string(), std::string("3d"), std::string("a b"), std::string(65, 'a')})
        EXPECT_FALSE(is_enum_like_text(text)) << text;
    EXPECT_TRUE(text_reads_as_true(" ON "));
    EXPECT_FALSE(text_reads_as_true("yes"));
}

} // namespace
