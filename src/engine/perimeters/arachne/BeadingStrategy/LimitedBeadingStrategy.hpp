// Caps the bead count and marks the inner end of the capped walls with
// zero-width beads, so that the region left inside can be filled otherwise.
#pragma once

#include "perimeters/arachne/BeadingStrategy/BeadingStrategyWrapper.hpp"

namespace Zintra::Arachne {

class LimitedBeadingStrategy : public BeadingStrategyWrapper
{
public:
    LimitedBeadingStrategy(coord_t max_bead_count, BeadingStrategyPtr parent);

    Beading     plan_beads(coord_t thickness, coord_t bead_count) const override;
    coord_t     ideal_thickness_for_count(coord_t bead_count) const override;
    coord_t     count_change_thickness(coord_t lower_bead_count) const override;
    coord_t     ideal_count_for_thickness(coord_t thickness) const override;
    std::string strategy_name() const override;

private:
    Beading plan_beyond_limit(coord_t thickness, coord_t bead_count) const;

    coord_t max_bead_count;
};

} // namespace Zintra::Arachne
