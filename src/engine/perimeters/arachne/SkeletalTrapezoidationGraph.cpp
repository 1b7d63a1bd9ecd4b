#include "perimeters/arachne/SkeletalTrapezoidationGraph.hpp"

#include "geometry/Line.hpp"
#include "perimeters/arachne/WalkGuard.hpp"

#include <boost/log/trivial.hpp>

#include <cmath>
#include <unordered_map>

namespace Zintra::Arachne {

using Edge = SkeletalTrapezoidationGraph::Edge;
using Node = SkeletalTrapezoidationGraph::Node;

coord_t vector_length(const Point &v)
{
    const double x = double(v.x), y = double(v.y);
    return coord_t(std::sqrt(x * x + y * y));
}

Point offset_by_fraction(const Point &a, const Point &v, coord_t num, coord_t den)
{
    return Point(a.x + coord_t(__int128(v.x) * num / den), a.y + coord_t(__int128(v.y) * num / den));
}

bool within_distance(const Point &a, const Point &b, coord_t d)
{
    const coord_t dx = b.x - a.x, dy = b.y - a.y;
    return dx >= -d && dx <= d && dy >= -d && dy <= d && dx * dx + dy * dy <= d * d;
}

coord_t Edge::length() const { return vector_length(to->p - from->p); }

namespace {

using FanEnd = Node::FanEnd;

// Before an edge is removed, its from-node takes another outgoing edge.
void hand_over_incident_edge(Edge *leaving)
{
    Node *node = leaving->from;
    if (node->incident_edge != leaving)
        return;
    if (leaving->twin != nullptr && leaving->twin->next != nullptr)
        node->incident_edge = leaving->twin->next;
    else
        node->incident_edge = leaving->prev != nullptr ? leaving->prev->twin : nullptr;
}

} // namespace

std::optional<coord_t> RiseCache::distance_to_rise(const Edge &edge, size_t depth)
{
    const coord_t from_r = edge.from->data.boundary_distance, to_r = edge.to->data.boundary_distance;
    if (to_r > from_r)
        return 0;
    if (to_r < from_r || depth >= WalkGuard::max_depth)
        return std::nullopt;
    const auto [entry, fresh] = m_distance.try_emplace(&edge, std::nullopt);
    if (!fresh)
        return entry->second;
    std::optional<coord_t> ret;
    bool at_once = false;
    if (edge.next == nullptr) {
        ret     = 0;
        at_once = true;
    }
    edge.for_each_in_fan_after([&](const Edge *outgoing) {
        if (const std::optional<coord_t> d = distance_to_rise(*outgoing, depth + 1); d && (!ret || *d < *ret))
            ret = d;
        if (outgoing->twin == nullptr) {
            ret     = std::nullopt;
            at_once = true;
        } else if (outgoing->twin->next == nullptr) {
            ret     = 0;
            at_once = true;
        }
        return !at_once;
    });
    if (ret && !at_once)
        *ret += edge.length();
    m_distance[&edge] = ret;
    return ret;
}

bool RiseCache::can_rise(const Edge &edge, bool strict, size_t depth)
{
    const coord_t from_r = edge.from->data.boundary_distance, to_r = edge.to->data.boundary_distance;
    if (to_r > from_r)
        return true;
    if (to_r < from_r || strict || depth >= WalkGuard::max_depth)
        return false;
    const auto [entry, fresh] = m_can_rise.try_emplace(&edge, false);
    if (!fresh)
        return entry->second;
    bool ret = edge.next == nullptr;
    edge.for_each_in_fan_after([&](const Edge *outgoing) {
        if (can_rise(*outgoing, false, depth + 1))
            ret = true;
        else if (outgoing->twin == nullptr)
            return false;
        else if (outgoing->twin->next == nullptr)
            ret = true;
        return !ret;
    });
    m_can_rise[&edge] = ret;
    return ret;
}

bool RiseCache::points_up(const Edge &edge)
{
    const coord_t from_r = edge.from->data.boundary_distance, to_r = edge.to->data.boundary_distance;
    if (to_r != from_r)
        return to_r > from_r;
    const std::optional<coord_t> forward  = distance_to_rise(edge);
    const std::optional<coord_t> backward = edge.twin ? distance_to_rise(*edge.twin) : std::nullopt;
    if (forward)
        return !backward || *forward < *backward;
    if (backward)
        return false;
    return edge.to->p < edge.from->p;
}

bool RiseCache::is_local_peak(const Node &node, bool strict)
{
    if (node.data.boundary_distance == 0)
        return false;
    return node.for_each_outgoing([&](const Edge *edge) { return !can_rise(*edge, strict); }) == FanEnd::closed;
}

std::optional<coord_t> Edge::distance_to_rise() const { return RiseCache().distance_to_rise(*this); }
bool Edge::can_rise(bool strict) const { return RiseCache().can_rise(*this, strict); }
bool Edge::points_up() const { return RiseCache().points_up(*this); }

namespace {

// Quads are a few edges long; a longer chain is a damaged one.
constexpr size_t max_quad_length = size_t(1) << 16;

// Follows link from edge until it ends, comes back to edge, or runs too long;
// answers the last edge reached and whether the chain ended normally.
std::pair<Edge *, bool> follow_quad(const Edge *edge, Edge *Edge::*link)
{
    Edge *last = const_cast<Edge *>(edge);
    for (size_t steps = 0; steps < max_quad_length; ++steps) {
        Edge *following = last->*link;
        if (following == nullptr)
            return { last, true };
        if (following == edge)
            return { last, false };
        last = following;
    }
    return { last, false };
}

} // namespace

Edge *Edge::next_quad_start() const
{
    const auto [last, ended] = follow_quad(this, &Edge::next);
    return ended ? last->twin : nullptr;
}

Edge *Edge::last_in_quad() const { return follow_quad(this, &Edge::next).first; }
Edge *Edge::first_in_quad() const { return follow_quad(this, &Edge::prev).first; }

bool Node::is_local_peak(bool strict) const { return RiseCache().is_local_peak(*this, strict); }

bool Node::is_branch_point() const
{
    int central = 0;
    const FanEnd end = for_each_outgoing([&central](const Edge *edge) {
        central += edge->is_central() ? 1 : 0;
        return true;
    });
    return end == FanEnd::closed && central > 2;
}

bool Node::touches_central_edge() const
{
    return for_each_outgoing([](const Edge *edge) { return !edge->is_central(); }) == FanEnd::stopped;
}

Node *SkeletalTrapezoidationGraph::add_node(Nodes::iterator where, const Point &p)
{
    const Nodes::iterator it = nodes.emplace(where);
    it->p    = p;
    it->self = it;
    return &*it;
}

Edge *SkeletalTrapezoidationGraph::add_edge(Edges::iterator where, Node *from, Node *to)
{
    const Edges::iterator it = edges.emplace(where);
    it->from = from;
    it->to   = to;
    it->self = it;
    return &*it;
}

Node *SkeletalTrapezoidationGraph::add_node_front(const Point &p) { return add_node(nodes.begin(), p); }
Node *SkeletalTrapezoidationGraph::add_node_back(const Point &p) { return add_node(nodes.end(), p); }
Edge *SkeletalTrapezoidationGraph::add_edge_front(Node *from, Node *to) { return add_edge(edges.begin(), from, to); }
Edge *SkeletalTrapezoidationGraph::add_edge_back(Node *from, Node *to) { return add_edge(edges.end(), from, to); }

void SkeletalTrapezoidationGraph::add_outline_rib(Edge *&prev_edge, const Point &a, const Point &b)
{
    if (prev_edge == nullptr)
        return;
    Node *node = prev_edge->to;
    Point foot = a;
    if (a != b)
        Line(a, b).squared_distance_to_infinite(node->p, &foot);
    node->data.boundary_distance = vector_length(node->p - foot);

    Node *foot_node                   = add_node_front(foot);
    foot_node->data.boundary_distance = 0;
    Edge *outward                     = add_edge_front(node, foot_node);
    Edge *inward                      = add_edge_front(foot_node, node);
    outward->data.type = inward->data.type = SkeletalTrapezoidationEdge::EdgeType::OutlineRib;
    make_twins(outward, inward);
    link_in_quad(prev_edge, outward);
    foot_node->incident_edge = inward;
    prev_edge                = inward;
}

void SkeletalTrapezoidationGraph::split_shared_quad_start_nodes()
{
    std::unordered_map<const Node *, bool> seen;
    seen.reserve(nodes.size());
    for (Edge &edge : edges) {
        if (edge.prev != nullptr)
            continue;
        if (seen.emplace(edge.from, true).second)
            continue;
        Node *copy          = add_node_back(edge.from->p);
        copy->data          = edge.from->data;
        copy->incident_edge = &edge;
        edge.from           = copy;
        if (edge.twin != nullptr)
            edge.twin->to = copy;
    }
}

void SkeletalTrapezoidationGraph::remove_edge_during_walk(Edge *edge, Edges::iterator &walk)
{
    if (walk == edge->self)
        ++walk;
    remove_edge(edge);
}

bool SkeletalTrapezoidationGraph::collapse_quad_middle(Edge *middle, Edge *quad_end, Edges::iterator &walk)
{
    // The fan around the middle's to-node must close at the middle's twin:
    // otherwise edges would keep pointing at the removed node.
    constexpr size_t max_steps = 1001;
    size_t           steps     = 0;
    for (Edge *edge = quad_end; edge != middle->twin; edge = edge->twin->next) {
        if (edge == nullptr || edge->twin == nullptr || ++steps > max_steps)
            return false;
    }
    steps = 0;
    for (Edge *edge = quad_end; edge != middle->twin; edge = edge->twin->next) {
        if (++steps >= 52)
            BOOST_LOG_TRIVIAL(debug) << "Collapsing around " << unscaled(double(edge->from->p.x)) << "," << unscaled(double(edge->from->p.y))
                                     << " - " << unscaled(double(edge->to->p.x)) << "," << unscaled(double(edge->to->p.y));
        edge->from       = middle->from;
        edge->twin->to   = middle->from;
    }
    hand_over_incident_edge(middle);
    remove_node(middle->to);
    if (middle->prev != nullptr)
        middle->prev->next = middle->next;
    if (middle->next != nullptr)
        middle->next->prev = middle->prev;
    Edge *twin = middle->twin;
    if (twin->prev != nullptr)
        twin->prev->next = twin->next;
    if (twin->next != nullptr)
        twin->next->prev = twin->prev;
    remove_edge_during_walk(twin, walk);
    remove_edge_during_walk(middle, walk);
    return true;
}

void SkeletalTrapezoidationGraph::collapse_quad(Edge *quad_start, Edge *quad_end, Edges::iterator &walk)
{
    quad_start->twin->to                = quad_end->to;
    quad_end->to->incident_edge         = quad_end->twin;
    hand_over_incident_edge(quad_end);
    remove_node(quad_start->from);
    make_twins(quad_start->twin, quad_end->twin);
    remove_edge_during_walk(quad_start, walk);
    remove_edge_during_walk(quad_end, walk);
}

void SkeletalTrapezoidationGraph::collapse_short_edges(coord_t snap_distance)
{
    for (Edges::iterator walk = edges.begin(); walk != edges.end();) {
        Edge *quad_start = &*walk;
        ++walk;
        if (quad_start->prev != nullptr)
            continue;
        Edge *quad_end = quad_start->last_in_quad();
        Edge *middle = quad_start->next != nullptr && quad_start->next != quad_end ? quad_start->next : nullptr;
        if (middle != nullptr && within_distance(middle->from->p, middle->to->p, snap_distance)) {
            if (middle->twin == nullptr) {
                BOOST_LOG_TRIVIAL(warning) << "Encountered quad edge without a twin.";
                continue;
            }
            if (!collapse_quad_middle(middle, quad_end, walk))
                BOOST_LOG_TRIVIAL(warning) << "Short quad edge left in place: its node has an open fan.";
        }
        if (quad_start != quad_end && quad_start->twin != nullptr && quad_end->twin != nullptr &&
            within_distance(quad_start->from->p, quad_end->to->p, snap_distance) &&
            within_distance(quad_end->from->p, quad_start->to->p, snap_distance))
            collapse_quad(quad_start, quad_end, walk);
    }
}

std::pair<Point, Point> SkeletalTrapezoidationGraph::source_segment(const Edge *edge) const
{
    return { edge->first_in_quad()->from->p, edge->last_in_quad()->to->p };
}

std::pair<Edge *, Edge *> SkeletalTrapezoidationGraph::add_transition_rib(Edge *edge, Node *node)
{
    const auto [a, b] = source_segment(edge);
    Point foot        = a;
    if (a != b)
        distance_to_squared(Line(a, b), node->p, &foot);
    node->data.boundary_distance = vector_length(node->p - foot);
    node->data.transition_rest   = 0.f;

    Node *foot_node                   = add_node_back(foot);
    foot_node->data.boundary_distance = 0;
    Node *old_to                      = edge->to;
    Edge *old_next                    = edge->next;
    Edge *second                      = add_edge_back(node, old_to);
    Edge *outward                     = add_edge_back(node, foot_node);
    Edge *inward                      = add_edge_back(foot_node, node);
    outward->data.type = inward->data.type = SkeletalTrapezoidationEdge::EdgeType::TransitionRib;
    outward->data.set_central(false);
    inward->data.set_central(false);
    edge->data.set_central(true);
    second->data.set_central(true);

    edge->to = node;
    link_in_quad(edge, outward);
    link_in_quad(inward, second);
    second->next = old_next;
    if (old_next != nullptr) {
        old_next->prev        = second;
        old_to->incident_edge = old_next;
    }
    edge->from->incident_edge = edge;
    node->incident_edge       = outward;
    foot_node->incident_edge  = inward;
    make_twins(outward, inward);
    edge->twin                = nullptr;
    second->twin              = nullptr;
    return { edge, second };
}

SkeletalTrapezoidationGraph::Edge *SkeletalTrapezoidationGraph::split_edge_at(Edge *edge, const Point &m, coord_t bead_count)
{
    Node *node = add_node_back(m);
    Edge *twin = edge->twin;
    edge->twin = nullptr;
    const auto [first, second] = add_transition_rib(edge, node);
    if (twin != nullptr) {
        twin->twin                           = nullptr;
        const auto [twin_first, twin_second] = add_transition_rib(twin, node);
        make_twins(first, twin_second);
        make_twins(second, twin_first);
    }
    node->data.bead_count = bead_count;
    return second;
}

} // namespace Zintra::Arachne
