// Per-edge data of the skeletal trapezoidation graph: what kind of edge it is,
// whether it runs along the middle of the region, and the bead-count
// transitions and wall junctions placed on it while walls are planned.
#pragma once

#include "geometry/Point.hpp"
#include "perimeters/arachne/ExtrusionLine.hpp"

#include <cstdint>
#include <list>
#include <memory>

namespace Zintra::Arachne {

struct SkeletalTrapezoidationEdge
{
    enum class EdgeType : uint32_t {
        Skeleton      = 0, // from the Voronoi diagram
        OutlineRib    = 1, // to the outline, added while building
        TransitionRib = 2, // to the outline, added where an edge is split later
    };

    struct TransitionMiddle
    {
        coord_t position;    // from the edge's from-node
        int32_t lower_count; // the smaller of the two bead counts
        coord_t radius;      // boundary distance at the middle
    };

    struct TransitionEnd
    {
        coord_t position; // from the edge's from-node
        int32_t lower_count;
        bool    at_lower_end;
    };

    using TransitionMiddles = std::list<TransitionMiddle>;
    using TransitionEnds    = std::list<TransitionEnd>;

    EdgeType type          = EdgeType::Skeleton;
    int32_t  central_state = -1; // -1 undecided, 0 not central, 1 central

    // The lists are owned by the planning pass that makes them; the graph only
    // looks at them while that pass runs.
    std::weak_ptr<TransitionMiddles>  transition_mids;
    std::weak_ptr<TransitionEnds>     transition_ends;
    std::weak_ptr<ExtrusionJunctions> junctions; // from high radius to low

    bool is_central() const { return central_state == 1; }
    bool central_decided() const { return central_state != -1; }
    void set_central(bool central) { central_state = central ? 1 : 0; }

    bool has_transition_mids(bool accept_empty = false) const { return has_live(transition_mids, accept_empty); }
    bool has_transition_ends(bool accept_empty = false) const { return has_live(transition_ends, accept_empty); }

private:
    template<typename List> static bool has_live(const std::weak_ptr<List> &ref, bool accept_empty)
    {
        const std::shared_ptr<List> list = ref.lock();
        return list && (accept_empty || !list->empty());
    }
};

} // namespace Zintra::Arachne
