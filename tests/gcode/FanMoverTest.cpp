#include "gcode/FanMover.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

// One second per 10 mm move at F600.
const std::string raise_after_three_seconds = "G1 F600\nG1 X10 Y0\nG1 X20 Y0 E2\nG1 X30 Y0\nM106 S255\nG1 X40 Y0\n";

} // namespace

TEST(FanMover, RaisesAreMovedEarlierBySecondsOfMoves)
{
    struct Case
    {
        const char *name;
        float       delay;
        bool        relative_e;
        bool        only_overhangs;
        std::string prefix;
        std::string expected;
    };
    const Case cases[] = {
        {"split in the middle of a move", 1.5f, false, false, "",
         "G1 F600\nG1 X10 Y0\nG1 X15.000 Y0 E1.00000\nM106 S255\nG1 X20 Y0 E2\nG1 X30 Y0\nG1 X40 Y0\n"},
        {"relative E parts add up", 1.5f, true, false, "",
         "G1 F600\nG1 X10 Y0\nG1 X15.000 Y0 E1.00000\nM106 S255\nG1 X20 Y0 E1.00000\nG1 X30 Y0\nG1 X40 Y0\n"},
        {"whole moves", 2.f, false, false, "",
         "G1 F600\nG1 X10 Y0\nM106 S255\nG1 X20 Y0 E2\nG1 X30 Y0\nG1 X40 Y0\n"},
        {"more delay than buffered moves", 10.f, false, false, "", 
         "M106 S255\nG1 F600\nG1 X10 Y0\nG1 X20 Y0 E2\nG1 X30 Y0\nG1 X40 Y0\n"},
        {"not an overhang", 1.5f, false, true, ";TYPE:Inner wall\n", ";TYPE:Inner wall\n" + raise_after_three_seconds},
        {"overhang", 1.5f, false, true, ";TYPE:Overhang wall\n",
         ";TYPE:Overhang wall\nG1 F600\nG1 X10 Y0\nG1 X15.000 Y0 E1.00000\nM106 S255\nG1 X20 Y0 E2\nG1 X30 Y0\nG1 X40 Y0\n"},
    };
    for (const Case &c : cases) {
        FanMover mover(gcfMarlinLegacy, c.delay, c.relative_e, c.only_overhangs, 0.f);
        EXPECT_EQ(mover.process_gcode(c.prefix + raise_after_three_seconds, true), c.expected) << c.name;
    }
}

TEST(FanMover, LowersStayAndRepeatsGo)
{
    FanMover mover(gcfMarlinLegacy, 1.5f, false, false, 0.f);
    EXPECT_EQ(mover.process_gcode("G1 F600\nM106 S255\nG1 X10\nM106 S255\nG1 X20\nM106 S0\nG1 X30\n", true),
              "M106 S255\nG1 F600\nG1 X10\nG1 X20\nM106 S0\nG1 X30\n");
}

TEST(FanMover, KickStartRunsFullSpeedThenTheRequestedSpeed)
{
    FanMover mover(gcfMarlinLegacy, 0.f, false, false, 1.f);
    // 20 % (S51) then 80 % (S204): full speed, the request after 0.2 s and 0.6 s of moves.
    EXPECT_EQ(mover.process_gcode("G1 F600\nM106 S51\nG1 X10\nM106 S204\nG1 X20\nG1 X30\n", true),
              "G1 F600\nM106 S255\nG1 X2.000\nM106 S51\nG1 X10\nM106 S255\nG1 X16.000\nM106 S204\nG1 X20\nG1 X30\n");
}

TEST(FanMover, CustomGCodeIsNeverReordered)
{
    FanMover          mover(gcfMarlinLegacy, 2.f, false, false, 0.f);
    const std::string in = "G1 F600\nG1 X10\nG1 X20\n; custom gcode start\nM106 S255\nG1 X30\n; custom gcode end\n";
    EXPECT_EQ(mover.process_gcode(in, true), in);
}

TEST(FanMover, FanSpeedOfCommands)
{
    struct Case
    {
        GCodeFlavor flavor;
        const char *line;
        int         speed;
    };
    const Case cases[] = {
        {gcfMarlinLegacy, "M106 S128", 128}, {gcfMarlinLegacy, "M106", 255},     {gcfMarlinLegacy, "M106 S1e10", 255},
        {gcfMarlinLegacy, "M106 Snan", 0},   {gcfMarlinLegacy, "M107", 0},       {gcfMach3, "M106 P100", 100},
        {gcfMakerWare, "M126", 255},         {gcfMakerWare, "M126 T50", 50},     {gcfSailfish, "M127", 0},
        {gcfMarlinLegacy, "M126", -1},       {gcfMarlinLegacy, "G1 X1 S5", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FanMover(c.flavor, 1.f, false, false, 0.f).fan_speed_of(c.line), c.speed) << c.line;
}
