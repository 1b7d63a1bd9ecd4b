#include "gcode/GCode.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(ObjectLabels, SanitizeReplacesRunsAndTrimsOnce)
{
    const struct { const char *input; const char *expected; } cases[] = {
        {"(1)", "1"},
        {" a  ", "a"},
        {"Part 1_id_0_copy_2", "Part_1_id_0_copy_2"},
        {"__x__", "_x_"},
        {"a\tb\nc\x7f", "a_b_c"},
        {"[{}]", ""},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GCode::label_sanitize(c.input), c.expected) << c.input;
    // A long run of special characters is one plain scan.
    EXPECT_EQ(GCode::label_sanitize("a" + std::string(1'000'000, '(') + "b"), "a_b");
}
