#include "gcode/CustomGCodeScan.hpp"

#include <gtest/gtest.h>

#include <cstring>

using namespace Zintra;

TEST(CustomGCodeScan, ToolChangeAtLineStartDecides)
{
    EXPECT_TRUE(custom_gcode_has_tool_change("T1\n  T2\n", "T", 2));
    EXPECT_FALSE(custom_gcode_has_tool_change("T1\n  T2\n", "T", 1));
    EXPECT_FALSE(custom_gcode_has_tool_change("; go T2\n", "T", 2));
    EXPECT_TRUE(custom_gcode_has_tool_change("T2\n; now T1\n", "T", 2));
    // The number is read right after the first character of the prefix.
    EXPECT_FALSE(custom_gcode_has_tool_change("M108 T3", "M108 T", 3));
    EXPECT_FALSE(custom_gcode_has_tool_change("", "T", 0));
    EXPECT_FALSE(custom_gcode_has_tool_change("G1 X1\nT", "T", 0));
}

TEST(CustomGCodeScan, TemperatureCommands)
{
    const struct { const char *text; bool include_g10; bool result; int temperature; } cases[] = {
        {"M104 S210\n", false, true, 210},  {"M109\n", false, true, -1},
        {"G10 S200\n", true, true, 200},     {"G10 S200\n", false, false, -1},
        {"M104 ; S210\n", false, true, -1},  {"  M104 T1 S 205\r\n", false, true, 205},
        {"M1040 S210\n", false, false, -1},  {"G1 X1\nM109 S215\nM104 S180", false, true, 180},
        {"", false, false, -1},
    };
    for (const auto &c : cases) {
        int temperature = 0;
        EXPECT_EQ(custom_gcode_temperature(c.text, 104, 109, c.include_g10, temperature), c.result) << c.text;
        EXPECT_EQ(temperature, c.temperature) << c.text;
    }
}

TEST(CustomGCodeScan, NewlineAndBase64)
{
    std::string text = "G1";
    ensure_trailing_newline(text);
    ensure_trailing_newline(text);
    EXPECT_EQ(text, "G1\n");
    std::string empty;
    ensure_trailing_newline(empty);
    EXPECT_EQ(empty, "");

    const struct { const char *input; const char *expected; } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto &c : cases) {
        char         out[16];
        const size_t n = base64_encode(out, reinterpret_cast<const uint8_t *>(c.input), std::strlen(c.input));
        EXPECT_EQ(std::string(out, n), c.expected);
    }
    const uint8_t mask[8] = {0xff, 0, 0, 0, 0, 0, 0, 0x80};
    char          out[16];
    ASSERT_EQ(base64_encode(out, mask, 8), 12u);
    EXPECT_EQ(out[11], '=');
}
