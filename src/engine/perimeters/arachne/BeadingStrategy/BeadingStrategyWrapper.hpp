// Base of the wrapper strategies: owns the strategy below it and passes every
// question it does not answer itself down to it unchanged.
#pragma once

#include "perimeters/arachne/BeadingStrategy/BeadingStrategy.hpp"

namespace Zintra::Arachne {

class BeadingStrategyWrapper : public BeadingStrategy
{
public:
    coord_t ideal_thickness_for_count(coord_t bead_count) const override { return parent->ideal_thickness_for_count(bead_count); }
    coord_t count_change_thickness(coord_t lower_bead_count) const override { return parent->count_change_thickness(lower_bead_count); }
    coord_t ideal_count_for_thickness(coord_t thickness) const override { return parent->ideal_count_for_thickness(thickness); }
    coord_t count_change_length(coord_t lower_bead_count) const override { return parent->count_change_length(lower_bead_count); }
    float   count_change_anchor(coord_t lower_bead_count) const override { return parent->count_change_anchor(lower_bead_count); }

protected:
    explicit BeadingStrategyWrapper(BeadingStrategyPtr parent_strategy)
        : BeadingStrategy(*parent_strategy, 0), parent(std::move(parent_strategy)) {}

    BeadingStrategyPtr parent;
};

} // namespace Zintra::Arachne
