// The room a wipe tower takes on its plate before the objects are arranged.
#include "cli/WipeTowerPlacement.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(WipeTowerPlacement, KeptInsideThePlateMargin)
{
    const struct {
        Vec2d  position, size;
        double brim;
        Vec2d  expected;
    } cases[] = {
        { { 165, 250 }, { 60, 40 }, 0, { 165, 201 } }, // back edge past the 256 mm plate
        { { 165, 250 }, { 60, 40 }, 3, { 165, 198 } }, // the brim counts too
        { { 230, 100 }, { 60, 40 }, 0, { 181, 100 } }, // right edge past the plate
        { { 3, 2 }, { 60, 40 }, 0, { 15, 15 } },       // front left corner kept off the edge
        { { 100, 100 }, { 60, 40 }, 0, { 100, 100 } }, // inside stays
        { { 0, 250 }, { 300, 40 }, 0, { 15, 201 } },   // wider than the plate: the margin wins
    };
    for (const auto &c : cases) {
        const Vec2d placed = wipe_tower_position_on_plate(c.position, c.size, c.brim, 256, 256);
        EXPECT_DOUBLE_EQ(placed.x(), c.expected.x()) << c.position.transpose();
        EXPECT_DOUBLE_EQ(placed.y(), c.expected.y()) << c.position.transpose();
    }
}

} // namespace
} // namespace Zintra
