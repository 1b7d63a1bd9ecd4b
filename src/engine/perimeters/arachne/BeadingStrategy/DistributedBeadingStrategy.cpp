#include "perimeters/arachne/BeadingStrategy/DistributedBeadingStrategy.hpp"

#include <algorithm>

namespace Zintra::Arachne {

DistributedBeadingStrategy::DistributedBeadingStrategy(coord_t optimal_width, coord_t default_transition_length,
                                                       float transitioning_angle, double split_middle_threshold,
                                                       double add_middle_threshold, int distribution_radius)
    : BeadingStrategy(optimal_width, split_middle_threshold, add_middle_threshold, default_transition_length, transitioning_angle)
    , one_over_radius_squared(distribution_radius >= 2 ? float(1. / (distribution_radius - 1) / (distribution_radius - 1)) : 1.f)
{
    name = "DistributedBeadingStrategy";
}

BeadingStrategy::Beading DistributedBeadingStrategy::plan_beads(coord_t thickness, coord_t bead_count) const
{
    Beading ret;
    ret.total_thickness = thickness;
    if (bead_count <= 0) {
        ret.left_over = thickness;
        return ret;
    }
    if (bead_count == 1) {
        ret.bead_widths.push_back(thickness);
        ret.bead_locations.push_back(thickness / 2);
        return ret;
    }
    if (bead_count == 2) {
        const coord_t half = thickness / 2;
        ret.bead_widths    = { half, half };
        ret.bead_locations = { half / 2, thickness - half / 2 };
        return ret;
    }
    const coord_t surplus = thickness - bead_count * optimal_width;
    const float   centre  = float(bead_count - 1) * 0.5f;
    std::vector<float> weights(static_cast<size_t>(bead_count), 0.f);
    float weight_sum = 0.f;
    for (coord_t i = 0; i < bead_count; ++i) {
        const float d = float(i) - centre;
        weights[size_t(i)] = std::max(0.f, 1.f - d * one_over_radius_squared * d);
        weight_sum += weights[size_t(i)];
    }
    coord_t placed = 0;
    for (coord_t i = 0; i < bead_count; ++i) {
        // The last bead takes all rounding so that the widths add up exactly.
        const coord_t width = i == bead_count - 1 ? thickness - placed
                                                  : optimal_width + coord_t(float(surplus) * (weights[size_t(i)] / weight_sum));
        const coord_t location = i == 0 ? width / 2 : ret.bead_locations.back() + (ret.bead_widths.back() + width) / 2;
        ret.bead_widths.push_back(width);
        ret.bead_locations.push_back(location);
        placed += width;
    }
    return ret;
}

coord_t DistributedBeadingStrategy::ideal_count_for_thickness(coord_t thickness) const
{
    if (optimal_width <= 0)
        return 0;
    const coord_t count     = thickness / optimal_width;
    const coord_t remainder = thickness - count * optimal_width;
    const coord_t threshold = coord_t(double(optimal_width) * (count % 2 == 1 ? split_middle_threshold : add_middle_threshold));
    return remainder >= threshold ? count + 1 : count;
}

} // namespace Zintra::Arachne
