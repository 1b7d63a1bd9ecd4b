#include "print/Skirt.hpp"

#include "print/ExtrusionLoop.hpp"
#include "print/PrintExceptions.hpp"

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
