// Spreading each bead-count change over its transition length: the ends of
// every change are found along the central edges and the edges are split
// there, and central edges get extra splits where the strategy asks for them.
#include "perimeters/arachne/SkeletalTrapezoidation.hpp"

#include "perimeters/arachne/WalkGuard.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra::Arachne {

namespace {

// A transition end this close to a node with its count needs no new node.
constexpr coord_t end_snap_distance = 20'000;

int central_edges_in_fan_after(const SkeletalTrapezoidationGraph::Edge &edge)
{
    int count = 0;
    edge.for_each_in_fan_after([&count](const SkeletalTrapezoidationGraph::Edge *outgoing) {
        count += outgoing->is_central() ? 1 : 0;
        return true;
    });
    return count;
}

} // namespace

void SkeletalTrapezoidation::place_transition_ends(std::vector<std::shared_ptr<TransitionEnds>> &lists)
{
    for (Edge &edge : m_graph.edges) {
        const std::shared_ptr<TransitionMiddles> middles = edge.data.transition_mids.lock();
        if (!middles || middles->empty())
            continue;
        const coord_t edge_length = edge.length();
        for (const TransitionMiddle &middle : *middles) {
            const coord_t length = m_strategy.count_change_length(middle.lower_count);
            const float   anchor = m_strategy.count_change_anchor(middle.lower_count);
            const coord_t lower_half = coord_t(float(length) * anchor);
            if (edge.twin != nullptr) {
                WalkGuard guard;
                const coord_t start = edge_length - middle.position;
                place_transition_end(edge.twin, start, start + lower_half, lower_half, anchor, 0.f, middle.lower_count, lists, guard);
            }
            const coord_t upper_half = coord_t((1.0 - double(anchor)) * double(length));
            WalkGuard guard;
            place_transition_end(&edge, middle.position, middle.position + upper_half, upper_half, anchor, 1.f,
                                 middle.lower_count, lists, guard);
        }
    }
}

bool SkeletalTrapezoidation::place_transition_end(Edge *edge, coord_t start_pos, coord_t end_pos, coord_t half_length,
                                                  float start_rest, float end_rest, int32_t lower_count,
                                                  std::vector<std::shared_ptr<TransitionEnds>> &lists, WalkGuard &guard)
{
    const WalkStep step(guard, edge);
    if (!step)
        return false;
    const coord_t length = edge->length();
    if (start_pos > length)
        BOOST_LOG_TRIVIAL(warning) << "Start position of edge is beyond edge range.";
    const bool going_up = start_rest < end_rest;
    if (!edge->is_central()) {
        BOOST_LOG_TRIVIAL(warning) << "This function shouldn't generate ends in or beyond non-central regions.";
        return false;
    }

    if (end_pos > length) {
        // The rest the transition has reached at the to-node; a zero-length
        // stretch has already reached its end.
        const float rest = start_pos == end_pos
            ? end_rest
            : float(double(end_rest) - double(start_rest - end_rest) * double(end_pos - length) / double(start_pos - end_pos));
        const int  central_count = central_edges_in_fan_after(*edge);
        bool       all_down = true, recursed = false;
        edge->for_each_in_fan_after([&](Edge *outgoing) {
            if (!outgoing->is_central() || guard.entered(outgoing))
                return true;
            if (central_count > 1 && going_up) {
                WalkGuard down_guard;
                if (leads_downward(outgoing, 0, end_pos - length + half_length, lower_count, down_guard))
                    return true;
            }
            all_down &= place_transition_end(outgoing, 0, end_pos - length, half_length, rest, end_rest, lower_count, lists, guard);
            recursed = true;
            return true;
        });
        if (!going_up || (recursed && !all_down)) {
            edge->to->data.transition_rest = rest;
            edge->to->data.bead_count      = lower_count;
        }
        return all_down;
    }

    const bool at_lower_end = end_rest == 0.f;
    Edge      *upward       = m_rise.points_up(*edge) || edge->twin == nullptr ? edge : edge->twin;
    const coord_t position  = upward == edge ? end_pos : length - end_pos;
    std::shared_ptr<TransitionEnds> list = upward->data.transition_ends.lock();
    if (!list || list->empty()) {
        list = std::make_shared<TransitionEnds>();
        lists.push_back(list);
        upward->data.transition_ends = list;
    }
    const TransitionEnd end{ position, lower_count, at_lower_end };
    if (list->empty() || position < list->front().position)
        list->push_front(end);
    else
        list->push_back(end);
    return false;
}

bool SkeletalTrapezoidation::leads_downward(Edge *outgoing, coord_t travelled, coord_t max_distance, int32_t lower_count,
                                            WalkGuard &guard)
{
    const WalkStep step(guard, outgoing);
    if (!step)
        return false;
    const Node *to = outgoing->to;
    if (to->data.boundary_distance == 0)
        return true;
    const bool going_up = to->data.boundary_distance >= outgoing->from->data.boundary_distance;
    const Edge *upward  = going_up ? outgoing : outgoing->twin;
    const bool has_mids = upward != nullptr && upward->data.has_transition_mids();
    if (to->data.bead_count > lower_count + 1) {
        if (!has_mids)
            BOOST_LOG_TRIVIAL(warning) << "If the bead count is going down there has to be a transition mid!";
        return false;
    }
    const coord_t length = outgoing->length();
    if (has_mids) {
        const std::shared_ptr<TransitionMiddles> middles = upward->data.transition_mids.lock();
        const TransitionMiddle &middle = going_up ? middles->front() : middles->back();
        if (middle.lower_count == lower_count && travelled + (going_up ? middle.position : length - middle.position) < max_distance)
            return true;
    }
    if (travelled + length > max_distance)
        return false;
    if (to->data.bead_count < lower_count || (to->data.bead_count == lower_count && to->data.transition_rest <= 0.f))
        return true;
    bool any = false, all = true;
    outgoing->for_each_in_fan_after([&](Edge *next) {
        if (next->is_central()) {
            any = true;
            all &= leads_downward(next, travelled + length, max_distance, lower_count, guard);
        }
        return true;
    });
    return any && all;
}

void SkeletalTrapezoidation::insert_transition_ends(std::vector<std::shared_ptr<TransitionEnds>> &lists)
{
    for (Edge &edge : m_graph.edges) {
        if (edge.twin == nullptr || !edge.twin->data.has_transition_ends())
            continue;
        const std::shared_ptr<TransitionEnds> twin_ends = edge.twin->data.transition_ends.lock();
        std::shared_ptr<TransitionEnds>       own       = edge.data.transition_ends.lock();
        if (!edge.data.has_transition_ends()) {
            own = std::make_shared<TransitionEnds>();
            lists.push_back(own);
            edge.data.transition_ends = own;
        }
        const coord_t length = edge.length();
        for (const TransitionEnd &end : *twin_ends)
            own->push_back({ length - end.position, end.lower_count, end.at_lower_end });
        twin_ends->clear();
    }
    // Splitting appends edges; they carry no ends but are walked too.
    for (Edge &edge : m_graph.edges) {
        const std::shared_ptr<TransitionEnds> ends = edge.data.transition_ends.lock();
        if (!ends || ends->empty())
            continue;
        ends->sort([](const TransitionEnd &a, const TransitionEnd &b) { return a.position < b.position; });
        const Point   a = edge.from->p, ab = edge.to->p - a;
        const coord_t length = vector_length(ab);
        Node         *from = edge.from, *to = edge.to;
        Edge         *last = &edge;
        for (const TransitionEnd &end : *ends) {
            const coord_t count = end.at_lower_end ? end.lower_count : end.lower_count + 1;
            last = split_at_position(last, from, to, a, ab, length, end.position, count);
        }
    }
}

void SkeletalTrapezoidation::add_extra_ribs()
{
    for (Edge &edge : m_graph.edges) {
        const coord_t from_r = edge.from->data.boundary_distance, to_r = edge.to->data.boundary_distance;
        if (!edge.is_central() || within_distance(edge.from->p, edge.to->p, m_discretization_step) || from_r >= to_r)
            continue;
        const std::vector<coord_t> thicknesses = m_strategy.extra_change_thicknesses(edge.from->data.bead_count);
        if (thicknesses.empty())
            continue;
        const Point   a = edge.from->p, ab = edge.to->p - a;
        const coord_t length = vector_length(ab);
        const coord_t count  = std::min(edge.from->data.bead_count, edge.to->data.bead_count);
        Node         *from = edge.from, *to = edge.to;
        Edge         *last = &edge;
        for (const coord_t thickness : thicknesses) {
            const coord_t half = thickness / 2;
            if (half <= from_r)
                continue;
            if (half >= to_r)
                break;
            const coord_t position = coord_t(__int128(length) * (half - from_r) / (to_r - from_r));
            last = split_at_position(last, from, to, a, ab, length, position, count);
        }
    }
}

SkeletalTrapezoidation::Edge *SkeletalTrapezoidation::split_at_position(Edge *last, Node *from, Node *to, const Point &a,
                                                                        const Point &ab, coord_t length, coord_t position,
                                                                        coord_t bead_count)
{
    Node *near = position < length / 2 ? from : to;
    if ((position < end_snap_distance || position > length - end_snap_distance) && near->data.bead_count == bead_count) {
        near->data.transition_rest = 0.f;
        return last;
    }
    const Point split = length == 0 ? a + Point(position, 0) : offset_by_fraction(a, ab, position, length);
    return m_graph.split_edge_at(last, split, bead_count);
}

} // namespace Zintra::Arachne
