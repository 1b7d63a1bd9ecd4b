#include "geometry/ArcSegment.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;

namespace {

constexpr double pi = std::numbers::pi;
constexpr coord_t r = 1000000;

FittedArc quarter(ArcTurn turn) { return FittedArc(Point(0, 0), double(r), Point(r, 0), Point(0, r), turn); }

} // namespace

TEST(FittedArc, DefaultIsZeroAndInvalid)
{
    const FittedArc arc;
    EXPECT_FALSE(arc.valid);
    EXPECT_EQ(arc.turn, ArcTurn::Unknown);
    EXPECT_EQ(arc.radius, 0.);
    EXPECT_EQ(arc.sweep, 0.);
}

TEST(FittedArc, DegenerateConstructionStaysInvalidAndEveryOperationFails)
{
    const FittedArc cases[] = {
        FittedArc(Point(0, 0), double(r), Point(r, 0), Point(r, 0), ArcTurn::CounterClockwise), // start == end
        FittedArc(Point(0, 0), double(r), Point(0, 0), Point(0, r), ArcTurn::CounterClockwise), // start == centre
        FittedArc(Point(0, 0), double(r), Point(r, 0), Point(0, 0), ArcTurn::CounterClockwise), // end == centre
        FittedArc(Point(0, 0), 0., Point(r, 0), Point(0, r), ArcTurn::CounterClockwise),        // zero radius
    };
    for (FittedArc arc : cases) {
        EXPECT_FALSE(arc.valid);
        FittedArc a, b;
        EXPECT_FALSE(arc.divide_at(Point(r, r), &a, &b));
        EXPECT_FALSE(arc.move_end_to(Point(r, r)));
        EXPECT_FALSE(arc.move_start_to(Point(r, r)));
        EXPECT_FALSE(arc.reverse());
    }
    // A NaN radius is not zero: the arc is built.
    EXPECT_TRUE(FittedArc(Point(0, 0), std::nan(""), Point(r, 0), Point(0, r), ArcTurn::Clockwise).valid);
}

TEST(FittedArc, QuarterCircleInBothTurns)
{
    const FittedArc ccw = quarter(ArcTurn::CounterClockwise);
    EXPECT_TRUE(ccw.valid);
    EXPECT_DOUBLE_EQ(ccw.start_angle, 0.);
    EXPECT_DOUBLE_EQ(ccw.end_angle, pi / 2.);
    EXPECT_DOUBLE_EQ(ccw.sweep, pi / 2.);
    EXPECT_DOUBLE_EQ(ccw.length, double(r) * pi / 2.);

    const FittedArc cw = quarter(ArcTurn::Clockwise);
    EXPECT_DOUBLE_EQ(cw.sweep, -3. * pi / 2.);
    EXPECT_DOUBLE_EQ(cw.length, 3. * double(r) * pi / 2.);

    // Unknown turn keeps the plain difference.
    EXPECT_DOUBLE_EQ(FittedArc(Point(0, 0), double(r), Point(0, r), Point(r, 0), ArcTurn::Unknown).sweep, -pi / 2.);
}

TEST(FittedArc, SweepsOverIsStrict)
{
    const FittedArc ccw = quarter(ArcTurn::CounterClockwise);
    EXPECT_TRUE(ccw.sweeps_over(Point(5, 5)));
    EXPECT_FALSE(ccw.sweeps_over(Point(5, 0)));  // start direction
    EXPECT_FALSE(ccw.sweeps_over(Point(0, 5)));  // end direction
    EXPECT_FALSE(ccw.sweeps_over(Point(-5, -5)));

    const FittedArc cw = quarter(ArcTurn::Clockwise);
    EXPECT_FALSE(cw.sweeps_over(Point(5, 5)));
    EXPECT_TRUE(cw.sweeps_over(Point(-5, -5)));
    EXPECT_TRUE(cw.sweeps_over(Point(5, -5)));
}

TEST(FittedArc, MovingEndsProjectsRadiallyWithTruncation)
{
    FittedArc arc = quarter(ArcTurn::CounterClockwise);
    ASSERT_TRUE(arc.move_end_to(Point(3, 3)));
    // r / sqrt(2) = 707106.78..., truncated.
    EXPECT_EQ(arc.end_point, Point(707106, 707106));
    EXPECT_NEAR(arc.end_angle, pi / 4., 1e-9);
    EXPECT_NEAR(arc.length, double(r) * pi / 4., 1.);

    FittedArc start_moved = quarter(ArcTurn::CounterClockwise);
    ASSERT_TRUE(start_moved.move_start_to(Point(10, 10)));
    EXPECT_EQ(start_moved.start_point, Point(707106, 707106));
    EXPECT_EQ(start_moved.end_point, Point(0, r));

    // Outside the sweep: refused, the arc stays as it was.
    FittedArc  kept = quarter(ArcTurn::CounterClockwise);
    const auto before = kept;
    EXPECT_FALSE(kept.move_end_to(Point(-3, -3)));
    EXPECT_FALSE(kept.move_start_to(Point(0, 0)));
    EXPECT_EQ(kept, before);
}

TEST(FittedArc, DivideAtLeavesArcAndGivesTwoParts)
{
    const FittedArc arc = quarter(ArcTurn::CounterClockwise);
    FittedArc       first, second;
    ASSERT_TRUE(arc.divide_at(Point(1, 1), &first, &second));
    EXPECT_EQ(arc, quarter(ArcTurn::CounterClockwise));
    EXPECT_EQ(first.start_point, Point(r, 0));
    EXPECT_EQ(first.end_point, Point(707106, 707106));
    EXPECT_EQ(second.start_point, Point(707106, 707106));
    EXPECT_EQ(second.end_point, Point(0, r));
    EXPECT_TRUE(first.valid && second.valid);
    EXPECT_NEAR(first.length + second.length, arc.length, 1e-6 * arc.length);
    EXPECT_FALSE(arc.divide_at(Point(-1, -1), &first, &second));
}

TEST(FittedArc, ReverseSwapsEndsAndTwiceRestores)
{
    FittedArc arc = quarter(ArcTurn::CounterClockwise);
    ASSERT_TRUE(arc.reverse());
    EXPECT_EQ(arc.turn, ArcTurn::Clockwise);
    EXPECT_EQ(arc.start_point, Point(0, r));
    EXPECT_EQ(arc.end_point, Point(r, 0));
    EXPECT_DOUBLE_EQ(arc.sweep, -pi / 2.);
    EXPECT_DOUBLE_EQ(arc.start_angle, pi / 2.);
    EXPECT_DOUBLE_EQ(arc.end_angle, 0.);
    ASSERT_TRUE(arc.reverse());
    EXPECT_EQ(arc, quarter(ArcTurn::CounterClockwise));
}

TEST(FittedArc, PolarAngleIsInOneTurn)
{
    EXPECT_DOUBLE_EQ(polar_angle(Point(0, 0), Point(0, -1)), 3. * pi / 2.);
    EXPECT_DOUBLE_EQ(polar_angle(Point(1, 1), Point(0, 1)), pi);
    EXPECT_DOUBLE_EQ(polar_angle(Point(0, 0), Point(1, 0)), 0.);
}

TEST(GcodeArc, SweepLengthRadiusTangent)
{
    const Vec3f c(0.f, 0.f, 0.f), east(10.f, 0.f, 0.f), north(0.f, 10.f, 0.f);
    EXPECT_NEAR(arc_sweep_angle(east, north, c, true), pi / 2., 1e-6);
    EXPECT_NEAR(arc_sweep_angle(east, north, c, false), 3. * pi / 2., 1e-6);
    EXPECT_NEAR(arc_sweep_angle(north, east, c, false), pi / 2., 1e-6);
    // Start equal to end: a full circle either way.
    EXPECT_FLOAT_EQ(arc_sweep_angle(east, east, c, true), float(2. * pi));
    EXPECT_FLOAT_EQ(arc_sweep_angle(east, east, c, false), float(2. * pi));
    EXPECT_NEAR(arc_length(east, east, c, true), 20. * pi, 1e-4);
    EXPECT_NEAR(arc_length(east, north, c, true), 5. * pi, 1e-5);
    EXPECT_FLOAT_EQ(arc_radius(c, Vec3f(3.f, 4.f, 7.f)), 5.f);

    EXPECT_TRUE(arc_tangent(east, c, true).isApprox(Vec3f(0.f, 1.f, 0.f)));
    EXPECT_TRUE(arc_tangent(east, c, false).isApprox(Vec3f(0.f, -1.f, 0.f)));
    EXPECT_EQ(arc_tangent(c, c, true), Vec3f(0.f, 0.f, 0.f));
}
