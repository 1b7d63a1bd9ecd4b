#include "gcode/GCodeLineFormatter.hpp"
#include "gcode/GCodeNumbers.hpp"
#include "platform/Exception.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace Zintra;

namespace {

std::string axis_line(char letter, double value, int decimals)
{
    GCodeLineFormatter line("G1");
    line.add_axis(letter, value, decimals);
    return line.finish();
}

} // namespace

TEST(GCodeLineFormatter, WritesShortestDecimalsWithoutLeadingZeroOrSign)
{
    const struct { double value; int decimals; const char *expected; } cases[] = {
        {10, 3, "G1 X10\n"},         {10.5, 3, "G1 X10.5\n"},   {0.5, 3, "G1 X.5\n"},
        {-0.25, 3, "G1 X-.25\n"},    {123.4567, 3, "G1 X123.457\n"}, {0, 3, "G1 X0\n"},
        {-0.0004, 3, "G1 X0\n"},     {0.05, 3, "G1 X.05\n"},    {2.0625, 3, "G1 X2.063\n"},
        {-2.0625, 3, "G1 X-2.063\n"}, {0.8, 5, "G1 X.8\n"},     {-0.8, 5, "G1 X-.8\n"},
        {3600, 3, "G1 X3600\n"},     {0.00001, 5, "G1 X.00001\n"}, {100.001, 3, "G1 X100.001\n"},
        {-1e15, 3, "G1 X-1000000000000000\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(axis_line('X', c.value, c.decimals), c.expected) << c.value;
}

TEST(GCodeLineFormatter, RefusesValuesItCannotWrite)
{
    for (double value : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e16})
        EXPECT_THROW(axis_line('X', value, 3), InvalidArgument) << value;
}

TEST(GCodeLineFormatter, NeverWritesPastItsBuffer)
{
    GCodeLineFormatter line("G1");
    line.add_axis('X', 1, 3);
    line.add_comment(true, std::string(1000, 'c'));
    line.add_axis('Y', 2, 3);
    const std::string text = line.finish();
    EXPECT_EQ(text.size(), GCodeLineFormatter::buffer_size);
    EXPECT_EQ(text.rfind("G1 X1 ; ccc", 0), 0u);
    EXPECT_EQ(text.back(), '\n');
}

TEST(GCodeLineFormatter, CommentOnlyWhenEnabledAndNotEmpty)
{
    GCodeLineFormatter line("G1");
    line.add_comment(false, "hidden");
    line.add_comment(true, "");
    line.add_comment(true, "shown");
    EXPECT_EQ(line.finish(), "G1 ; shown\n");
}

TEST(GCodeNumbers, GeneralAndFixedFormsFollowPrintf)
{
    EXPECT_EQ(format_general(2500), "2500");
    EXPECT_EQ(format_general(0.04, 4), "0.04");
    EXPECT_EQ(format_general(1e-7), "1e-07");
    EXPECT_EQ(format_general(12.345678, 2), "12");
    EXPECT_EQ(format_fixed(0.3, 3), "0.300");
    EXPECT_EQ(format_fixed(-0.7, 2), "-0.70");
}
