#include "gcode/CutterPath.hpp"
#include "gcode/GCode.hpp"
#include "print/Print.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(CutterPath, FreeColumnBesideTheObjects)
{
    using Path = std::vector<Vec2d>;
    const Vec2d start(54, 0), cutter_end(100, 250);
    EXPECT_EQ(plan_cutter_path(start, cutter_end, 12, {}), (Path{{100, 0}, {100, 0}, {100, 250}}));
    // An object from x 40 to 120 below the cutter forbids travel from the left.
    const BoundingBoxf wide(Vec2d(40, 0), Vec2d(120, 50));
    EXPECT_EQ(plan_cutter_path(start, cutter_end, 12, {wide}), (Path{{122, 0}, {122, 0}, {122, 250}}));
    // Overlapping objects merge into one range (58..92 with the margins); an
    // object left of the start but above the cutter keeps the left side open.
    const std::vector<BoundingBoxf> boxes = {BoundingBoxf(Vec2d(10, 20), Vec2d(30, 40)),
                                             BoundingBoxf(Vec2d(60, 0), Vec2d(80, 5)),
                                             BoundingBoxf(Vec2d(79, 0), Vec2d(90, 5))};
    EXPECT_EQ(plan_cutter_path(start, Vec2d(85, 250), 12, boxes), (Path{{92, 0}, {92, 0}, {92, 250}}));
    EXPECT_EQ(plan_cutter_path(start, Vec2d(20, 250), 12, boxes), (Path{{54, 12}, {32, 12}, {32, 250}}));
}

TEST(CutterPath, DefaultWithoutCutterGeometry)
{
    Print print;
    print.config().start_end_points.values = {Vec2d(0, 0), Vec2d(1, 1), Vec2d(2, 2)};
    EXPECT_EQ(GCode::cutter_path(print), (std::vector<Vec2d>{{54, 0}, {54, 0}, {54, 245}}));
    print.config().start_end_points.values = {Vec2d(54, 0), Vec2d(100, 250)};
    print.config().bed_exclude_area.values = {Vec2d(0, 0), Vec2d(20, 0), Vec2d(20, 10), Vec2d(0, 10)};
    EXPECT_EQ(GCode::cutter_path(print), (std::vector<Vec2d>{{100, 0}, {100, 0}, {100, 250}}));
}
