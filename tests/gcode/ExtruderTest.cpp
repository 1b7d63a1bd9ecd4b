#include "gcode/Extruder.hpp"

#include "config/PrintConfig.hpp"
#include "platform/Exception.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

GCodeConfig extruder_config(bool relative_e = false)
{
    GCodeConfig config;
    config.use_relative_e_distances.value = relative_e;
    config.filament_diameter.values       = {1.75};
    config.filament_flow_ratio.values     = {1.};
    config.retraction_speed.values        = {40.4, 30};
    config.deretraction_speed.values      = {0.4, 25.5};
    config.retract_before_wipe.values     = {150, -10};
    return config;
}

} // namespace

TEST(Extruder, RetractionNeverPullsBackMoreThanTheLargestRequest)
{
    const GCodeConfig config = extruder_config();
    Extruder          extruder(0, &config);
    EXPECT_DOUBLE_EQ(extruder.retract(2, 0), 2);
    EXPECT_DOUBLE_EQ(extruder.retract(2, 0), 0);
    EXPECT_DOUBLE_EQ(extruder.unretract(), 2);
    EXPECT_DOUBLE_EQ(extruder.own_retracted(), 0);

    Extruder with_extra(0, &config);
    with_extra.retract(2, 0.5);
    EXPECT_DOUBLE_EQ(with_extra.unretract(), 2.5);
    EXPECT_DOUBLE_EQ(with_extra.net_extruded(), 0.5);

    Extruder negative(0, &config);
    negative.extrude(-1);
    EXPECT_DOUBLE_EQ(negative.own_retracted(), 1);
}

TEST(Extruder, RelativeDistancesWriteEachMoveOwnLength)
{
    const GCodeConfig config = extruder_config(true);
    Extruder          extruder(0, &config);
    extruder.extrude(3);
    EXPECT_DOUBLE_EQ(extruder.e_position(), 3);
    extruder.retract(1, 0);
    EXPECT_DOUBLE_EQ(extruder.e_position(), -1);
    extruder.unretract();
    EXPECT_DOUBLE_EQ(extruder.e_position(), 1);
    EXPECT_DOUBLE_EQ(extruder.net_extruded(), 3);
}

TEST(Extruder, ReportedRetraction)
{
    const GCodeConfig config = extruder_config();
    Extruder          extruder(0, &config);
    extruder.apply_reported_retraction(1, 0.00005);
    EXPECT_DOUBLE_EQ(extruder.own_retracted(), 1);
    EXPECT_DOUBLE_EQ(extruder.restart_extra(), 0);
    extruder.apply_reported_retraction(0.00005, 1);
    EXPECT_DOUBLE_EQ(extruder.own_retracted(), 0);
    EXPECT_DOUBLE_EQ(extruder.restart_extra(), 0);
    extruder.apply_reported_retraction(2, 0.3);
    try {
        extruder.apply_reported_retraction(-0.001, 0);
        FAIL();
    } catch (const RuntimeError &e) {
        EXPECT_STREQ(e.what(), "Custom G-code reports negative z_retracted.");
    }
    EXPECT_THROW(extruder.apply_reported_retraction(1, -0.001), RuntimeError);
    EXPECT_DOUBLE_EQ(extruder.own_retracted(), 2);
    EXPECT_DOUBLE_EQ(extruder.restart_extra(), 0.3);
}

TEST(Extruder, SharedAxisBelongsToItsOwnerAndResetsOnConstruction)
{
    const GCodeConfig   config = extruder_config();
    SharedExtrusionAxis axis{5, 5};
    Extruder            first(0, &config, &axis);
    EXPECT_EQ(axis.E, 0);
    EXPECT_EQ(axis.retracted, 0);
    first.retract(1, 0);
    Extruder second(1, &config, &axis);
    EXPECT_EQ(axis.retracted, 0);
    second.retract(1, 0);
    second.apply_reported_retraction(1.5, 0);
    EXPECT_DOUBLE_EQ(second.unretract(), 1);
    EXPECT_DOUBLE_EQ(second.own_retracted(), 1.5);
    // An extruder built without the shared axis leaves it alone.
    Extruder unrelated(0, &config, nullptr);
    unrelated.retract(3, 0);
    EXPECT_EQ(axis.retracted, 0);
}

TEST(Extruder, PerExtruderSettings)
{
    GCodeConfig config = extruder_config();
    Extruder    first(0, &config), second(1, &config), beyond(7, &config);
    EXPECT_EQ(first.retraction_speed(), 40);
    EXPECT_EQ(first.deretraction_speed(), 40);  // 0.4 rounds to 0
    EXPECT_EQ(second.deretraction_speed(), 26);
    EXPECT_DOUBLE_EQ(first.retract_before_wipe(), 1.);
    EXPECT_DOUBLE_EQ(second.retract_before_wipe(), 0.);
    EXPECT_EQ(beyond.retraction_speed(), 40);
    config.filament_diameter.values = {0};
    Extruder no_filament(0, &config);
    no_filament.extrude(5);
    EXPECT_EQ(no_filament.e_per_cubic_mm(), 0);
    EXPECT_EQ(no_filament.extruded_volume(), 0);
}
