#include "perimeters/arachne/BeadingStrategy/RedistributeBeadingStrategy.hpp"

#include <algorithm>

namespace Zintra::Arachne {

RedistributeBeadingStrategy::RedistributeBeadingStrategy(coord_t outer_width, double minimum_variable_line_ratio,
                                                         BeadingStrategyPtr parent)
    : BeadingStrategyWrapper(std::move(parent)), outer_width(outer_width), minimum_variable_line_ratio(minimum_variable_line_ratio)
{
    name = "RedistributeBeadingStrategy";
}

coord_t RedistributeBeadingStrategy::ideal_thickness_for_count(coord_t bead_count) const
{
    const coord_t inner = std::max<coord_t>(bead_count - 2, 0);
    return parent->ideal_thickness_for_count(inner) + (bead_count - inner) * outer_width;
}

coord_t RedistributeBeadingStrategy::count_change_thickness(coord_t lower_bead_count) const
{
    switch (lower_bead_count) {
    case 0: return coord_t(double(outer_width) * minimum_variable_line_ratio);
    case 1: return coord_t(double(outer_width) * (1. + parent->get_split_middle_threshold()));
    default: return parent->count_change_thickness(lower_bead_count - 2) + 2 * outer_width;
    }
}

coord_t RedistributeBeadingStrategy::ideal_count_for_thickness(coord_t thickness) const
{
    if (too_thin(thickness))
        return 0;
    if (thickness <= 2 * outer_width)
        return double(thickness) > double(outer_width) * (1. + parent->get_split_middle_threshold()) ? 2 : 1;
    return parent->ideal_count_for_thickness(thickness - 2 * outer_width) + 2;
}

BeadingStrategy::Beading RedistributeBeadingStrategy::plan_beads(coord_t thickness, coord_t bead_count) const
{
    Beading ret;
    ret.total_thickness = thickness;
    if (bead_count <= 0 || too_thin(thickness)) {
        ret.left_over = thickness;
        return ret;
    }
    const coord_t inner_count     = bead_count - 2;
    const coord_t inner_thickness = thickness - 2 * outer_width;
    coord_t       outer           = 0;
    if (inner_count > 0) {
        if (inner_thickness > 0) {
            ret = parent->plan_beads(inner_thickness, inner_count);
            for (coord_t &location : ret.bead_locations)
                location += outer_width;
        }
        outer = std::min(outer_width, thickness / 2);
    } else {
        outer = thickness / bead_count;
    }
    ret.bead_widths.insert(ret.bead_widths.begin(), outer);
    ret.bead_locations.insert(ret.bead_locations.begin(), outer / 2);
    if (bead_count > 1) {
        ret.bead_widths.push_back(outer);
        ret.bead_locations.push_back(thickness - outer / 2);
    }
    ret.total_thickness = thickness;
    coord_t covered     = 0;
    for (const coord_t width : ret.bead_widths)
        covered += width;
    ret.left_over = thickness - covered;
    return ret;
}

std::string RedistributeBeadingStrategy::strategy_name() const { return "RedistributeBeadingStrategy+" + parent->strategy_name(); }

} // namespace Zintra::Arachne
