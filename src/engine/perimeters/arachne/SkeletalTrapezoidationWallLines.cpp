// The last planning pass: every node gets a beading, junctions are placed
// where beads cross the upward edges, and the junctions of each quad are
// connected into wall lines per inset.
#include "perimeters/arachne/SkeletalTrapezoidation.hpp"

#include "perimeters/arachne/InsertionOrderedSet.hpp"

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <queue>
#include <unordered_set>

namespace Zintra::Arachne {

namespace {

constexpr coord_t junction_snap          = 5'000;   // 0.005 mm
constexpr coord_t line_continuation_snap = 10'000;  // 0.01 mm
constexpr coord_t nearest_beading_reach  = 100'000; // 0.1 mm
constexpr int     nearest_beading_steps  = 1000;

constexpr coord_t no_rise = std::numeric_limits<coord_t>::max();

void grow_to(WallLinesPerInset &output, size_t inset)
{
    if (output.size() <= inset)
        output.resize(inset + 1);
}

} // namespace

void SkeletalTrapezoidation::build_wall_lines()
{
    m_node_beadings.clear();
    m_edge_junctions.clear();
    const std::vector<Edge *> quad_middles = sorted_quad_middles();

    for (Node &node : m_graph.nodes) {
        if (node.data.bead_count <= 0)
            continue;
        const coord_t thickness = 2 * node.data.boundary_distance;
        Beading       beading;
        if (node.data.transition_rest == 0.f) {
            beading = m_strategy.plan_beads(thickness, node.data.bead_count);
            if (beading.total_thickness != thickness)
                BOOST_LOG_TRIVIAL(warning) << "If transitioning to an endpoint (ratio 0), the node should be exactly in the middle.";
        } else {
            beading = blend_beadings(m_strategy.plan_beads(thickness, node.data.bead_count), 1.f - node.data.transition_rest,
                                     m_strategy.plan_beads(thickness, node.data.bead_count + 1));
            if (beading.total_thickness != thickness)
                BOOST_LOG_TRIVIAL(warning) << "If merging two beads, the new bead must be exactly in the middle.";
        }
        keep_beading(&node, BeadingPropagation(beading));
    }

    propagate_up(quad_middles);
    for (Edge *edge : quad_middles) {
        if (edge->is_central())
            continue;
        if (edge->from->data.boundary_distance == edge->to->data.boundary_distance && edge->from->data.has_beading() &&
            !edge->to->data.has_beading() && edge->twin != nullptr)
            edge = edge->twin;
        propagate_down(edge);
    }
    place_junctions();
    link_junctions();
    add_peak_dots();
    m_node_beadings.clear();
    m_edge_junctions.clear();
}

// Middles of quads, highest first, so that beadings flow from the middle of
// the region towards the outline.
std::vector<SkeletalTrapezoidation::Edge *> SkeletalTrapezoidation::sorted_quad_middles()
{
    struct Entry
    {
        Edge   *edge;
        coord_t to_r;
        bool    flat;
        coord_t key;
    };
    std::vector<Entry> entries;
    for (Edge &edge : m_graph.edges) {
        if (edge.prev == nullptr || edge.next == nullptr || !m_rise.points_up(edge))
            continue;
        const bool flat = edge.from->data.boundary_distance == edge.to->data.boundary_distance;
        coord_t    key  = 0;
        if (flat) {
            const std::optional<coord_t> forward  = m_rise.distance_to_rise(edge);
            const std::optional<coord_t> backward = edge.twin ? m_rise.distance_to_rise(*edge.twin) : std::nullopt;
            key = std::min(forward.value_or(no_rise), backward.value_or(no_rise)) - edge.length();
        }
        entries.push_back({ &edge, edge.to->data.boundary_distance, flat, key });
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.to_r != b.to_r)
            return a.to_r > b.to_r;
        if (a.flat != b.flat)
            return a.flat;
        return a.flat && a.key < b.key;
    });
    std::vector<Edge *> ret;
    ret.reserve(entries.size());
    for (const Entry &entry : entries)
        ret.push_back(entry.edge);
    return ret;
}

std::shared_ptr<SkeletalTrapezoidation::BeadingPropagation> SkeletalTrapezoidation::keep_beading(Node *node,
                                                                                                 BeadingPropagation propagation)
{
    auto kept = std::make_shared<BeadingPropagation>(std::move(propagation));
    m_node_beadings.push_back(kept);
    node->data.propagation = kept;
    return kept;
}

void SkeletalTrapezoidation::propagate_up(const std::vector<Edge *> &quad_middles)
{
    for (auto it = quad_middles.rbegin(); it != quad_middles.rend(); ++it) {
        Edge *edge = *it;
        if (edge->to->data.bead_count >= 0 || !edge->from->data.has_beading() || edge->to->data.has_beading())
            continue;
        BeadingPropagation propagation = *edge->from->data.propagation.lock();
        propagation.distance_from_below += edge->length();
        propagation.upward_only = true;
        keep_beading(edge->to, std::move(propagation));
    }
}

void SkeletalTrapezoidation::propagate_down(Edge *edge)
{
    const coord_t length = edge->length();
    const std::shared_ptr<BeadingPropagation> top = node_beading(edge->to);
    if (top->beading.total_thickness < 2 * edge->to->data.boundary_distance)
        BOOST_LOG_TRIVIAL(warning) << "Top bead is beyond the center of the total width.";
    const coord_t from_r = edge->from->data.boundary_distance;

    if (const std::shared_ptr<BeadingPropagation> bottom = edge->from->data.propagation.lock()) {
        const coord_t total = top->distance_from_above + length + bottom->distance_from_below;
        const coord_t reach = std::min(total, m_propagation_distance);
        // With nothing to blend over, the bottom takes the top's beading as
        // soon as it lies any distance above its own source.
        float ratio = reach > 0 ? float(bottom->distance_from_below) / float(reach) : (bottom->distance_from_below > 0 ? 1.f : 0.f);
        if (!(ratio > 0.f))
            ratio = 0.f;
        if (ratio >= 1.f) {
            *bottom = *top;
            bottom->distance_from_above += length;
        } else {
            const Beading merged = blend_beadings(top->beading, ratio, bottom->beading, from_r);
            if (merged.total_thickness < 2 * from_r)
                BOOST_LOG_TRIVIAL(warning) << "Merged bead is beyond the center of the total width.";
            keep_beading(edge->from, BeadingPropagation(merged));
        }
        return;
    }
    BeadingPropagation propagated = *top;
    propagated.distance_from_above += length;
    if (propagated.beading.total_thickness < 2 * from_r)
        BOOST_LOG_TRIVIAL(warning) << "Propagated bead is beyond the center of the total width.";
    keep_beading(edge->from, std::move(propagated));
}

std::shared_ptr<SkeletalTrapezoidation::BeadingPropagation> SkeletalTrapezoidation::node_beading(Node *node)
{
    if (std::shared_ptr<BeadingPropagation> own = node->data.propagation.lock())
        return own;
    if (node->data.bead_count == -1) {
        if (std::shared_ptr<BeadingPropagation> nearest = nearest_beading(node, nearest_beading_reach))
            return nearest;
        bool    has_central = false;
        coord_t closest     = std::numeric_limits<coord_t>::max();
        node->for_each_outgoing([&](const Edge *edge) {
            has_central |= edge->is_central();
            closest = std::min(closest, edge->length() + edge->to->data.boundary_distance);
            return true;
        });
        if (!has_central)
            BOOST_LOG_TRIVIAL(error) << "Unknown beading for non-central node!";
        if (closest == std::numeric_limits<coord_t>::max())
            closest = node->data.boundary_distance;
        node->data.bead_count = m_strategy.ideal_count_for_thickness(2 * closest);
    }
    return keep_beading(node, BeadingPropagation(m_strategy.plan_beads(2 * node->data.boundary_distance, node->data.bead_count)));
}

std::shared_ptr<SkeletalTrapezoidation::BeadingPropagation> SkeletalTrapezoidation::nearest_beading(Node *node, coord_t max_distance)
{
    using Entry = std::pair<coord_t, Edge *>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    node->for_each_outgoing([&queue](Edge *edge) {
        queue.emplace(edge->length(), edge);
        return true;
    });
    for (int step = 0; step < nearest_beading_steps && !queue.empty(); ++step) {
        const auto [distance, edge] = queue.top();
        queue.pop();
        if (distance > max_distance)
            return nullptr;
        if (std::shared_ptr<BeadingPropagation> found = edge->to->data.propagation.lock())
            return found;
        edge->for_each_in_fan_after([&queue, distance = distance](Edge *outgoing) {
            queue.emplace(distance + outgoing->length(), outgoing);
            return true;
        });
    }
    return nullptr;
}

BeadingStrategy::Beading SkeletalTrapezoidation::blend_beadings(const Beading &left, float ratio, const Beading &right)
{
    Beading      ret          = left.total_thickness > right.total_thickness ? left : right;
    const double right_weight = double(1.f - ratio);
    const size_t count        = std::min(left.bead_widths.size(), right.bead_widths.size());
    for (size_t i = 0; i < count; ++i) {
        ret.bead_widths[i] = left.bead_widths[i] == 0 || right.bead_widths[i] == 0
            ? 0
            : coord_t(double(right.bead_widths[i]) * right_weight + double(left.bead_widths[i]) * ratio);
        if (i < left.bead_locations.size() && i < right.bead_locations.size() && i < ret.bead_locations.size())
            ret.bead_locations[i] = coord_t(double(right.bead_locations[i]) * right_weight + double(left.bead_locations[i]) * ratio);
    }
    return ret;
}

BeadingStrategy::Beading SkeletalTrapezoidation::blend_beadings(const Beading &left, float ratio, const Beading &right,
                                                                coord_t switching_radius)
{
    Beading   base = blend_beadings(left, ratio, right);
    ptrdiff_t idx  = ptrdiff_t(left.bead_locations.size()) - 1;
    while (idx >= 0 && left.bead_locations[size_t(idx)] >= switching_radius)
        --idx;
    if (idx < 0 || size_t(idx) + 1 == left.bead_locations.size() || size_t(idx) >= right.bead_locations.size() ||
        size_t(idx) >= base.bead_locations.size())
        return base;
    const size_t i = size_t(idx);
    if (base.bead_locations[i] > switching_radius) {
        // One bead vanished between left and the blend: blend so that it stays.
        const float fitted = float(switching_radius - right.bead_locations[i]) / float(left.bead_locations[i] - right.bead_locations[i]);
        return blend_beadings(left, std::min(1.f, fitted + 0.1f), right);
    }
    return base;
}

void SkeletalTrapezoidation::place_junctions()
{
    for (Edge &edge : m_graph.edges) {
        const coord_t to_r = edge.to->data.boundary_distance, from_r = edge.from->data.boundary_distance;
        if (from_r >= to_r)
            continue;
        if (edge.from->data.bead_count == edge.to->data.bead_count && edge.from->data.bead_count >= 0)
            continue;
        const std::shared_ptr<BeadingPropagation> propagation = node_beading(edge.to);
        const Beading &beading = propagation->beading;
        auto junctions = std::make_shared<ExtrusionJunctions>();
        m_edge_junctions.push_back(junctions);
        edge.data.junctions = junctions;
        if (beading.total_thickness < 2 * to_r)
            BOOST_LOG_TRIVIAL(warning) << "Generated junction is beyond the center of total width.";

        const ptrdiff_t count = ptrdiff_t(std::min(beading.bead_locations.size(), beading.bead_widths.size()));
        ptrdiff_t       i     = (std::max<ptrdiff_t>(1, count) - 1) / 2;
        while (i >= 0 && i < count && beading.bead_locations[size_t(i)] > to_r + 1)
            --i;
        // A bead just above the edge's top still belongs to it.
        if (i + 1 >= 0 && i + 1 < count && beading.bead_locations[size_t(i + 1)] <= to_r + junction_snap &&
            beading.total_thickness < to_r + junction_snap)
            ++i;
        for (; i >= 0 && i < count; --i) {
            const coord_t r = beading.bead_locations[size_t(i)];
            if (r < from_r)
                break;
            const Point position = r > to_r - junction_snap ? edge.to->p : offset_by_fraction(edge.to->p, edge.from->p - edge.to->p, r - to_r, from_r - to_r);
            junctions->emplace_back(position, beading.bead_widths[size_t(i)], uint64_t(i));
        }
    }
}

SkeletalTrapezoidation::Edge *SkeletalTrapezoidation::quad_peak_edge(Edge *quad_start) const
{
    Edge *peak = quad_start;
    for (Edge *edge = quad_start, *last = quad_start->last_in_quad();; edge = edge->next) {
        if (edge->to->data.boundary_distance > peak->to->data.boundary_distance)
            peak = edge;
        if (edge == last)
            break;
    }
    if (peak->next == nullptr && peak->to->data.boundary_distance - junction_snap < peak->from->data.boundary_distance && peak->prev)
        peak = peak->prev;
    return peak;
}

namespace {

// A copy of the junctions on an edge; none for a missing edge or list.
ExtrusionJunctions junctions_on(const SkeletalTrapezoidationGraph::Edge *edge)
{
    const std::shared_ptr<ExtrusionJunctions> junctions = edge != nullptr ? edge->data.junctions.lock() : nullptr;
    return junctions ? *junctions : ExtrusionJunctions{};
}

// The junctions of the neighbouring edge continue the list past its inner end.
void extend_junctions(ExtrusionJunctions &junctions, const ExtrusionJunctions &more)
{
    while (!junctions.empty() && !more.empty() && junctions.back().wall_index <= more.front().wall_index)
        junctions.pop_back();
    junctions.insert(junctions.end(), more.begin(), more.end());
}

bool ends_single_bead(const SkeletalTrapezoidationGraph::Node &node, const ExtrusionJunction &junction, bool last_pair)
{
    return node.data.bead_count > 0 && node.data.bead_count % 2 == 1 && node.data.transition_rest == 0.f && last_pair &&
        within_distance(junction.position, node.p, junction_snap);
}

} // namespace

void SkeletalTrapezoidation::link_junctions()
{
    InsertionOrderedSet<Edge *> quad_starts;
    quad_starts.reserve(m_graph.edges.size() / 2);
    for (Edge &edge : m_graph.edges)
        if (edge.prev == nullptr)
            quad_starts.insert(&edge);
    std::unordered_set<const Edge *> passed;

    while (!quad_starts.empty()) {
        Edge *quad_start = quad_starts.front();
        bool  new_line   = true;
        // The walk stops at a quad start already taken, so a broken twin chain cannot loop.
        while (quad_start != nullptr && quad_starts.erase(quad_start)) {
            Edge *quad_end  = quad_start->last_in_quad();
            Edge *peak      = quad_peak_edge(quad_start);
            Edge *from_peak = peak->next;
            if (from_peak != nullptr) {
                ExtrusionJunctions from_junctions = junctions_on(peak);
                ExtrusionJunctions to_junctions   = junctions_on(from_peak->twin);
                if (peak->prev != nullptr) {
                    extend_junctions(from_junctions, junctions_on(peak->prev));
                    if (peak->prev->prev != nullptr)
                        BOOST_LOG_TRIVIAL(warning) << "The edge we're about to connect is already connected.";
                }
                if (from_peak->next != nullptr) {
                    extend_junctions(to_junctions, junctions_on(from_peak->next->twin));
                    if (from_peak->next->next != nullptr)
                        BOOST_LOG_TRIVIAL(warning) << "The edge we're about to connect is already connected!";
                }
                if (std::abs(ptrdiff_t(from_junctions.size()) - ptrdiff_t(to_junctions.size())) > 1)
                    BOOST_LOG_TRIVIAL(warning)
                        << "Can't create a transition when connecting two perimeters where the number of beads differs too much! "
                        << from_junctions.size() << " vs. " << to_junctions.size();

                const size_t pairs = std::min(from_junctions.size(), to_junctions.size());
                for (size_t j = 0; j < pairs; ++j) {
                    const ExtrusionJunction &from = from_junctions[from_junctions.size() - 1 - j];
                    const ExtrusionJunction &to   = to_junctions[to_junctions.size() - 1 - j];
                    if (from.wall_index != to.wall_index)
                        BOOST_LOG_TRIVIAL(warning) << "Connecting two perimeters with different indices! Perimeter " << from.wall_index
                                                   << " and " << to.wall_index;
                    const bool last_pair = j + 1 == pairs;
                    const bool from_odd  = ends_single_bead(*quad_start->to, from, last_pair);
                    const bool to_odd    = ends_single_bead(*quad_end->from, to, last_pair);
                    const bool odd       = from_odd && to_odd;
                    // The single middle bead shared by two quads is drawn once.
                    if (odd && quad_start->next != nullptr && passed.count(quad_start->next->twin) != 0)
                        continue;
                    const bool from_three_way = from_odd && quad_start->to->is_branch_point();
                    const bool to_three_way   = to_odd && quad_end->from->is_branch_point();
                    passed.insert(quad_start->next);
                    append_wall_segment(from, to, odd, new_line, from_three_way, to_three_way);
                }
            }
            new_line   = false;
            quad_start = quad_start->next_quad_start();
        }
    }
}

void SkeletalTrapezoidation::append_wall_segment(const ExtrusionJunction &from, const ExtrusionJunction &to, bool is_odd,
                                                 bool force_new_line, bool from_is_three_way, bool to_is_three_way)
{
    if (from == to)
        return;
    const size_t inset = size_t(from.wall_index);
    grow_to(*m_output, inset);
    ExtrusionLines &lines = (*m_output)[inset];
    if (!force_new_line && !lines.empty() && lines.back().is_odd == is_odd && !lines.back().junctions.empty() &&
        lines.back().junctions.back().wall_index == from.wall_index) {
        const ExtrusionJunction last = lines.back().junctions.back();
        if (within_distance(last.position, from.position, line_continuation_snap) &&
            std::abs(last.width - from.width) < line_continuation_snap && !from_is_three_way) {
            lines.back().junctions.push_back(to);
            return;
        }
        if (within_distance(last.position, to.position, line_continuation_snap) &&
            std::abs(last.width - to.width) < line_continuation_snap && !to_is_three_way) {
            if (!is_odd)
                BOOST_LOG_TRIVIAL(error) << "Reversing even wall line causes it to be printed CCW instead of CW!";
            lines.back().junctions.push_back(from);
            return;
        }
    }
    lines.emplace_back(from.wall_index, is_odd);
    lines.back().junctions = { from, to };
}

void SkeletalTrapezoidation::add_peak_dots()
{
    for (Node &node : m_graph.nodes) {
        const std::shared_ptr<BeadingPropagation> propagation = node.data.propagation.lock();
        if (!propagation || propagation->beading.bead_widths.size() % 2 == 0 || !m_rise.is_local_peak(node, true) ||
            node.touches_central_edge())
            continue;
        const size_t inset = propagation->beading.bead_widths.size() / 2;
        grow_to(*m_output, inset);
        ExtrusionLine &dot = (*m_output)[inset].emplace_back(inset, true);
        const coord_t  width  = propagation->beading.bead_widths[inset];
        const float    radius = float(width / 8);
        for (int s = 0; s < 6; ++s) {
            const float angle = float(s) * std::numbers::pi_v<float> / 3.f;
            dot.junctions.emplace_back(node.p + Point(round_coord(radius * std::cos(angle)), round_coord(radius * std::sin(angle))),
                                       width, inset);
        }
    }
}

} // namespace Zintra::Arachne
