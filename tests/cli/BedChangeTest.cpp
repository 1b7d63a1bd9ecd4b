// The decision between keeping, centring and shrinking a project's plates
// when the run's printer has another bed.
#include "cli/CliBedChange.hpp"

#include <gtest/gtest.h>

namespace Zintra {
namespace {

TEST(BedChange, DecisionByOldAndNewBed)
{
    const std::vector<Vec2d> none;
    const std::vector<Vec2d> corner{ { 0, 0 }, { 40, 0 }, { 40, 40 }, { 0, 40 } };
    const std::vector<Vec2d> other_corner{ { 0, 0 }, { 30, 0 }, { 30, 30 }, { 0, 30 } };
    const BedSize            project{ 256, 256, 256 };
    const struct {
        BedSize                   new_size;
        bool                      is_uvl_3mf;
        const std::vector<Vec2d> *old_exclude;
        const std::vector<Vec2d> *new_exclude;
        int                       expected;
    } cases[] = {
        { { 180, 180, 180 }, true, &none, &none, 2 },           // smaller bed
        { { 256, 256, 200 }, true, &none, &none, 2 },           // lower only
        { { 350, 350, 325 }, true, &none, &none, 1 },           // larger bed
        { { 256, 256, 256 }, true, &none, &corner, 2 },         // excluded area only in the new printer
        { { 256, 256, 256 }, true, &other_corner, &corner, 2 }, // another excluded area
        { { 256, 256, 256 }, true, &corner, &corner, 0 },       // the same excluded area
        { { 256, 256, 256 }, true, &corner, &none, 0 },         // excluded area only in the project
        { { 256, 256, 300 }, true, &none, &none, 0 },           // taller is the same bed
        { { 180, 180, 180 }, false, &none, &none, 0 },          // other dialects never move
        { { 350, 350, 325 }, false, &none, &corner, 0 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(decide_bed_change(project, c.new_size, c.is_uvl_3mf, *c.old_exclude, *c.new_exclude), c.expected)
            << c.new_size.width << "x" << c.new_size.depth << "x" << c.new_size.height << " uvl " << c.is_uvl_3mf;

    // An unknown old size (0) never asks for a move.
    EXPECT_EQ(decide_bed_change({ 0, 256, 256 }, { 180, 180, 180 }, true, none, none), 0);
}

TEST(BedChange, SizeOfAnOutline)
{
    const BedSize size = bed_size_of({ { 0.5, 1 }, { 220.9, 1 }, { 220.9, 221.7 }, { 0.5, 221.7 } }, 250.8);
    EXPECT_EQ(size.width, 220);
    EXPECT_EQ(size.depth, 220);
    EXPECT_EQ(size.height, 250);
    const BedSize degenerate = bed_size_of({ { 0, 0 }, { 10, 0 } }, 100);
    EXPECT_EQ(degenerate.width, 0);
    EXPECT_EQ(degenerate.depth, 0);
}

} // namespace
} // namespace Zintra
