// The print's wipe tower: the planned tool-change blocks with the tower's
// size, and before planning an estimate of its depth from the purge volumes.
#pragma once

#include "gcode/ToolChangeResult.hpp"
#include "geometry/Point.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace Zintra {

class PrintConfig;
class ToolOrdering;

struct WipeTowerData
{
    const ToolOrdering *tool_ordering = nullptr;
    // Priming of every extruder (second generator only).
    std::unique_ptr<std::vector<WipeTower::ToolChangeResult>> priming;
    // One list per tower layer.
    std::vector<std::vector<WipeTower::ToolChangeResult>> tool_changes;
    std::unique_ptr<WipeTower::ToolChangeResult>          final_purge;
    std::vector<float>                                    used_filament;
    int32_t number_of_toolchanges = -1;
    // Millimetres along y.
    float depth = 0.f;
    // (z, depth) of the tower at each height (second generator only).
    std::vector<std::pair<float, float>> z_and_depth_pairs;
    float brim_width = 0.f;
    float height     = 0.f;

    // Drops the planned blocks; the ordering, height and depth pairs stay.
    void clear();
};

// The purge volumes between filaments, one row per filament: the flush
// matrix times its multiplier, at least each target's minimal purge; zero
// volumes when the purge does not go into the tower.
std::vector<std::vector<float>> purge_volume_matrix(const PrintConfig &config);

// The purge volumes the tower generators plan with: the flush matrix read as
// n x n, padded with zeros to every filament; outside the vendor family and
// without purging into the tower every positive volume is the prime volume.
std::vector<std::vector<float>> wipe_tower_volumes(const PrintConfig &config, bool uvl_printer);

// The tower's first-layer rectangle with its brim (4 corners), then 40 points
// of its cone's footprint, turned and placed on the plate; scaled units.
Points wipe_tower_outline(const PrintConfig &config, const Vec3d &plate_origin, int plate_index, double depth, double brim_width,
                          double height);

} // namespace Zintra
