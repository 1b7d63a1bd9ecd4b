#include "print/Skirt.hpp"

#include "print/ExtrusionLoop.hpp"
#include "print/PrintExceptions.hpp"
#include "print/Print.hpp"
#include "model/ModelTestUtils.hpp"
#include "config/ConfigOptionEnum.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zintra;

namespace {

Polygon square_mm(double size)
{
    const coord_t s = scaled(size);
    return Polygon{ { 0, 0 }, { s, 0 }, { s, s }, { 0, s } };
}

SkirtLoopSettings settings(int loops, double min_length, std::vector<double> filament_per_mm)
{
    SkirtLoopSettings out;
    out.spacing         = float(0.4 / mm_per_unit);
    out.width           = 0.45f;
    out.mm3_per_mm      = 0.08;
    out.height          = 0.2f;
    out.loops           = loops;
    out.min_length      = min_length;
    out.filament_per_mm = std::move(filament_per_mm);
    return out;
}

} // namespace

TEST(SkirtLoops, LoopCountDistanceAndMinimumLength)
{
    const Polygon hull = square_mm(10.);
    struct Case
    {
        int                 loops;
        double              min_length;
        std::vector<double> filament_per_mm;
        size_t              expected;
    };
    // Each loop around a 10 mm square a few mm out is about 50 mm long.
    for (const Case &c : { Case{ 3, 0., { 1. }, 3 }, Case{ 0, 0., { 1. }, 0 },
                           // 3 loops give ~173 mm of filament, 4 ~235, 5 ~300.
                           Case{ 3, 280., { 1. }, 5 },
                           // Filament use per mm of 0 or NaN can never reach it: no extra loops.
                           Case{ 2, 100., { 0. }, 2 }, Case{ 2, 100., { std::nan("") }, 2 } }) {
        ExtrusionEntityCollection out;
        float                     distance = float(2. / mm_per_unit);
        append_skirt_loops(hull, distance, settings(c.loops, c.min_length, c.filament_per_mm), out, [] {});
        EXPECT_EQ(out.entities.size(), c.expected) << c.loops << " " << c.min_length;
        EXPECT_NEAR(double(distance) * mm_per_unit, 2. + 0.4 * double(c.expected), 1e-3);
    }
}

TEST(SkirtLoops, LoopsGrowOutwardAndCountAgainstEachExtruder)
{
    ExtrusionEntityCollection out;
    float                     distance = 0.f;
    // Loops of about 42, 45, 47 and 50 mm with a 50 mm minimum per extruder:
    // two loops serve the first extruder, the third counts for the second,
    // which needs one more.
    append_skirt_loops(square_mm(10.), distance, settings(3, 50., { 1., 1. }), out, [] {});
    ASSERT_EQ(out.entities.size(), 4u);
    const auto *first  = dynamic_cast<const ExtrusionLoop *>(out.entities[0]);
    const auto *second = dynamic_cast<const ExtrusionLoop *>(out.entities[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->loop_role, WallLoopRole::skirt);
    EXPECT_EQ(first->paths.front().role(), ExtrusionRole::Skirt);
    EXPECT_LT(first->paths.front().polyline.length(), second->paths.front().polyline.length());
}

TEST(SkirtLoops, CancellationStopsBeforeTheFirstLoop)
{
    ExtrusionEntityCollection out;
    float                     distance = 0.f;
    EXPECT_THROW(append_skirt_loops(square_mm(10.), distance, settings(3, 0., { 1. }), out, [] { throw CanceledException(); }),
                 CanceledException);
    EXPECT_TRUE(out.entities.empty());
}

namespace {

struct SkirtFixture
{
    Model model;
    Print print;

    PrintObject *add_object(double shift_x, int layers)
    {
        ModelObject *object = test::add_cube_object(model);
        std::lock_guard<std::mutex> lock(print.state_mutex());
        PrintObject *print_object = print.add_object(std::make_unique<PrintObject>(
            &print, object, Transform3d::Identity(), PrintInstances{ { nullptr, object->instances.front(), Point(scaled(shift_x), 0) } }));
        for (int i = 0; i < layers; ++i)
            print_object->add_layer(i, 0.2, 0.2 * (i + 1), 0.2 * i + 0.1)->lslices = { ExPolygon(square_mm(10.)) };
        return print_object;
    }
};

} // namespace

TEST(PrintSkirt, CombinedPerObjectAndOutlineOnly)
{
    SkirtFixture f;
    f.add_object(0., 5);
    PrintObject *second = f.add_object(30., 5);
    f.print.config().skirt_loops.value    = 2;
    f.print.config().skirt_height.value   = 1;
    f.print.config().skirt_distance.value = 3.;
    f.print.make_skirt();
    ASSERT_EQ(f.print.skirt.entities.size(), 2u);
    // Outermost loop first; the outline lies half a spacing outside it.
    const auto *outer = dynamic_cast<const ExtrusionLoop *>(f.print.skirt.entities.front());
    ASSERT_TRUE(outer != nullptr);
    const BoundingBox loop_box(outer->paths.front().polyline.points);
    const BoundingBox outline_box(f.print.skirt_convex_hull);
    EXPECT_GT(outline_box.size().x, loop_box.size().x);
    EXPECT_LT(loop_box.min.x, second->instances().front().shift.x);

    // No loops, but still the outline at the skirt distance.
    SkirtFixture outline_only;
    outline_only.add_object(0., 3);
    outline_only.print.config().skirt_loops.value  = 0;
    outline_only.print.config().skirt_height.value = 2;
    outline_only.print.make_skirt();
    EXPECT_TRUE(outline_only.print.skirt.entities.empty());
    EXPECT_FALSE(outline_only.print.skirt_convex_hull.empty());

    // Each object's own skirt, none around the plate.
    SkirtFixture per_object;
    PrintObject *own = per_object.add_object(0., 3);
    per_object.print.config().skirt_loops.value = 1;
    per_object.print.config().skirt_type.value  = stPerObject;
    per_object.print.make_skirt();
    EXPECT_TRUE(per_object.print.skirt.entities.empty());
    EXPECT_EQ(own->skirt.entities.size(), 1u);
}

TEST(PrintSkirt, FirstLayerHullFallsBackToTheObjects)
{
    SkirtFixture f;
    f.add_object(0., 2);
    f.print.finalize_first_layer_convex_hull();
    const BoundingBox box(f.print.first_layer_convex_hull.points);
    EXPECT_EQ(f.print.first_layer_convex_hull.points.size(), 4u);
    EXPECT_EQ(box.size().x, scaled(10.));
}
