// The half-edge graph of the skeletal trapezoidation: nodes with their distance
// to the outline, edges grouped into quads (chains of one Voronoi cell from
// outline to outline), with the queries and edits the wall planner makes on it.
// Nodes and edges live in lists with stable addresses; where an element is
// added (front or back) matters, because later passes walk from the front.
#pragma once

#include "geometry/Point.hpp"
#include "perimeters/arachne/SkeletalTrapezoidationEdge.hpp"
#include "perimeters/arachne/SkeletalTrapezoidationJoint.hpp"

#include <list>
#include <memory_resource>
#include <optional>
#include <unordered_map>
#include <utility>

namespace Zintra::Arachne {

class SkeletalTrapezoidationGraph
{
public:
    struct Node;
    struct Edge;
    using Edges = std::pmr::list<Edge>;
    using Nodes = std::pmr::list<Node>;

    struct Edge
    {
        SkeletalTrapezoidationEdge data;
        Edge *twin = nullptr;
        Edge *next = nullptr; // following edge of the same quad
        Edge *prev = nullptr;
        Node *from = nullptr;
        Node *to   = nullptr;
        Edges::iterator self;

        // Truncated Euclidean length.
        coord_t length() const;
        bool    is_central() const { return data.is_central(); }
        // Whether the edge leads away from the outline; ties of radius are
        // broken by the distance to the next rise.
        bool points_up() const;
        // Length along equal-radius edges until the radius grows; none when
        // it only falls.
        std::optional<coord_t> distance_to_rise() const;
        bool can_rise(bool strict = false) const;
        // The twin of the last edge of this edge's quad; none when the quad
        // closes on itself.
        Edge *next_quad_start() const;
        // The last edge reached by next (the one before this edge again when
        // the quad closes on itself) and the first reached by prev.
        Edge *last_in_quad() const;
        Edge *first_in_quad() const;
        // The first edges of the fan that follows this edge: next, then each
        // twin's next, up to this edge's twin.
        template<typename Fn> void for_each_in_fan_after(Fn &&fn) const;
    };

    struct Node
    {
        SkeletalTrapezoidationJoint data;
        Point p;
        Edge *incident_edge = nullptr; // one outgoing edge
        Nodes::iterator self;

        // How a walk around the outgoing edges ended.
        enum class FanEnd { closed, open, stopped };
        // Visits the outgoing edges from incident_edge, each time to the
        // twin's next, until back at the start (closed), at a missing edge
        // (open) or until fn answers false (stopped).
        template<typename Fn> FanEnd for_each_outgoing(Fn &&fn) const;

        bool is_local_peak(bool strict = false) const;
        bool is_branch_point() const;
        bool touches_central_edge() const;
    };

    SkeletalTrapezoidationGraph() = default;
    // Elements point at each other and into the graph's own storage.
    SkeletalTrapezoidationGraph(const SkeletalTrapezoidationGraph &)            = delete;
    SkeletalTrapezoidationGraph &operator=(const SkeletalTrapezoidationGraph &) = delete;

private:
    // A graph lives for one planning run: its elements are carved from large
    // blocks and released all at once, instead of one allocation each.
    std::pmr::monotonic_buffer_resource m_storage;

public:
    Edges edges{ &m_storage };
    Nodes nodes{ &m_storage };

    Node *add_node_front(const Point &p);
    Node *add_node_back(const Point &p);
    Edge *add_edge_front(Node *from, Node *to);
    Edge *add_edge_back(Node *from, Node *to);
    void  remove_edge(Edge *edge) { edges.erase(edge->self); }
    void  remove_node(Node *node) { nodes.erase(node->self); }

    // A rib from prev_edge's to-node to its foot on the line through a and b;
    // prev_edge becomes the returning rib.
    void add_outline_rib(Edge *&prev_edge, const Point &a, const Point &b);
    // Gives every quad its own start node.
    void split_shared_quad_start_nodes();
    // Removes quad middles and whole quads shorter than the snap distance.
    void collapse_short_edges(coord_t snap_distance);
    // Splits a central edge and its twin at m with a rib to the outline; the
    // answer is the part of the edge after m.
    Edge *split_edge_at(Edge *edge, const Point &m, coord_t bead_count);
    // Splits edge at node and adds a rib from the node to the quad's outline
    // segment; answers the two parts of the edge.
    std::pair<Edge *, Edge *> add_transition_rib(Edge *edge, Node *node);
    // The outline segment of the edge's quad, from its first to its last node.
    std::pair<Point, Point> source_segment(const Edge *edge) const;

private:
    Edge *add_edge(Edges::iterator where, Node *from, Node *to);
    Node *add_node(Nodes::iterator where, const Point &p);
    // Moves the fan around the middle edge's to-node onto its from-node; false
    // (graph unchanged) when the fan is not closed.
    bool  collapse_quad_middle(Edge *middle, Edge *quad_end, Edges::iterator &walk);
    void  collapse_quad(Edge *quad_start, Edge *quad_end, Edges::iterator &walk);
    void  remove_edge_during_walk(Edge *edge, Edges::iterator &walk);
};

// Answers of the walks over equal-radius edges, kept while the graph's radii
// and links stay as they are: a long constant-width stretch is then walked
// once, not once per edge. Clear it after the graph changes.
class RiseCache
{
public:
    using Edge = SkeletalTrapezoidationGraph::Edge;
    using Node = SkeletalTrapezoidationGraph::Node;

    std::optional<coord_t> distance_to_rise(const Edge &edge) { return distance_to_rise(edge, 0); }
    bool                   can_rise(const Edge &edge, bool strict = false) { return can_rise(edge, strict, 0); }
    bool                   points_up(const Edge &edge);
    bool                   is_local_peak(const Node &node, bool strict = false);
    void                   clear()
    {
        m_distance.clear();
        m_can_rise.clear();
    }

private:
    std::optional<coord_t> distance_to_rise(const Edge &edge, size_t depth);
    bool                   can_rise(const Edge &edge, bool strict, size_t depth);

    // An edge whose walk is still running reads as leading nowhere, which
    // ends rings of equal radius.
    std::unordered_map<const Edge *, std::optional<coord_t>> m_distance;
    std::unordered_map<const Edge *, bool>                   m_can_rise;
};

template<typename Fn> void SkeletalTrapezoidationGraph::Edge::for_each_in_fan_after(Fn &&fn) const
{
    // A fan that never reaches the twin (a broken graph) ends where it began.
    for (Edge *outgoing = next; outgoing != nullptr && outgoing != twin;) {
        Edge *following = outgoing->twin ? outgoing->twin->next : nullptr;
        if (!fn(outgoing) || following == next)
            return;
        outgoing = following;
    }
}

template<typename Fn> SkeletalTrapezoidationGraph::Node::FanEnd SkeletalTrapezoidationGraph::Node::for_each_outgoing(Fn &&fn) const
{
    // A node never has this many outgoing edges; a longer fan is a broken one.
    constexpr size_t max_fan_size = size_t(1) << 16;
    Edge *edge = incident_edge;
    if (edge == nullptr)
        return FanEnd::open;
    for (size_t steps = 0; steps < max_fan_size; ++steps) {
        if (!fn(edge))
            return FanEnd::stopped;
        if (edge->twin == nullptr || edge->twin->next == nullptr)
            return FanEnd::open;
        edge = edge->twin->next;
        if (edge == incident_edge)
            return FanEnd::closed;
    }
    return FanEnd::open;
}

// Truncated Euclidean length of a vector.
coord_t vector_length(const Point &v);
inline void make_twins(SkeletalTrapezoidationGraph::Edge *a, SkeletalTrapezoidationGraph::Edge *b)
{
    a->twin = b;
    b->twin = a;
}

// Links next after prev in one quad; nothing to link without a prev.
inline void link_in_quad(SkeletalTrapezoidationGraph::Edge *prev, SkeletalTrapezoidationGraph::Edge *next)
{
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
}

// a + v * num / den per coordinate, in exact integer arithmetic; den must not be 0.
Point offset_by_fraction(const Point &a, const Point &v, coord_t num, coord_t den);
// Whether b lies within d of a, per axis and in Euclidean distance.
bool within_distance(const Point &a, const Point &b, coord_t d);

} // namespace Zintra::Arachne
