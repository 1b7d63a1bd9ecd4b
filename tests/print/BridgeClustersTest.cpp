#include "print/ExpansionZones.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace Zintra;

namespace {

ExPolygon rectangle(double x0, double y0, double x1, double y1)
{
    return ExPolygon(Polygon({ Point(scaled(x0), scaled(y0)), Point(scaled(x1), scaled(y0)), Point(scaled(x1), scaled(y1)),
                               Point(scaled(x0), scaled(y1)) }));
}

GrownAreaEx piece(double x0, double x1, uint32_t source, uint32_t boundary)
{
    return { rectangle(x0, 0., x1, 10.), source, boundary };
}

} // namespace

TEST(BridgeClusters, OverlappingGrowthInOneAreaJoinsClusters)
{
    // Bridges 0 and 2 grow into area 0 and overlap there; bridge 1 grows into
    // area 1 beside bridge 2's growth without overlapping it, so it stays alone.
    ExPolygons bridges{ rectangle(0., 0., 5., 10.), rectangle(20., 0., 25., 10.), rectangle(10., 0., 15., 10.) };
    const std::vector<GrownAreaEx> pieces{ piece(5., 8., 0, 0), piece(7., 10., 2, 0), piece(15., 20., 2, 1), piece(40., 45., 1, 1) };
    std::vector<BridgeCluster> clusters = make_bridge_clusters(bridges, pieces);
    ASSERT_EQ(clusters.size(), 3u);
    EXPECT_TRUE(bridges.empty());
    EXPECT_EQ(cluster_root(clusters, 0), 0u);
    EXPECT_EQ(cluster_root(clusters, 2), 0u);
    EXPECT_EQ(cluster_root(clusters, 1), 1u);

    // The joined cluster carries the direction of its smallest member.
    clusters[0].bridge_angle = 1.;
    clusters[0].angle_set    = true;
    clusters[1].bridge_angle = 2.;
    clusters[1].angle_set    = true;
    clusters[2].bridge_angle = 3.;
    clusters[2].angle_set    = true;
    const Surfaces merged = merge_bridge_clusters(clusters, pieces, 0.f);
    ASSERT_EQ(merged.size(), 3u);
    for (const Surface &surface : merged) {
        EXPECT_EQ(surface.surface_type, SurfaceType::bottom_bridge);
        EXPECT_NE(surface.bridge_angle, 3.);
    }
}

TEST(BridgeClusters, DirectionsNeedAZone)
{
    ExPolygons                 bridges{ rectangle(0., 0., 5., 10.) };
    std::vector<BridgeCluster> clusters = make_bridge_clusters(bridges, {});
    EXPECT_THROW(find_bridge_directions({}, clusters, {}), std::runtime_error);
}

TEST(BridgeClusters, UnanchoredBridgeStillGetsADirection)
{
    // No zone touches the bridge: its whole outline is free, and it still gets a direction.
    SurfaceCollection surfaces;
    surfaces.append_expolygons({ rectangle(0., 0., 20., 2.) }, SurfaceType::bottom_bridge);
    ExpansionZones zones(1);
    zones[0].expolygons = { rectangle(50., 50., 60., 60.) };
    zones[0].parameters = GrowthParameters::make(1000000.f, 100000.f, 5);
    const Surfaces out = grow_bridges_with_directions(surfaces, zones, 1000.f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(zones[0].expanded_into);
    EXPECT_TRUE(std::isfinite(out[0].bridge_angle));
    EXPECT_GE(out[0].bridge_angle, 0.);
}
