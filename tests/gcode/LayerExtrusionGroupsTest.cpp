#include "gcode/GCode.hpp"

#include "print/ExtrusionPath.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

struct Groups : ::testing::Test
{
    ExtrusionPath a{ExtrusionRole::InnerWall}, b{ExtrusionRole::InnerWall}, c{ExtrusionRole::SparseInfill};
    // Copy 0: a purges extruder 1, b is printed normally by extruder 1.
    PerCopyExtruders a_overrides{1, -1}, b_overrides{-2, 0};
    IslandWork island;

    void SetUp() override
    {
        IslandRegionExtrusions &region = island.regions.emplace_back();
        region.perimeter_entities       = {&a, &b};
        region.perimeter_copy_extruders = {&a_overrides, &b_overrides};
        region.infill_entities          = {&c};
    }

    using Entities = std::vector<const ExtrusionEntity *>;
};

} // namespace

TEST_F(Groups, RegionsOfACopyFollowTheOverrides)
{
    struct Case
    {
        size_t       copy;
        unsigned int extruder;
        bool         purging;
        Entities     walls;
        Entities     infill;
    };
    const Case cases[] = {
        {0, 1, true, {&a}, {}},
        {0, 1, false, {&b}, {&c}},
        {1, 0, true, {&b}, {}},
        {1, 0, false, {&a}, {&c}},
        // An extruder the overrides never name purges nothing.
        {0, 2, true, {}, {}},
    };
    for (const Case &k : cases) {
        const auto &regions = GCode::regions_for_copy(island, k.copy, k.extruder, k.purging);
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_EQ(regions[0].perimeter_entities, k.walls) << k.copy << " " << k.extruder << " " << k.purging;
        EXPECT_EQ(regions[0].infill_entities, k.infill) << k.copy << " " << k.extruder << " " << k.purging;
        EXPECT_TRUE(regions[0].perimeter_copy_extruders.empty());
    }
}

TEST_F(Groups, WithoutOverridesTheIslandPrintsWhole)
{
    island.regions[0].perimeter_copy_extruders.clear();
    EXPECT_TRUE(GCode::regions_for_copy(island, 0, 0, true).empty());
    EXPECT_EQ(&GCode::regions_for_copy(island, 0, 0, false), &island.regions);
}

TEST(ExtruderEntries, CreatedOncePerExtruderWithOneEntryPerPair)
{
    ExtruderEntries entries;
    GCode::entry_for_extruder(entries, 2, 1, 3).islands.resize(1);
    EXPECT_EQ(entries[2].size(), 3u);
    EXPECT_EQ(&GCode::entry_for_extruder(entries, 2, 1, 5), &entries[2][1]);
    EXPECT_EQ(entries[2].size(), 3u);
    EXPECT_FALSE(GCode::any_entry_prints(entries[0]));
    EXPECT_TRUE(GCode::any_entry_prints(entries[2]));
}
