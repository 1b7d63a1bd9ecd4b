#include "print/WipeTowerEstimate.hpp"

#include "config/PrintConfig.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(WipeTowerVolumes, MatrixSizePaddingAndPurgeRule)
{
    PrintConfig config;
    config.filament_diameter.values    = { 1.75, 1.75, 1.75 };
    config.prime_volume.value          = 45.;
    config.purge_in_prime_tower.value  = false;
    config.flush_volumes_matrix.values = { 0, 100, 200, 300, 0, 50, 60, 70, 0 };
    std::vector<std::vector<float>> volumes = wipe_tower_volumes(config, false);
    ASSERT_EQ(volumes.size(), 3u);
    // Positive volumes become the prime volume; no purge stays no purge.
    EXPECT_EQ(volumes[0][0], 0.f);
    EXPECT_EQ(volumes[0][1], 45.f);
    EXPECT_EQ(volumes[2][1], 45.f);

    // The vendor family keeps the matrix.
    volumes = wipe_tower_volumes(config, true);
    EXPECT_EQ(volumes[1][2], 50.f);

    // Eight values read as 2 x 2; the third filament's row and column are zero.
    config.flush_volumes_matrix.values = { 0, 10, 20, 0, 1, 1, 1, 1 };
    config.purge_in_prime_tower.value  = true;
    volumes = wipe_tower_volumes(config, false);
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[0][1], 10.f);
    EXPECT_EQ(volumes[1][0], 20.f);
    EXPECT_EQ(volumes[2][2], 0.f);
    EXPECT_EQ(volumes[0][2], 0.f);
}

TEST(WipeTowerOutline, CornersBrimConeAndPlacement)
{
    PrintConfig config;
    config.prime_tower_width.value         = 35.;
    config.wipe_tower_x.values             = { 100., 50. };
    config.wipe_tower_y.values             = { 20., 60. };
    config.wipe_tower_rotation_angle.value = 0.;
    config.wipe_tower_cone_angle.value     = 0.;
    // Plate 1 takes the second position; the plate origin adds to it.
    const Points outline = wipe_tower_outline(config, Vec3d(200., 0., 0.), 1, 10., 2., 0.);
    ASSERT_EQ(outline.size(), 44u);
    EXPECT_EQ(outline[0], Point(scaled(248.), scaled(58.)));
    EXPECT_EQ(outline[2], Point(scaled(287.), scaled(72.)));
    // Without a cone the ring has the brim's radius around the centre.
    const Point centre(scaled(267.5), scaled(65.));
    EXPECT_NEAR((outline[4] - centre).to_vec2d().norm() * mm_per_unit, 2., 1e-6);

    // A plate index past the list takes the first position; a turn of 90 degrees about the origin.
    config.wipe_tower_rotation_angle.value = 90.;
    const Points turned = wipe_tower_outline(config, Vec3d::Zero(), 5, 10., 0., 0.);
    EXPECT_EQ(turned[1], Point(scaled(100.), scaled(20. + 35.)));
}
