// Growth of a layer region's external surfaces (tops, bottoms, bridges) into
// the internal areas around them, and the bridge clusters that share one
// bridging direction.
#pragma once

#include "algorithm/RegionGrowth.hpp"
#include "print/Surface.hpp"
#include "print/SurfaceCollection.hpp"

#include <vector>

namespace Zintra {

// An internal area that external surfaces may grow into.
struct ExpansionZone
{
    ExPolygons       expolygons;
    GrowthParameters parameters;
    // Some surface grew into the zone in the last growth.
    bool expanded_into = false;
};

using ExpansionZones = std::vector<ExpansionZone>;

// Grows the surfaces of the type into the zones, closes the result by radius
// and cuts it out of the zones grown into. The surfaces of the type stay in
// the list without their holes: the caller rebuilds it. bridge_angle is -1 for none.
Surfaces grow_surfaces_of_type(SurfaceCollection &surfaces, SurfaceType type, ExpansionZones &zones, float closing_radius,
                               double bridge_angle);
// The bottom bridges grown and clustered, each cluster with the direction
// found for its first member.
Surfaces grow_bridges_with_directions(SurfaceCollection &surfaces, ExpansionZones &zones, float closing_radius);

// One bottom bridge; clusters join through union-find.
struct BridgeCluster
{
    ExPolygon expolygon;
    uint32_t  parent = 0;
    // Index of the first grown piece of this bridge in the sorted pieces; the list's size for none.
    size_t    first_growth = 0;
    double    bridge_angle = 0.;
    bool      angle_set    = false;
};

// The smallest index of the cluster.
uint32_t cluster_root(const std::vector<BridgeCluster> &clusters, uint32_t index);
bool seed_order_less(const GrowthSeed &a, const GrowthSeed &b);
bool seed_order_less(const GrownAreaEx &a, const GrownAreaEx &b);

// Seeds and pieces of every zone, boundary indices counted over all zones.
std::pair<std::vector<GrowthSeed>, std::vector<GrownAreaEx>> collect_bridge_growth(const ExPolygons &bridges, ExpansionZones &zones);
// Bridges whose pieces overlap inside one zone area join; the bridges are moved in.
std::vector<BridgeCluster> make_bridge_clusters(ExPolygons &bridges, const std::vector<GrownAreaEx> &pieces);
// Throws std::runtime_error without zones.
void find_bridge_directions(const std::vector<GrowthSeed> &seeds, std::vector<BridgeCluster> &clusters, const ExpansionZones &zones);
Surfaces merge_bridge_clusters(std::vector<BridgeCluster> &clusters, const std::vector<GrownAreaEx> &pieces, float closing_radius);

} // namespace Zintra
