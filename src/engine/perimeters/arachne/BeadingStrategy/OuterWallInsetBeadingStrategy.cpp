#include "perimeters/arachne/BeadingStrategy/OuterWallInsetBeadingStrategy.hpp"

#include <algorithm>

namespace Zintra::Arachne {

OuterWallInsetBeadingStrategy::OuterWallInsetBeadingStrategy(coord_t outer_wall_offset, BeadingStrategyPtr parent)
    : BeadingStrategyWrapper(std::move(parent)), outer_wall_offset(outer_wall_offset)
{
    name = "OuterWallOfsetBeadingStrategy";
}

BeadingStrategy::Beading OuterWallInsetBeadingStrategy::plan_beads(coord_t thickness, coord_t bead_count) const
{
    Beading ret = parent->plan_beads(thickness, bead_count);
    // A single bead has no outer wall to move.
    if (std::count_if(ret.bead_widths.begin(), ret.bead_widths.end(), [](coord_t w) { return w > 0; }) >= 2)
        ret.bead_locations[0] = std::min(ret.bead_locations[0] + outer_wall_offset, thickness / 2);
    return ret;
}

std::string OuterWallInsetBeadingStrategy::strategy_name() const { return "OuterWallOfsetBeadingStrategy+" + parent->strategy_name(); }

} // namespace Zintra::Arachne
