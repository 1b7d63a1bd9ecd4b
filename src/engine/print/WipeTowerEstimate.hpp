// What the print knows of its wipe tower before the tower is planned: an
// estimate of its depth from the purge volumes, and its brim.
#pragma once

#include <vector>

namespace Zintra {

class PrintConfig;

struct WipeTowerData
{
    // Millimetres along y.
    float depth      = 0.f;
    float brim_width = 0.f;
};

// The purge volumes between filaments, one row per filament: the flush
// matrix times its multiplier, at least each target's minimal purge; zero
// volumes when the purge does not go into the tower.
std::vector<std::vector<float>> purge_volume_matrix(const PrintConfig &config);

} // namespace Zintra
