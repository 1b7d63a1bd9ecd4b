// The extrusions of one print height grouped for writing: per extruder, per
// object layer pair, per island and per region, with the per-copy choice of
// what an extruder prints when some extrusions purge another extruder.
#pragma once

#include "gcode/IslandRegionExtrusions.hpp"
#include "print/ExtrusionRole.hpp"

#include <map>
#include <vector>

namespace Zintra {

class ExtrusionEntityCollection;

struct IslandWork
{
    // Indexed by print region id.
    std::vector<IslandRegionExtrusions> regions;
    // The regions of one copy when overrides exist; reused between copies.
    std::vector<IslandRegionExtrusions> copy_cache;
};

struct ExtruderObjectEntry
{
    // Support printed with this extruder, or null.
    const ExtrusionEntityCollection *support      = nullptr;
    ExtrusionRole                    support_role = ExtrusionRole::None;
    // One per island of the object layer, then one for extrusions in no island.
    std::vector<IslandWork> islands;
};

// Extruder id to one entry per layer pair of the height.
using ExtruderEntries = std::map<unsigned int, std::vector<ExtruderObjectEntry>>;

} // namespace Zintra
