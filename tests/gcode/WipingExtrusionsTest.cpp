#include "gcode/ToolOrdering.hpp"

#include "HandBuiltPrint.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;

namespace {

struct PurgeFixture : HandBuiltPrint
{
    PrintObject *object = add_object();
    LayerRegion *layerm = nullptr;
    std::unique_ptr<ToolOrdering> ordering;

    // One layer at 0.2 of a region with walls and fills of the given volumes.
    void build(const PrintRegion *region, std::vector<double> fill_volumes, bool walls = true)
    {
        layerm = add_layer(object, 0.2, region, false, {});
        if (walls)
            add_collection(layerm->perimeters, ExtrusionRole::OuterWall, 5.);
        for (double volume : fill_volumes)
            add_collection(layerm->fills, ExtrusionRole::SparseInfill, volume);
    }
    WipingExtrusions &wiping()
    {
        if (!ordering)
            ordering = std::make_unique<ToolOrdering>(print, 0);
        return ordering->front().wiping_extrusions();
    }
    const ExtrusionEntityCollection &fill(size_t i) const { return *static_cast<const ExtrusionEntityCollection *>(layerm->fills.entities[i]); }
    const ExtrusionEntityCollection &wall() const { return *static_cast<const ExtrusionEntityCollection *>(layerm->perimeters.entities[0]); }
    int32_t copy_extruder(const ExtrusionEntityCollection &collection)
    {
        const PerCopyExtruders *copies = wiping().per_copy_extruders(collection, *object, 9, 1);
        return copies == nullptr ? -1 : (*copies)[0];
    }
};

} // namespace

TEST(WipingExtrusions, UnsuitableFilamentsAbsorbNothing)
{
    struct Case { int soluble; int support; unsigned old_e; unsigned new_e; };
    for (const Case &c : { Case{ 1, -1, 1, 2 }, Case{ 2, -1, 1, 2 }, Case{ -1, 1, 1, 2 }, Case{ -1, -1, 1, 2 } }) {
        PurgeFixture f;
        f.object->config().flush_into_objects.value = true;
        if (c.soluble >= 0)
            f.print.config().filament_soluble.values[size_t(c.soluble)] = 1;
        if (c.support >= 0)
            f.print.config().filament_is_support.values[size_t(c.support)] = 1;
        f.build(f.region(1, 1, 1), { 10. });
        const float left = f.wiping().absorb_purge(f.print, c.old_e, c.new_e, 25.f);
        const bool suitable = c.soluble < 0 && c.support < 0;
        EXPECT_FLOAT_EQ(left, suitable ? 10.f : 25.f);
        EXPECT_EQ(f.wiping().has_overrides(), suitable);
        EXPECT_FLOAT_EQ(f.wiping().absorb_purge(f.print, 1, 2, -3.f), 0.f);
    }
}

TEST(WipingExtrusions, InfillFirstTakesInfillBeforeWalls)
{
    PurgeFixture f;
    f.object->config().flush_into_objects.value = true;
    f.build(f.region(1, 1, 1, true), { 10., 20. });
    EXPECT_FLOAT_EQ(f.wiping().absorb_purge(f.print, 0, 2, 25.f), 0.f);
    EXPECT_EQ(f.copy_extruder(f.fill(0)), 2);
    EXPECT_EQ(f.copy_extruder(f.fill(1)), 2);
    EXPECT_EQ(f.copy_extruder(f.wall()), -1);
    // Without infill first, the walls go first.
    PurgeFixture g;
    g.object->config().flush_into_objects.value = true;
    g.build(g.region(1, 1, 1, false), { 10. });
    EXPECT_FLOAT_EQ(g.wiping().absorb_purge(g.print, 0, 2, 4.f), 0.f);
    EXPECT_EQ(g.copy_extruder(g.wall()), 2);
    EXPECT_EQ(g.copy_extruder(g.fill(0)), -1);
}

TEST(WipingExtrusions, InfillOnlyWaitsForTheWallExtruder)
{
    for (const auto &[new_extruder, absorbed] : { std::pair{ 1u, true }, std::pair{ 0u, false } }) {
        PurgeFixture f;
        f.object->config().flush_into_infill.value = true;
        f.build(f.region(1, 1, 1), { 10. });
        HandBuiltPrint::add_collection(f.layerm->layer()->add_region(f.region(2, 2, 2))->perimeters, ExtrusionRole::OuterWall);
        ASSERT_EQ(f.wiping().per_copy_extruders(f.fill(0), *f.object, 0, 1), nullptr);
        EXPECT_EQ(f.ordering->front().extruder_order, (std::vector<unsigned>{ 0, 1 }));
        EXPECT_FLOAT_EQ(f.wiping().absorb_purge(f.print, 2, new_extruder, 25.f), absorbed ? 15.f : 25.f) << new_extruder;
    }
}

TEST(WipingExtrusions, SupportAbsorbsOnlyWithAnyFilament)
{
    struct Case { int body; int interface; bool not_for_body; float left; int32_t body_override; };
    const std::vector<Case> cases = {
        { 0, 0, false, 5.f, 2 },   // body and interface take 10 each
        { 1, 2, false, 25.f, -1 }, // both fixed to a filament
        { 0, 3, true, 25.f, -1 },  // the interface filament is the new one: the body is spared
        { 0, 2, true, 15.f, 2 },   // ...but not for an unrelated change
    };
    for (const Case &c : cases) {
        PurgeFixture f;
        PrintObjectConfig &config = f.object->config();
        config.flush_into_support.value = true;
        config.support_filament.value = c.body;
        config.support_interface_filament.value = c.interface;
        config.support_interface_not_for_body.value = c.not_for_body;
        f.build(f.region(1, 1, 1), {}, false);
        SupportLayer *support = f.object->add_support_layer(0, 0, 0.2, 0.2);
        HandBuiltPrint::add_collection(support->support_fills, ExtrusionRole::Support, 10.);
        HandBuiltPrint::add_collection(support->support_fills, ExtrusionRole::SupportInterface, 10.);
        EXPECT_FLOAT_EQ(f.wiping().absorb_purge(f.print, 0, 2, 25.f), c.left) << c.body << c.interface;
        EXPECT_EQ(f.wiping().support_extruder_override(*f.object), c.body_override);
    }
}

TEST(WipingExtrusions, LaterChangesSkipTakenCopies)
{
    PurgeFixture f;
    f.object->config().flush_into_infill.value = true;
    f.build(f.region(1, 1, 1, true), { 10. });
    EXPECT_FLOAT_EQ(f.wiping().absorb_purge(f.print, 0, 1, 25.f), 15.f);
    EXPECT_FLOAT_EQ(f.wiping().absorb_purge(f.print, 1, 2, 8.f), 8.f);
    EXPECT_EQ(f.copy_extruder(f.fill(0)), 1);
}

TEST(WipingExtrusions, LeftoversGoToTheOuterSuitableExtruders)
{
    struct Case { bool infill_first; int32_t fill; int32_t wall; };
    for (const Case &c : { Case{ true, 1, 2 }, Case{ false, 2, 1 } }) {
        PurgeFixture f;
        f.object->config().flush_into_objects.value = true;
        f.print.config().filament_soluble.values[3] = 1;
        f.build(f.region(1, 1, 1, c.infill_first), { 10. });
        WipingExtrusions &wiping = f.wiping();
        f.ordering->front().extruder_order = { 1, 0, 2, 3 };
        wiping.assign_leftover_candidates(f.print);
        EXPECT_EQ(f.copy_extruder(f.fill(0)), c.fill) << c.infill_first;
        EXPECT_EQ(f.copy_extruder(f.wall()), c.wall) << c.infill_first;
    }
}

TEST(WipingExtrusions, PerCopyListsMarkUsualExtruders)
{
    PurgeFixture f;
    f.build(f.region(1, 1, 1), { 10. });
    WipingExtrusions &wiping = f.wiping();
    EXPECT_EQ(wiping.per_copy_extruders(f.fill(0), *f.object, 1, 2), nullptr);
    wiping.set_extruder_override(f.fill(0), *f.object, 0, 2, 2);
    EXPECT_TRUE(wiping.is_overridden(f.fill(0), *f.object, 0));
    EXPECT_FALSE(wiping.is_overridden(f.fill(0), *f.object, 1));
    EXPECT_EQ(*wiping.per_copy_extruders(f.fill(0), *f.object, 1, 2), (PerCopyExtruders{ 2, -2 }));
    EXPECT_EQ(*wiping.per_copy_extruders(f.fill(0), *f.object, 1, 3), (PerCopyExtruders{ 2, -2, -2 }));
}
