#include "arrange/BedShrink.hpp"
#include "config/PrintConfig.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::arrangement;

TEST(BedShrink, AxesTowardTheCentre)
{
    Points points{ { 0, 0 }, { 100, 0 }, { 50, 100 } };
    shrink_axis(points, 10, Axis::X);
    EXPECT_EQ(points, (Points{ { 10, 0 }, { 90, 0 }, { 60, 100 } }));
    shrink_axis(points, 10, Axis::Y);
    EXPECT_EQ(points, (Points{ { 10, 10 }, { 90, 10 }, { 60, 90 } }));

    PrintConfig config;
    config.printable_area.values = { Vec2d(0, 0), Vec2d(200, 0), Vec2d(200, 100), Vec2d(0, 100) };
    ArrangeParams params;
    params.bed_shrink_y = 2.f;
    EXPECT_EQ(shrunk_bed_points(config, params),
              (Points{ { scaled(1.), scaled(2.) }, { scaled(199.), scaled(2.) }, { scaled(199.), scaled(98.) }, { scaled(1.), scaled(98.) } }));
}
