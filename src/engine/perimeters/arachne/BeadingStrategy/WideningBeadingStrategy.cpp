#include "perimeters/arachne/BeadingStrategy/WideningBeadingStrategy.hpp"

#include <algorithm>

namespace Zintra::Arachne {

WideningBeadingStrategy::WideningBeadingStrategy(BeadingStrategyPtr parent, coord_t min_input_width, coord_t min_output_width)
    : BeadingStrategyWrapper(std::move(parent)), min_input_width(min_input_width), min_output_width(min_output_width)
{}

BeadingStrategy::Beading WideningBeadingStrategy::plan_beads(coord_t thickness, coord_t bead_count) const
{
    if (thickness >= optimal_width)
        return parent->plan_beads(thickness, bead_count);
    Beading ret;
    ret.total_thickness = thickness;
    if (thickness >= min_input_width) {
        ret.bead_widths.push_back(std::max(thickness, min_output_width));
        ret.bead_locations.push_back(thickness / 2);
    } else {
        ret.left_over = thickness;
    }
    return ret;
}

coord_t WideningBeadingStrategy::count_change_thickness(coord_t lower_bead_count) const
{
    return lower_bead_count == 0 ? min_input_width : parent->count_change_thickness(lower_bead_count);
}

coord_t WideningBeadingStrategy::ideal_count_for_thickness(coord_t thickness) const
{
    return thickness < min_input_width ? 0 : std::max<coord_t>(1, parent->ideal_count_for_thickness(thickness));
}

std::vector<coord_t> WideningBeadingStrategy::extra_change_thicknesses(coord_t lower_bead_count) const
{
    std::vector<coord_t> ret{ min_output_width };
    const std::vector<coord_t> below = parent->extra_change_thicknesses(lower_bead_count);
    ret.insert(ret.end(), below.begin(), below.end());
    return ret;
}

std::string WideningBeadingStrategy::strategy_name() const { return "Widening+" + parent->strategy_name(); }

} // namespace Zintra::Arachne
