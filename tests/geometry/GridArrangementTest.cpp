#include "geometry/GridArrangement.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(GridArrangement, LinearRemap)
{
    EXPECT_EQ(linear_remap(0.5, 0, 1, 10, 20), 15.);
    EXPECT_EQ(linear_remap(2, 0, 4, 0, -8), -4.);
}

TEST(GridArrangement, Cases)
{
    struct Case
    {
        const char                 *name;
        size_t                      count;
        Vec2d                       size;
        double                      gap;
        std::optional<BoundingBoxf> bed;
        bool                        fits;
        Pointfs                     positions;
    };
    const Case cases[] = {
        { "nothing to place", 0, Vec2d(10, 10), 2, std::nullopt, true, {} },
        { "nothing to place, no cell", 0, Vec2d(30, 30), 0, BoundingBoxf(Vec2d(0, 0), Vec2d(20, 20)), true, {} },
        { "four central cells", 4, Vec2d(10, 10), 2, std::nullopt, true,
          { Vec2d(0, 12), Vec2d(12, 0), Vec2d(12, 12), Vec2d(0, 0) } },
        { "on a bed", 2, Vec2d(10, 20), 0, BoundingBoxf(Vec2d(5, 7), Vec2d(105, 107)), true, { Vec2d(15, 7), Vec2d(5, 7) } },
        { "does not fit", 2, Vec2d(15, 15), 0, BoundingBoxf(Vec2d(0, 0), Vec2d(20, 20)), false, {} },
        { "undefined bed ignored", 1, Vec2d(10, 10), 2, BoundingBoxf(), true, { Vec2d(0, 0) } },
        { "zero size and gap", 3, Vec2d(0, 0), 0, std::nullopt, false, {} },
        { "gap swallowing the part", 3, Vec2d(1, 1), -5, std::nullopt, false, {} },
    };
    for (const Case &c : cases) {
        Pointfs positions{ Vec2d(99, 99) };
        EXPECT_EQ(arrange_grid_positions(c.count, c.size, c.gap, c.bed, positions), c.fits) << c.name;
        EXPECT_EQ(positions, c.positions) << c.name;
    }
}

TEST(GridArrangement, CellsDoNotOverlapAndStayOnTheBed)
{
    const BoundingBoxf bed(Vec2d(-50, 10), Vec2d(150, 110));
    Pointfs            positions;
    ASSERT_TRUE(arrange_grid_positions(12, Vec2d(20, 15), 3, bed, positions));
    ASSERT_EQ(positions.size(), 12u);
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_GE(positions[i].x(), bed.min.x());
        EXPECT_LE(positions[i].x() + 20, bed.max.x());
        EXPECT_GE(positions[i].y(), bed.min.y());
        EXPECT_LE(positions[i].y() + 15, bed.max.y());
        for (size_t j = i + 1; j < positions.size(); ++j)
            EXPECT_TRUE(std::abs(positions[i].x() - positions[j].x()) >= 23 || std::abs(positions[i].y() - positions[j].y()) >= 18);
    }
}
