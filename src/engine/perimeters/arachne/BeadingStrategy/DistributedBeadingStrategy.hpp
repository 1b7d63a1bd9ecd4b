// The basic strategy: beads of the optimal width, with the surplus or shortage
// of thickness spread over the middle beads by a bell-shaped weight.
#pragma once

#include "perimeters/arachne/BeadingStrategy/BeadingStrategy.hpp"

namespace Zintra::Arachne {

class DistributedBeadingStrategy : public BeadingStrategy
{
public:
    DistributedBeadingStrategy(coord_t optimal_width, coord_t default_transition_length, float transitioning_angle,
                               double split_middle_threshold, double add_middle_threshold, int distribution_radius);

    Beading plan_beads(coord_t thickness, coord_t bead_count) const override;
    coord_t ideal_count_for_thickness(coord_t thickness) const override;

private:
    float one_over_radius_squared;
};

} // namespace Zintra::Arachne
