// The least depth of a wipe tower by its height: tall towers need a wider
// footprint to stand.
#pragma once

#include <map>

namespace Zintra {

// Tower height (mm) -> least tower depth (mm).
extern const std::map<float, float> wipe_tower_min_depths;

// The least depth at the given height: the first row's depth at or below its
// height (and for a height that is not a number), the last row's at or above
// its height, linear between two rows.
float wipe_tower_min_depth(float height);

} // namespace Zintra
