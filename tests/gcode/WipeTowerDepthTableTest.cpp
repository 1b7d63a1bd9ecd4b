#include "gcode/WipeTowerDepthTable.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Zintra {
namespace {

struct DepthCase
{
    float height;
    float depth;
};

TEST(WipeTowerDepthTable, LeastDepthByHeight)
{
    const DepthCase cases[] = {
        {-10.f, 20.f},  {0.f, 20.f},   {50.f, 20.f},   {100.f, 20.f},  {100.5f, 20.0666666f}, {130.f, 24.f},
        {175.f, 30.f},  {249.f, 39.8666666f},          {250.f, 40.f},  {300.f, 40.f},
        {std::numeric_limits<float>::infinity(), 40.f}, {-std::numeric_limits<float>::infinity(), 20.f},
        {std::numeric_limits<float>::quiet_NaN(), 20.f},
    };
    for (const DepthCase &c : cases)
        EXPECT_FLOAT_EQ(wipe_tower_min_depth(c.height), c.depth) << c.height;
}

TEST(WipeTowerDepthTable, LookupsLeaveTheTableAlone)
{
    for (float height : {0.f, 175.f, 300.f})
        wipe_tower_min_depth(height);
    EXPECT_EQ(wipe_tower_min_depths, (std::map<float, float>{{100.f, 20.f}, {250.f, 40.f}}));
}

} // namespace
} // namespace Zintra
