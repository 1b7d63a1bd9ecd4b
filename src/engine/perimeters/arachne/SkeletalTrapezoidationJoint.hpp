// Per-node data of the skeletal trapezoidation graph: distance to the outline,
// the bead count wanted there and the beading finally chosen.
#pragma once

#include "perimeters/arachne/BeadingStrategy/BeadingStrategy.hpp"

#include <memory>

namespace Zintra::Arachne {

struct SkeletalTrapezoidationJoint
{
    struct BeadingPropagation
    {
        BeadingStrategy::Beading beading;
        coord_t                  distance_from_below = 0;
        coord_t                  distance_from_above = 0;
        bool                     upward_only         = false;

        explicit BeadingPropagation(const BeadingStrategy::Beading &beading) : beading(beading) {}
    };

    coord_t boundary_distance = -1; // -1 not yet known; 0 on the outline
    coord_t bead_count        = -1; // -1 not yet known
    float   transition_rest   = 0.f; // how far (0..1) inside a bead-count transition
    // Owned by the pass that chooses beadings.
    std::weak_ptr<BeadingPropagation> propagation;

    bool has_beading() const { return !propagation.expired(); }
};

} // namespace Zintra::Arachne
