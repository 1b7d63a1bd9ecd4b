// The family of beading strategies: how many variable-width beads fill a given
// thickness, how wide each is and where it runs, and where the count changes.
// Wrapper strategies own the strategy below them and adjust some answers.
#pragma once

#include "geometry/Point.hpp"

#include <memory>
#include <string>
#include <vector>

namespace Zintra::Arachne {

class BeadingStrategy
{
public:
    struct Beading
    {
        coord_t              total_thickness = 0;
        std::vector<coord_t> bead_widths;
        std::vector<coord_t> bead_locations; // centre lines, measured from the first side
        coord_t              left_over = 0;
    };

    BeadingStrategy(coord_t optimal_width, double split_middle_threshold, double add_middle_threshold,
                    coord_t default_transition_length, float transitioning_angle);
    virtual ~BeadingStrategy() = default;
    BeadingStrategy(const BeadingStrategy &)            = delete;
    BeadingStrategy &operator=(const BeadingStrategy &) = delete;

    virtual Beading              plan_beads(coord_t thickness, coord_t bead_count) const = 0;
    virtual coord_t              ideal_thickness_for_count(coord_t bead_count) const;
    // Thickness at which the optimal count changes from lower_bead_count to one more.
    virtual coord_t              count_change_thickness(coord_t lower_bead_count) const;
    virtual coord_t              ideal_count_for_thickness(coord_t thickness) const = 0;
    virtual coord_t              count_change_length(coord_t lower_bead_count) const;
    // Share of the change length that lies below the change thickness.
    virtual float                count_change_anchor(coord_t lower_bead_count) const;
    virtual std::vector<coord_t> extra_change_thicknesses(coord_t lower_bead_count) const;
    virtual std::string          strategy_name() const;

    double get_transitioning_angle() const { return transitioning_angle; }
    double get_split_middle_threshold() const { return split_middle_threshold; }

protected:
    // A wrapper starts from a copy of its parent's settings, name included.
    explicit BeadingStrategy(const BeadingStrategy &parent, int);

    std::string name = "Unknown";
    coord_t     optimal_width;
    double      split_middle_threshold;
    double      add_middle_threshold;
    coord_t     default_transition_length;
    double      transitioning_angle;
};

using BeadingStrategyPtr = std::unique_ptr<BeadingStrategy>;

} // namespace Zintra::Arachne
