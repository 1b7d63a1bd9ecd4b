#include "arrange/NfpPlacer.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::arrangement::libnest2d;
using placers::NfpPConfig;
using placers::NfpPlacer;

namespace {

Item square(coord_t side)
{
    return Item(ExPolygon(Polygon{ { 0, 0 }, { side, 0 }, { side, side }, { 0, side } }));
}

} // namespace

TEST(NestItemCaches, BoxesFollowTranslationRotationAndInflation)
{
    Item item(ExPolygon(Polygon{ { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } }));
    item.set_translation(Point(10, 20));
    EXPECT_EQ(item.bounding_box().minc, Point(10, 20));
    EXPECT_EQ(item.bounding_box().maxc, Point(110, 70));
    item.set_rotation(Radians(std::numbers::pi / 2.));
    EXPECT_EQ(item.bounding_box().minc, Point(-40, 20));
    EXPECT_EQ(item.reference_vertex(), Point(10, 120));
    item.set_inflation(10);
    EXPECT_EQ(item.bounding_box().maxc, Point(20, 130));
    EXPECT_GT(item.area(), 100. * 50.);
}

TEST(NfpPlacerSteps, StartCornersAndEmptyBed)
{
    const Box bed({ 0, 0 }, { 1000, 1000 });
    Item      item = square(100);
    placers::place_at(item, bed, Alignment::BOTTOM_LEFT);
    EXPECT_EQ(item.bounding_box().minc, Point(10, 10));
    placers::place_at(item, bed, Alignment::TOP_RIGHT);
    EXPECT_EQ(item.bounding_box().maxc, Point(990, 990));

    NfpPConfig config;
    config.start_alignment = Alignment::TOP_RIGHT;
    NfpPlacer<Box>   placer(bed, config);
    const PackResult first = placer.try_place(item);
    ASSERT_EQ(first.item, &item);
    EXPECT_EQ(first.score, 0.2);
    placer.accept(PackResult{});
    EXPECT_EQ(placer.items().size(), 0u);
    EXPECT_EQ(placer.score(), 0.);
    placer.accept(first);
    EXPECT_EQ(placer.items().size(), 1u);

    Item second = square(100);
    const PackResult next = placer.try_place(second);
    ASSERT_EQ(next.item, &second);
    placer.accept(next);
    const Box a = item.bounding_box(), b = second.bounding_box();
    EXPECT_TRUE(a.maxc.x <= b.minc.x || b.maxc.x <= a.minc.x || a.maxc.y <= b.minc.y || b.maxc.y <= a.minc.y);

    Item too_large = square(1001);
    NfpPlacer<Box> empty(bed, config);
    EXPECT_EQ(empty.try_place(too_large).item, nullptr);
    EXPECT_EQ(too_large.translation(), Point(0, 0));
}

TEST(NfpPlacerSteps, DontAlignRejectsAPileLeavingTheBox)
{
    const Box  bed({ 0, 0 }, { 1000, 1000 });
    NfpPConfig config;
    config.alignment = Alignment::DONT_ALIGN;
    config.start_alignment = Alignment::TOP_RIGHT;
    config.rotations = { Radians(0.) };
    NfpPlacer<Box> placer(bed, config);
    Item           first = square(600);
    placer.accept(placer.try_place(first));
    // Beside a 600 square only 400 - 10 units are left: a 400 square misses.
    Item wide = square(400);
    EXPECT_EQ(placer.try_place(wide).item, nullptr);
    Item fits = square(380);
    EXPECT_NE(placer.try_place(fits).item, nullptr);
}

TEST(NfpPlacerSteps, FinalAlignmentCentresThePileAroundFixedItems)
{
    const Box  bed({ 0, 0 }, { 1000, 1000 });
    NfpPConfig config;
    config.start_alignment = Alignment::TOP_RIGHT;
    {
        NfpPlacer<Box> placer(bed, config);
        Item           item = square(100);
        placer.accept(placer.try_place(item));
        placer.align_pile();
        EXPECT_EQ(item.bounding_box().center(), Point(500, 500));
    }
    NfpPlacer<Box> placer(bed, config);
    Item           obstacle = square(300);
    obstacle.set_translation(Point(350, 350));
    obstacle.is_fixed   = true;
    obstacle.is_virtual = true;
    placer.preload({ &obstacle });
    Item item = square(100);
    placer.accept(placer.try_place(item));
    placer.align_pile();
    const Box b = item.bounding_box(), o = obstacle.bounding_box();
    EXPECT_TRUE(b.maxc.x <= o.minc.x || o.maxc.x <= b.minc.x || b.maxc.y <= o.minc.y || o.maxc.y <= b.minc.y);
    EXPECT_EQ(obstacle.translation(), Point(350, 350));
}

TEST(NfpPlacerSteps, StartRuleSkipsOnlyForWipeTowerOrObjects)
{
    const Box  bed({ 0, 0 }, { 1000, 1000 });
    NfpPConfig config;
    config.start_alignment = Alignment::TOP_RIGHT;
    Item region = square(200);
    region.is_virtual = true;
    region.is_fixed   = true;
    {
        NfpPlacer<Box> placer(bed, config);
        placer.preload({ &region });
        Item item = square(100);
        EXPECT_EQ(placer.try_place(item).score, 0.2);
    }
    region.is_wipe_tower = true;
    NfpPlacer<Box> placer(bed, config);
    placer.preload({ &region });
    Item item = square(100);
    const PackResult result = placer.try_place(item);
    ASSERT_NE(result.item, nullptr);
    EXPECT_NE(result.score, 0.2);
}
