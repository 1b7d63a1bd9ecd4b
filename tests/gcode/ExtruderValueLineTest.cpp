#include "gcode/GCode.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(StatisticsLines, ExtruderValuesPadMissingIdsWithZeros)
{
    GCode::ExtruderValueLine line;
    GCode::append_extruder_value(line, 0, 1.004);
    GCode::append_extruder_value(line, 2, 2.5);
    EXPECT_EQ(line.text, "1.00, 0, 2.50");
    GCode::ExtruderValueLine late;
    GCode::append_extruder_value(late, 2, 3);
    EXPECT_EQ(late.text, "0, 0, 3.00");
}
