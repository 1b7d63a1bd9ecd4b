// Planning passes over the graph: which edges run along the middle of the
// region, how many beads each central node wants, where along the central
// edges the count changes, and which of those changes cancel out.
#include "perimeters/arachne/SkeletalTrapezoidation.hpp"

#include "perimeters/arachne/WalkGuard.hpp"

#include <boost/log/trivial.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Zintra::Arachne {

namespace {

// Non-central stretches shorter than this are absorbed into the centre.
constexpr coord_t absorb_distance = 400'000;
// Edges shorter than this count as a point when absorbing.
constexpr coord_t absorb_point_length = 10'000;

bool ends_central_region(const SkeletalTrapezoidationGraph::Edge &edge)
{
    if (!edge.is_central())
        return false;
    bool central_after = false;
    edge.for_each_in_fan_after([&central_after](const SkeletalTrapezoidationGraph::Edge *outgoing) {
        central_after = outgoing->is_central();
        return !central_after;
    });
    return !central_after;
}

} // namespace

void SkeletalTrapezoidation::mark_central_edges()
{
    const coord_t threshold = m_strategy.count_change_thickness(0) / 2;
    const float   cap       = float(std::sin(m_transitioning_angle * 0.5));
    for (Edge &edge : m_graph.edges) {
        if (edge.twin == nullptr) {
            BOOST_LOG_TRIVIAL(warning) << "Encountered a Voronoi edge without twin!";
            continue;
        }
        if (edge.twin->data.central_decided()) {
            edge.data.central_state = edge.twin->data.central_state;
        } else if (edge.data.type == SkeletalTrapezoidationEdge::EdgeType::OutlineRib) {
            edge.data.set_central(false);
        } else {
            const coord_t from_r = edge.from->data.boundary_distance, to_r = edge.to->data.boundary_distance;
            if (std::max(from_r, to_r) < threshold)
                edge.data.set_central(false);
            else
                edge.data.set_central(float(std::abs(to_r - from_r)) < float(edge.length()) * cap);
        }
    }
}

void SkeletalTrapezoidation::unmark_outline_edges()
{
    for (Edge &edge : m_graph.edges) {
        if (edge.prev != nullptr)
            continue;
        edge.data.set_central(false);
        if (edge.twin != nullptr)
            edge.twin->data.set_central(false);
    }
}

void SkeletalTrapezoidation::assign_bead_counts()
{
    for (Edge &edge : m_graph.edges)
        if (edge.is_central())
            edge.to->data.bead_count = m_strategy.ideal_count_for_thickness(2 * edge.to->data.boundary_distance);
    for (Node &node : m_graph.nodes) {
        if (!m_rise.is_local_peak(node))
            continue;
        if (node.data.boundary_distance < 0) {
            BOOST_LOG_TRIVIAL(warning) << "Distance to boundary not yet computed for local maximum!";
            coord_t smallest = std::numeric_limits<coord_t>::max();
            node.for_each_outgoing([&smallest](const Edge *edge) {
                smallest = std::min(smallest, edge->length() + edge->to->data.boundary_distance);
                return true;
            });
            node.data.boundary_distance = smallest;
        }
        node.data.bead_count = m_strategy.ideal_count_for_thickness(2 * node.data.boundary_distance);
    }
}

void SkeletalTrapezoidation::absorb_short_noncentral_regions()
{
    for (Edge &edge : m_graph.edges) {
        if (!ends_central_region(edge))
            continue;
        if (edge.to->data.bead_count < 0 && edge.to->data.boundary_distance != 0)
            BOOST_LOG_TRIVIAL(warning) << "Encountered an uninitialized bead at the boundary!";
        WalkGuard guard;
        absorb_step(&edge, edge.to->data.bead_count, 0, absorb_distance, guard);
    }
}

bool SkeletalTrapezoidation::absorb_step(Edge *edge, coord_t bead_count, coord_t travelled, coord_t max_distance, WalkGuard &guard)
{
    const WalkStep step(guard, edge);
    if (!step)
        return false;
    const coord_t r    = edge->to->data.boundary_distance;
    Edge         *upward = nullptr;
    edge->for_each_in_fan_after([&](Edge *outgoing) {
        if (outgoing->to->data.boundary_distance >= r || within_distance(outgoing->from->p, outgoing->to->p, absorb_point_length))
            upward = outgoing;
        return upward == nullptr;
    });
    if (upward == nullptr)
        return false;
    const coord_t length   = upward->length();
    const coord_t count_up = upward->to->data.bead_count;
    bool          absorb   = false;
    if (count_up == bead_count)
        absorb = true;
    else if (count_up < 0)
        absorb = absorb_step(upward, bead_count, travelled + length, max_distance, guard);
    else
        absorb = travelled + length < max_distance && std::abs(count_up - bead_count) == 1;
    if (!absorb)
        return false;
    upward->data.set_central(true);
    if (upward->twin != nullptr)
        upward->twin->data.set_central(true);
    upward->to->data.bead_count      = m_strategy.ideal_count_for_thickness(2 * upward->to->data.boundary_distance);
    upward->to->data.transition_rest = 0.f;
    return true;
}

void SkeletalTrapezoidation::place_transitions()
{
    std::vector<std::shared_ptr<TransitionMiddles>> middles;
    place_transition_mids(middles);
    dissolve_close_transitions();
    std::vector<std::shared_ptr<TransitionEnds>> ends;
    place_transition_ends(ends);
    insert_transition_ends(ends);
}

void SkeletalTrapezoidation::place_transition_mids(std::vector<std::shared_ptr<TransitionMiddles>> &lists)
{
    for (Edge &edge : m_graph.edges) {
        if (!edge.is_central())
            continue;
        const coord_t start_r = edge.from->data.boundary_distance, end_r = edge.to->data.boundary_distance;
        const int32_t start_count = int32_t(edge.from->data.bead_count), end_count = int32_t(edge.to->data.bead_count);
        if (start_r == end_r) {
            if (start_count != end_count)
                BOOST_LOG_TRIVIAL(warning) << "Bead count " << start_count << " is different from " << end_count
                                           << " even though distance to boundary is the same.";
            continue;
        }
        if (end_r < start_r || start_count == end_count)
            continue;
        if (m_strategy.ideal_count_for_thickness(2 * start_r) < start_count ||
            m_strategy.ideal_count_for_thickness(2 * end_r) < end_count) {
            BOOST_LOG_TRIVIAL(error) << "transitioning segment overlap! (?)";
            continue;
        }
        const coord_t length = edge.length();
        for (int32_t lower = start_count; lower < end_count; ++lower) {
            coord_t mid_r = m_strategy.count_change_thickness(lower) / 2;
            if (mid_r > end_r || mid_r < start_r) {
                BOOST_LOG_TRIVIAL(error) << "transition on segment lies outside of segment!";
                mid_r = std::clamp(mid_r, start_r, end_r);
            }
            const coord_t position = coord_t(__int128(length) * (mid_r - start_r) / (end_r - start_r));
            std::shared_ptr<TransitionMiddles> list = edge.data.transition_mids.lock();
            if (!list) {
                list = std::make_shared<TransitionMiddles>();
                lists.push_back(list);
                edge.data.transition_mids = list;
            }
            list->push_back({ position, lower, mid_r });
        }
    }
}

void SkeletalTrapezoidation::dissolve_close_transitions()
{
    for (Edge &edge : m_graph.edges) {
        const std::shared_ptr<TransitionMiddles> list = edge.data.transition_mids.lock();
        if (!list || list->empty())
            continue;
        const coord_t length = edge.length();

        const TransitionMiddle upper = list->back();
        WalkGuard              upper_guard;
        upper_guard.enter(&edge);
        const auto upper_collected = collect_dissolvable_transitions(&edge, upper, length - upper.position,
                                                                     m_transition_filter_distance, true, upper_guard);
        for (const auto &[owner, middle] : upper_collected) {
            WalkGuard recount_guard;
            recount_region(&edge, upper.lower_count + 1, upper.lower_count, recount_guard);
            owner->data.transition_mids.lock()->erase(middle);
        }
        const coord_t upper_half = coord_t((1.0 - double(m_strategy.count_change_anchor(upper.lower_count))) *
                                           double(m_strategy.count_change_length(upper.lower_count)));
        WalkGuard end_guard;
        if (!upper_collected.empty() ||
            absorb_transition_at_central_end(&edge, length - upper.position, upper_half, upper.lower_count, end_guard))
            list->pop_back();

        if (list->empty() || edge.twin == nullptr)
            continue;
        const TransitionMiddle lower = list->front();
        WalkGuard              lower_guard;
        lower_guard.enter(&edge);
        const auto lower_collected = collect_dissolvable_transitions(edge.twin, lower, lower.position,
                                                                     m_transition_filter_distance, false, lower_guard);
        for (const auto &[owner, middle] : lower_collected) {
            WalkGuard recount_guard;
            recount_region(edge.twin, lower.lower_count, lower.lower_count + 1, recount_guard);
            owner->data.transition_mids.lock()->erase(middle);
        }
        const coord_t lower_half = coord_t(m_strategy.count_change_anchor(lower.lower_count) *
                                           float(m_strategy.count_change_length(lower.lower_count)));
        WalkGuard lower_end_guard;
        if (!lower_collected.empty() ||
            absorb_transition_at_central_end(edge.twin, lower.position, lower_half, lower.lower_count + 1, lower_end_guard))
            list->pop_front();
    }
}

// Each central edge pair is walked at most once (the guard holds the upward
// half), so no middle is collected twice and a ring cannot lead back to the
// origin's own list.
std::vector<std::pair<SkeletalTrapezoidation::Edge *, SkeletalTrapezoidation::TransitionMiddles::iterator>>
SkeletalTrapezoidation::collect_dissolvable_transitions(Edge *edge, const TransitionMiddle &origin, coord_t travelled,
                                                        coord_t max_distance, bool going_up, WalkGuard &guard)
{
    std::vector<std::pair<Edge *, TransitionMiddles::iterator>> ret;
    if (travelled > max_distance)
        return ret;
    bool dissolvable = true, abandoned = false;
    edge->for_each_in_fan_after([&](Edge *outgoing) {
        if (!outgoing->is_central())
            return true;
        const bool points_up = m_rise.points_up(*outgoing);
        Edge      *upward    = points_up ? outgoing : outgoing->twin;
        const WalkStep step(guard, upward != nullptr ? upward : outgoing);
        if (!step) {
            abandoned = true;
            return false;
        }
        const coord_t length    = outgoing->length();
        const coord_t deviation = std::abs(origin.radius - outgoing->from->data.boundary_distance);
        const coord_t line_deviation = ((origin.lower_count % 2 == 1) == going_up) ? 2 * deviation : deviation;
        if (line_deviation > m_transition_filter_deviation)
            dissolvable = false;
        bool found_here = false;
        if (dissolvable && upward != nullptr && upward->data.has_transition_mids()) {
            const std::shared_ptr<TransitionMiddles> list = upward->data.transition_mids.lock();
            for (auto middle = list->begin(); middle != list->end(); ++middle) {
                const coord_t position = points_up ? middle->position : length - middle->position;
                if (travelled + position < max_distance && middle->lower_count == origin.lower_count) {
                    ret.emplace_back(upward, middle);
                    found_here = true;
                }
            }
        }
        if (dissolvable && !found_here) {
            const auto further = collect_dissolvable_transitions(outgoing, origin, travelled + length, max_distance, going_up, guard);
            if (further.empty()) {
                abandoned = true;
                return false;
            }
            ret.insert(ret.end(), further.begin(), further.end());
        }
        return true;
    });
    if (!dissolvable || abandoned)
        ret.clear();
    return ret;
}

void SkeletalTrapezoidation::recount_region(Edge *edge, coord_t from_count, coord_t to_count, WalkGuard &guard)
{
    const WalkStep step(guard, edge);
    if (!step || edge->to->data.bead_count != from_count)
        return;
    edge->to->data.bead_count = to_count;
    edge->for_each_in_fan_after([&](Edge *outgoing) {
        if (outgoing->is_central())
            recount_region(outgoing, from_count, to_count, guard);
        return true;
    });
}

bool SkeletalTrapezoidation::absorb_transition_at_central_end(Edge *edge, coord_t travelled, coord_t max_distance,
                                                              coord_t new_count, WalkGuard &guard)
{
    if (travelled > max_distance)
        return false;
    const WalkStep step(guard, edge);
    if (!step)
        return false;
    bool is_end = true, absorb = false;
    edge->for_each_in_fan_after([&](Edge *outgoing) {
        if (outgoing->is_central()) {
            is_end = false;
            absorb |= absorb_transition_at_central_end(outgoing, travelled + outgoing->length(), max_distance, new_count, guard);
        }
        return true;
    });
    absorb = absorb || (is_end && travelled < max_distance);
    if (absorb)
        edge->to->data.bead_count = new_count;
    return absorb;
}

} // namespace Zintra::Arachne
