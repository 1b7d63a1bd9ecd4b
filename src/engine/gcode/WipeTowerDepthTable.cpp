#include "gcode/WipeTowerDepthTable.hpp"

#include <iterator>

namespace Zintra {

const std::map<float, float> wipe_tower_min_depths = {{100.f, 20.f}, {250.f, 40.f}};

float wipe_tower_min_depth(float height)
{
    const auto first = wipe_tower_min_depths.begin();
    const auto last  = std::prev(wipe_tower_min_depths.end());
    if (!(height > first->first))
        return first->second;
    if (height >= last->first)
        return last->second;
    // The first row above the height; the one before it is at or below.
    const auto upper = wipe_tower_min_depths.upper_bound(height);
    const auto lower = std::prev(upper);
    return lower->second + (height - lower->first) / (upper->first - lower->first) * (upper->second - lower->second);
}

} // namespace Zintra
