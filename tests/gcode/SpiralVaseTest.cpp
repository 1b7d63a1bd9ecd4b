#include "gcode/SpiralVase.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

PrintConfig spiral_config(bool relative_e, bool smooth = false)
{
    PrintConfig config;
    config.use_relative_e_distances.value = relative_e;
    config.spiral_mode.value              = true;
    config.spiral_mode_smooth.value       = smooth;
    config.z_offset.value                 = 0.;
    return config;
}

// A plain layer at 0.2 mm ending at the origin.
const std::string first_layer = "G1 Z0.2 F600\nG1 X0 Y0\nG1 X1 Y0 E0.1\nG1 X0 Y0 E0.1\n";
// A loop of 10 + 10 mm at 0.4 mm with a retraction, a travel and a feed-rate line inside.
const std::string spiral_layer = "G1 Z0.4 F600\n"
                                 "G1 X10 Y0 E1\n"
                                 "G1 E-0.5\n"
                                 "G1 X10 Y5\n"
                                 "G1 F1200\n"
                                 "G1 X10 Y15 E1\n"
                                 "M117 hello\n";

} // namespace

TEST(SpiralVase, LayersClimbWithoutStepsAndRampInAndOut)
{
    struct Case
    {
        const char *name;
        bool        relative_e;
        bool        last_layer;
        std::string expected;
    };
    const Case cases[] = {
        {"absolute E: no ramps", false, false,
         "G1 Z0.200 F600\nG1 Z0.300 X10 Y0 E1\nG1 F1200\nG1 Z0.400 X10 Y15 E1\nM117 hello\n"},
        {"relative E, first spiral layer: ramp in", true, false,
         "G1 Z0.200 F600\nG1 Z0.300 X10 Y0 E0.50000\nG1 F1200\nG1 Z0.400 X10 Y15 E1.00000\nM117 hello\n"},
        {"relative E, first and last layer: ramp out after it", true, true,
         "G1 Z0.200 F600\nG1 Z0.300 X10 Y0 E0.50000\nG1 F1200\nG1 Z0.400 X10 Y15 E1.00000\nM117 hello\n"
         "G1 X10 Y0 E0.25000\nG1 F1200\nG1 X10 Y15 E0.00000\nM117 hello\n"},
    };
    for (const Case &c : cases) {
        const PrintConfig config = spiral_config(c.relative_e);
        SpiralVase        spiral(config);
        spiral.set_enabled(false);
        EXPECT_EQ(spiral.process_layer(first_layer, false), first_layer) << c.name;
        spiral.set_enabled(true);
        EXPECT_TRUE(spiral.is_transition_layer());
        EXPECT_EQ(spiral.process_layer(spiral_layer, c.last_layer), c.expected) << c.name;
    }
}

TEST(SpiralVase, LayersWithoutZMoveOrExtrusionPassUnchanged)
{
    const PrintConfig config = spiral_config(true);
    SpiralVase        spiral(config);
    spiral.set_enabled(true);
    for (const std::string layer : {"G1 X10 Y0 E1\nG1 X0 Y0 E1\n", "G1 Z0.4 F600\nG1 X10 Y0\n", ""})
        EXPECT_EQ(spiral.process_layer(layer, false), layer);
    EXPECT_TRUE(spiral.is_enabled());
}

TEST(SpiralVase, SmoothingPullsPointsTowardsTheLayerBelow)
{
    const PrintConfig config = spiral_config(true, true);
    SpiralVase        spiral(config);
    spiral.set_max_xy_smoothing(5.f);
    spiral.set_enabled(true);
    // The first spiral layer has nothing below to blend with (it only ramps in).
    EXPECT_EQ(spiral.process_layer("G1 Z0.2\nG1 X10 Y0 E1\nG1 X20 Y0 E1\n", false),
              "G1 Z0.000\nG1 Z0.100 X10 Y0 E0.50000\nG1 Z0.200 X20 Y0 E1.00000\n");
    spiral.set_enabled(true);
    // Half way round the point is pulled half way towards (10, 0); at the end it is where it was.
    EXPECT_EQ(spiral.process_layer("G1 Z0.4\nG1 X10 Y2 E1\nG1 X20 Y2 E1\n", false),
              "G1 Z0.200\nG1 Z0.301 X10.000 Y1.010 E0.98557\nG1 Z0.400 X20.000 Y2.000 E1.00489\n");
}

TEST(SpiralVase, NearestPointOnPolyline)
{
    const std::vector<Vec2f> polyline{{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}};
    EXPECT_FALSE(SpiralVase::nearest_point_on_polyline({1.f, 1.f}, {{0.f, 0.f}}));
    struct Case
    {
        Vec2f point, foot;
        float distance;
    };
    const Case cases[] = {
        {{5.f, 2.f}, {5.f, 0.f}, 2.f},     // inside the first segment
        {{-3.f, 4.f}, {0.f, 0.f}, 5.f},    // before the start: clamped
        {{12.f, 12.f}, {10.f, 10.f}, std::sqrt(8.f)},
        {{11.f, 5.f}, {10.f, 5.f}, 1.f},   // second segment
    };
    for (const Case &c : cases) {
        const auto nearest = SpiralVase::nearest_point_on_polyline(c.point, polyline);
        ASSERT_TRUE(nearest);
        EXPECT_TRUE(nearest->point.isApprox(c.foot)) << c.point.transpose();
        EXPECT_NEAR(nearest->distance, c.distance, 1e-5f);
    }
}
