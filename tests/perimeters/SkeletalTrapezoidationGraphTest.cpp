#include "perimeters/arachne/InsertionOrderedSet.hpp"
#include "perimeters/arachne/SkeletalTrapezoidationGraph.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::Arachne;
using Graph = SkeletalTrapezoidationGraph;

namespace {

// One quad A-B-C-D whose middle edge B-C has the given length, with the twins
// the collapse needs around C.
struct ShortMiddleQuad
{
    Graph       graph;
    Graph::Node *b = nullptr, *c = nullptr;
    Graph::Edge *start = nullptr, *middle = nullptr, *end = nullptr;

    explicit ShortMiddleQuad(coord_t middle_length)
    {
        Graph::Node *a = graph.add_node_back({ 0, -1000 });
        b              = graph.add_node_back({ 0, 0 });
        c              = graph.add_node_back({ middle_length, 0 });
        Graph::Node *d = graph.add_node_back({ middle_length, -1000 });
        start          = graph.add_edge_back(a, b);
        middle         = graph.add_edge_back(b, c);
        end            = graph.add_edge_back(c, d);
        link_in_quad(start, middle);
        link_in_quad(middle, end);
        Graph::Edge *middle_twin = graph.add_edge_back(c, b);
        Graph::Edge *end_twin    = graph.add_edge_back(d, c);
        make_twins(middle, middle_twin);
        make_twins(end, end_twin);
        end_twin->next    = middle_twin;
        middle_twin->prev = end_twin;
        a->incident_edge  = start;
        b->incident_edge  = middle;
        c->incident_edge  = end;
    }
};

} // namespace

TEST(SkeletalTrapezoidationGraph, CollapsesMiddleEdgesUpToTheSnapDistance)
{
    for (const auto &[length, collapsed] : { std::pair{ coord_t(5), true }, std::pair{ coord_t(6), false } }) {
        SCOPED_TRACE(length);
        ShortMiddleQuad quad(length);
        quad.graph.collapse_short_edges(5);
        EXPECT_EQ(quad.graph.nodes.size(), collapsed ? 3u : 4u);
        EXPECT_EQ(quad.graph.edges.size(), collapsed ? 3u : 5u);
        if (collapsed) {
            EXPECT_EQ(quad.start->next, quad.end);
            EXPECT_EQ(quad.end->prev, quad.start);
            EXPECT_EQ(quad.end->from, quad.b);
            EXPECT_EQ(quad.end->twin->to, quad.b);
        }
    }
}

TEST(SkeletalTrapezoidationGraph, OpenFanLeavesTheQuadInPlace)
{
    ShortMiddleQuad quad(3);
    quad.end->twin->next = nullptr;
    quad.graph.collapse_short_edges(5);
    // Removing C would leave edges pointing at it.
    EXPECT_EQ(quad.graph.nodes.size(), 4u);
    EXPECT_EQ(quad.middle->to, quad.c);
}

TEST(SkeletalTrapezoidationGraph, QuadsSharingAStartNodeGetTheirOwn)
{
    Graph        graph;
    Graph::Node *shared = graph.add_node_back({ 0, 0 });
    Graph::Node *a      = graph.add_node_back({ 10, 10 });
    Graph::Node *b      = graph.add_node_back({ -10, 10 });
    Graph::Edge *first  = graph.add_edge_back(shared, a);
    Graph::Edge *second = graph.add_edge_back(shared, b);
    Graph::Edge *back   = graph.add_edge_back(b, shared);
    make_twins(second, back);
    graph.split_shared_quad_start_nodes();
    EXPECT_EQ(first->from, shared);
    EXPECT_NE(second->from, shared);
    EXPECT_EQ(second->from->p, shared->p);
    EXPECT_EQ(back->to, second->from);
    EXPECT_EQ(second->from->incident_edge, second);
}

TEST(SkeletalTrapezoidationGraph, EqualRadiusRingsAnswerWithoutLooping)
{
    // Closed rings of equal radius with no way up or out; the long one is
    // deeper than any walk may recurse.
    for (const int size : { 6, 20000 }) {
        SCOPED_TRACE(size);
        Graph                      graph;
        std::vector<Graph::Node *> ring;
        for (int i = 0; i < size; ++i) {
            ring.push_back(graph.add_node_back({ i * 100, 0 }));
            ring.back()->data.boundary_distance = 400;
        }
        std::vector<Graph::Edge *> forward, backward;
        for (int i = 0; i < size; ++i) {
            forward.push_back(graph.add_edge_back(ring[i], ring[(i + 1) % size]));
            backward.push_back(graph.add_edge_back(ring[(i + 1) % size], ring[i]));
            make_twins(forward.back(), backward.back());
        }
        for (int i = 0; i < size; ++i) {
            link_in_quad(forward[i], forward[(i + 1) % size]);
            link_in_quad(backward[(i + 1) % size], backward[i]);
            ring[i]->incident_edge = forward[i];
        }
        RiseCache cache;
        EXPECT_FALSE(cache.distance_to_rise(*forward[0]).has_value());
        EXPECT_FALSE(cache.can_rise(*forward[0]));
        EXPECT_TRUE(cache.is_local_peak(*ring[0]));
        EXPECT_EQ(cache.points_up(*forward[0]), ring[1]->p < ring[0]->p);
        EXPECT_EQ(forward[0]->next_quad_start(), nullptr);
    }
}

TEST(InsertionOrderedSet, ErasingMovesTheLastMemberIntoTheHole)
{
    InsertionOrderedSet<int> set;
    for (int v : { 10, 20, 30, 40 })
        EXPECT_TRUE(set.insert(v));
    EXPECT_FALSE(set.insert(20));
    EXPECT_TRUE(set.erase(10));
    EXPECT_EQ(set.members(), (std::vector<int>{ 40, 20, 30 }));
    EXPECT_EQ(set.front(), 40);
    EXPECT_FALSE(set.erase(10));
    EXPECT_TRUE(set.erase(30));
    EXPECT_EQ(set.members(), (std::vector<int>{ 40, 20 }));
    EXPECT_TRUE(set.contains(20));
    EXPECT_EQ(set.size(), 2u);
}
