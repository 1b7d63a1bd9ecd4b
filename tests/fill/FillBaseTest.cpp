#include "fill/FillBase.hpp"
#include "fill/FillConcentric.hpp"
#include "fill/FillRectilinear.hpp"

#include "FillTestShapes.hpp"
#include "print/ExtrusionPath.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <typeinfo>

using namespace Zintra;
using namespace Zintra::test;

namespace {

Surface surface_of(const ExPolygon &island, double bridge_angle = -1., uint16_t thickness_layers = 1)
{
    Surface surface(SurfaceType::internal, island);
    surface.bridge_angle     = bridge_angle;
    surface.thickness_layers = thickness_layers;
    return surface;
}

} // namespace

TEST(FillBase, PatternDirectionFollowsBridgesLayersAndTheObjectBox)
{
    FillRectilinear fill;
    fill.angle        = 0.25f;
    fill.bounding_box = BoundingBox(Point(-100, -100), Point(300, 100));
    const Surface island = surface_of(rect_mm(0, 0, 1, 1));
    struct Case { size_t layer; double bridge_angle; uint16_t thickness; float expected; };
    const Case cases[] = {
        { 3, 0., 1, 1.5707964f },                       // a bridge keeps its own angle
        { 3, -1., 1, 0.25f + 1.5707964f + 1.5707964f }, // odd layer group turns
        { 2, -1., 1, 0.25f + 1.5707964f },
        { 2, -1., 2, 0.25f + 1.5707964f + 1.5707964f }, // layers 2 and 3 form group 1
        { 3, -1., 2, 0.25f + 1.5707964f + 1.5707964f },
        { Fill::undefined_layer, -1., 1, 0.25f + 1.5707964f },
    };
    for (const Case &c : cases) {
        fill.layer_id = c.layer;
        const auto [angle, origin] = fill.pattern_direction(surface_of(island.expolygon, c.bridge_angle, c.thickness));
        EXPECT_FLOAT_EQ(angle, c.expected) << c.layer << " " << c.bridge_angle << " " << c.thickness;
        EXPECT_EQ(origin, Point(100, 0));
    }
    FillAlignedRectilinear aligned;
    aligned.angle    = 0.25f;
    aligned.layer_id = 3;
    EXPECT_FLOAT_EQ(aligned.pattern_direction(island).first, 0.25f + 1.5707964f);

    // A flat object box is ignored: the surface's own centre is the origin.
    fill.bounding_box = BoundingBox(Point(0, -100), Point(0, 100));
    fill.bounding_box.defined = true;
    EXPECT_EQ(fill.pattern_direction(island).second, Point(scaled(0.5), scaled(0.5)));
    // An undefined angle counts as 0.
    fill.angle = Fill::undefined_angle;
    fill.layer_id = 0;
    EXPECT_FLOAT_EQ(fill.pattern_direction(island).first, 1.5707964f);
}

TEST(FillBase, FactoryByNumberAndName)
{
    EXPECT_EQ(typeid(*Fill::new_from_type(ipRectilinear)), typeid(FillRectilinear));
    EXPECT_EQ(typeid(*Fill::new_from_type(ipAlignedRectilinear)), typeid(FillAlignedRectilinear));
    EXPECT_EQ(typeid(*Fill::new_from_type(std::string("zig-zag"))), typeid(FillRectilinear));
    EXPECT_EQ(Fill::new_from_type(std::string("no such pattern")), nullptr);
    EXPECT_THROW(Fill::new_from_type(InfillPattern(22)), InvalidArgument);
    // A pattern whose class is not built yet fails loudly instead of filling nothing.
    try {
        Fill::new_from_type(ipGyroid);
        FAIL() << "gyroid was made";
    } catch (const RuntimeError &e) {
        EXPECT_NE(std::string(e.what()).find("not available yet"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("gyroid"), std::string::npos) << e.what();
    }
    EXPECT_EQ(typeid(*Fill::new_from_type(ipConcentric)), typeid(FillConcentric));
    EXPECT_EQ(typeid(*Fill::new_from_type(ipConcentricInternal)), typeid(FillConcentricInternal));

    std::unique_ptr<Fill> fill = Fill::new_from_type(ipRectilinear);
    fill->spacing  = 0.7;
    fill->layer_id = 4;
    const std::unique_ptr<Fill> copy = fill->clone();
    EXPECT_EQ(copy->spacing, 0.7);
    EXPECT_EQ(copy->layer_id, 4u);
    EXPECT_FALSE(copy->bounding_box.defined);
    EXPECT_EQ(copy->angle, Fill::undefined_angle);
}

TEST(FillBase, BridgeFlowTableIsBuiltOnceAcrossThreads)
{
    std::vector<std::thread> threads;
    std::atomic<int>         answers_true{ 0 };
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int p = 0; p < 24; ++p)
                answers_true += Fill::pattern_uses_bridge_flow(InfillPattern(p));
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(answers_true.load(), 0);
}

TEST(FillBase, AdjustSolidSpacingWidensByAtMostAFifth)
{
    struct Case { coord_t width, distance, expected; };
    const Case cases[] = {
        { 2100000, 400000, 419999 }, { 1000000, 450000, 499999 }, { 1000000, 400000, 480000 },
        { 300000, 400000, 400000 },  { 1000000, 1000000, 1000000 }, { 1000000, 0, 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(Fill::adjust_solid_spacing(c.width, c.distance), c.expected) << c.width << " " << c.distance;
}

TEST(FillBase, AppendPathsSkipsShortLinesAndKeepsOrientation)
{
    Polylines lines{ Polyline{ { 0, 0 }, { 1000, 0 } }, Polyline{ { 5, 5 } }, Polyline{ { 0, 10 }, { 1000, 10 }, { 1000, 20 } } };
    ExtrusionEntitiesPtr entities;
    extrusion_entities_append_paths(entities, lines, ExtrusionRole::Support, 0.05, 0.45f, 0.2f, false);
    EXPECT_TRUE(lines.empty());
    ASSERT_EQ(entities.size(), 2u);
    for (ExtrusionEntity *entity : entities) {
        const auto *path = dynamic_cast<const ExtrusionPathOriented *>(entity);
        ASSERT_NE(path, nullptr);
        EXPECT_FALSE(path->can_reverse());
        EXPECT_EQ(path->role(), ExtrusionRole::Support);
        EXPECT_EQ(path->mm3_per_mm, 0.05);
        EXPECT_EQ(path->width, 0.45f);
        EXPECT_EQ(path->height, 0.2f);
    }
    EXPECT_EQ(static_cast<ExtrusionPath *>(entities[1])->polyline.size(), 3u);
    lines = { Polyline{ { 0, 0 }, { 1000, 0 } } };
    extrusion_entities_append_paths(entities, lines, ExtrusionRole::Support, 0.05, 0.45f, 0.2f);
    EXPECT_TRUE(entities.back()->can_reverse());
    for (ExtrusionEntity *entity : entities)
        delete entity;
}
