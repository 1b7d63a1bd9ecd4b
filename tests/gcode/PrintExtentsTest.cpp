#include "gcode/PrintExtents.hpp"

#include "HandBuiltPrint.hpp"
#include "print/ExtrusionLoop.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

ExtrusionPath path(Points points, float width)
{
    ExtrusionPath result(ExtrusionRole::OuterWall);
    result.polyline = Polyline(std::move(points));
    result.width    = width;
    return result;
}

Point mm(double x, double y) { return Point(scaled(x), scaled(y)); }

void expect_box(const BoundingBoxf &box, Vec2d min, Vec2d max, const char *name)
{
    ASSERT_TRUE(box.defined) << name;
    EXPECT_TRUE(box.min.isApprox(min, 1e-9)) << name << ": " << box.min.transpose();
    EXPECT_TRUE(box.max.isApprox(max, 1e-9)) << name << ": " << box.max.transpose();
}

} // namespace

TEST(PrintExtents, EntitiesGrowByHalfTheirWidth)
{
    EXPECT_FALSE(extrusionentity_extents(nullptr).defined);
    const ExtrusionPath empty = path({}, 0.4f);
    EXPECT_FALSE(extrusionentity_extents(&empty).defined);
    const ExtrusionPath no_width = path({mm(0, 0), mm(10, 0)}, 0.f);
    EXPECT_FALSE(extrusionentity_extents(&no_width).defined);

    const ExtrusionPath line = path({mm(0, 0), mm(10, 0)}, 0.4f);
    expect_box(extrusionentity_extents(&line), {-0.2, -0.2}, {10.2, 0.2}, "path");

    ExtrusionMultiPath chain;
    chain.paths = {line, path({mm(10, 0), mm(10, 5)}, 1.f)};
    expect_box(extrusionentity_extents(&chain), {-0.2, -0.5}, {10.5, 5.5}, "multi-path");
    ExtrusionLoop loop(chain.paths);
    expect_box(extrusionentity_extents(&loop), {-0.2, -0.5}, {10.5, 5.5}, "loop");

    ExtrusionEntityCollection collection;
    collection.entities.push_back(no_width.clone());
    collection.entities.push_back(path({mm(-3, 2), mm(-1, 2)}, 0.4f).clone());
    collection.entities.push_back(chain.clone());
    expect_box(extrusion_collection_extents(collection), {-3.2, -0.5}, {10.5, 5.5}, "collection");
}

TEST(PrintExtents, ObjectLayersUpToAHeightOverEveryInstance)
{
    test::HandBuiltPrint built;
    PrintObject         *object = built.add_object(2); // the second copy 30 mm along x
    const PrintRegion   *region = built.region(1, 1, 1);

    LayerRegion *first = object->add_layer(0, 0.2, 0.2, 0.1)->add_region(region);
    first->perimeters.entities.push_back(path({mm(0, 0), mm(10, 0)}, 0.4f).clone());
    LayerRegion *second = object->add_layer(1, 0.2, 0.4, 0.3)->add_region(region);
    auto        *island = new ExtrusionEntityCollection();
    island->entities.push_back(path({mm(0, 0), mm(0, 5)}, 0.4f).clone());
    second->fills.entities.push_back(island);
    LayerRegion *above = object->add_layer(2, 0.2, 0.6, 0.5)->add_region(region);
    above->perimeters.entities.push_back(path({mm(0, 0), mm(100, 100)}, 0.4f).clone());
    SupportLayer *support = object->add_support_layer(0, 0, 0.2, 0.2);
    support->support_fills.entities.push_back(path({mm(-5, -5), mm(0, 0)}, 0.4f).clone());

    ASSERT_EQ(object->instances().size(), 2u);
    const Point first_shift  = object->instances()[0].shift;
    const Point second_shift = object->instances()[1].shift;
    ASSERT_EQ(second_shift.x - first_shift.x, scaled(30.));
    ASSERT_EQ(second_shift.y, first_shift.y);
    const Vec2d shift(unscaled(double(first_shift.x)), unscaled(double(first_shift.y)));
    const Vec2d copy(30., 0.);
    expect_box(object_extents_up_to(*object, 0.4), Vec2d(-5.2, -5.2) + shift, Vec2d(10.2, 5.2) + shift + copy, "up to 0.4");
    expect_box(object_extents_up_to(*object, 0.2), Vec2d(-5.2, -5.2) + shift, Vec2d(10.2, 0.2) + shift + copy, "up to 0.2");
    EXPECT_FALSE(object_extents_up_to(*object, 0.1).defined);
    EXPECT_FALSE(skirt_extents(built.print).defined);
}

TEST(PrintExtents, WipeTowerIsRotatedAndPlacedButPrimingIsNot)
{
    WipeTower::ToolChangeResult change;
    change.print_z    = 0.2f;
    change.extrusions = {{{0.f, 0.f}, 0.f}, {{10.f, 0.f}, 0.5f}, {{20.f, 0.f}, 0.f}};
    WipeTower::ToolChangeResult higher = change;
    higher.print_z                     = 0.6f;
    higher.extrusions                  = {{{0.f, 0.f}, 0.f}, {{0.f, 80.f}, 0.5f}};
    const std::vector<std::vector<WipeTower::ToolChangeResult>> tower{{}, {change}, {higher}};

    expect_box(wipe_tower_extents_up_to(tower, 90., {100., 50.}, 0.4), {99.75, 49.75}, {100.25, 60.25}, "tower");
    EXPECT_FALSE(wipe_tower_extents_up_to(tower, 0., {0., 0.}, 0.1).defined);
    expect_box(wipe_tower_priming_extents({change}), {-0.25, -0.25}, {10.25, 0.25}, "priming");
    EXPECT_FALSE(wipe_tower_priming_extents({}).defined);
}
