// Moves the outermost bead inwards by a fixed offset.
#pragma once

#include "perimeters/arachne/BeadingStrategy/BeadingStrategyWrapper.hpp"

namespace Zintra::Arachne {

class OuterWallInsetBeadingStrategy : public BeadingStrategyWrapper
{
public:
    OuterWallInsetBeadingStrategy(coord_t outer_wall_offset, BeadingStrategyPtr parent);

    Beading plan_beads(coord_t thickness, coord_t bead_count) const override;
    // The base rule, applied to the answers passed through from below.
    float       count_change_anchor(coord_t lower_bead_count) const override { return BeadingStrategy::count_change_anchor(lower_bead_count); }
    std::string strategy_name() const override;

private:
    coord_t outer_wall_offset;
};

} // namespace Zintra::Arachne
