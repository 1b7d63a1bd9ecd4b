// Keeps the two outermost beads at the outer-wall width and lets the strategy
// below plan the inner beads in what remains.
#pragma once

#include "perimeters/arachne/BeadingStrategy/BeadingStrategyWrapper.hpp"

namespace Zintra::Arachne {

class RedistributeBeadingStrategy : public BeadingStrategyWrapper
{
public:
    RedistributeBeadingStrategy(coord_t outer_width, double minimum_variable_line_ratio, BeadingStrategyPtr parent);

    Beading     plan_beads(coord_t thickness, coord_t bead_count) const override;
    coord_t     ideal_thickness_for_count(coord_t bead_count) const override;
    coord_t     count_change_thickness(coord_t lower_bead_count) const override;
    coord_t     ideal_count_for_thickness(coord_t thickness) const override;
    std::string strategy_name() const override;

private:
    // Below this thickness nothing is printed.
    bool too_thin(coord_t thickness) const { return double(outer_width) * minimum_variable_line_ratio > double(thickness); }

    coord_t outer_width;
    double  minimum_variable_line_ratio;
};

} // namespace Zintra::Arachne
