// Prints a region thinner than the optimal width as one widened bead, and
// drops one thinner than the minimum input width.
#pragma once

#include "perimeters/arachne/BeadingStrategy/BeadingStrategyWrapper.hpp"

namespace Zintra::Arachne {

class WideningBeadingStrategy : public BeadingStrategyWrapper
{
public:
    WideningBeadingStrategy(BeadingStrategyPtr parent, coord_t min_input_width, coord_t min_output_width);

    Beading              plan_beads(coord_t thickness, coord_t bead_count) const override;
    coord_t              count_change_thickness(coord_t lower_bead_count) const override;
    coord_t              ideal_count_for_thickness(coord_t thickness) const override;
    std::vector<coord_t> extra_change_thicknesses(coord_t lower_bead_count) const override;
    std::string          strategy_name() const override;

private:
    coord_t min_input_width;
    coord_t min_output_width;
};

} // namespace Zintra::Arachne
