#include "perimeters/arachne/BeadingStrategy/BeadingStrategy.hpp"

namespace Zintra::Arachne {

BeadingStrategy::BeadingStrategy(coord_t optimal_width, double split_middle_threshold, double add_middle_threshold,
                                 coord_t default_transition_length, float transitioning_angle)
    : optimal_width(optimal_width)
    , split_middle_threshold(split_middle_threshold)
    , add_middle_threshold(add_middle_threshold)
    , default_transition_length(default_transition_length)
    , transitioning_angle(transitioning_angle)
{}

BeadingStrategy::BeadingStrategy(const BeadingStrategy &parent, int)
    : name(parent.name)
    , optimal_width(parent.optimal_width)
    , split_middle_threshold(parent.split_middle_threshold)
    , add_middle_threshold(parent.add_middle_threshold)
    , default_transition_length(parent.default_transition_length)
    , transitioning_angle(parent.transitioning_angle)
{}

coord_t BeadingStrategy::ideal_thickness_for_count(coord_t bead_count) const { return bead_count * optimal_width; }

coord_t BeadingStrategy::count_change_thickness(coord_t lower_bead_count) const
{
    const coord_t a = ideal_thickness_for_count(lower_bead_count);
    const coord_t b = ideal_thickness_for_count(lower_bead_count + 1);
    const double  r = lower_bead_count % 2 == 1 ? split_middle_threshold : add_middle_threshold;
    return coord_t(double(b - a) * r + double(a));
}

coord_t BeadingStrategy::count_change_length(coord_t lower_bead_count) const
{
    // A change from nothing to one bead happens almost at once.
    return lower_bead_count == 0 ? 10000 : default_transition_length;
}

float BeadingStrategy::count_change_anchor(coord_t lower_bead_count) const
{
    const coord_t a = ideal_thickness_for_count(lower_bead_count);
    const coord_t b = ideal_thickness_for_count(lower_bead_count + 1);
    const coord_t t = count_change_thickness(lower_bead_count);
    return float(1.0 - double(float(t - a) / float(b - a)));
}

std::vector<coord_t> BeadingStrategy::extra_change_thicknesses(coord_t) const { return {}; }

std::string BeadingStrategy::strategy_name() const { return name; }

} // namespace Zintra::Arachne
