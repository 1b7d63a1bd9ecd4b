// The tree of least total length connecting a set of 2-D points (Prim's
// algorithm), with neighbour, leaf and vertex queries for walking it.
#pragma once

#include "geometry/Point.hpp"

#include <unordered_map>
#include <vector>

namespace Zintra {

struct TreeEdge
{
    Point start;
    Point end;
};

class MinimumSpanningTree
{
public:
    struct PointHash
    {
        size_t operator()(const Point &p) const noexcept
        {
            return size_t((uint64_t(89 * 31) + uint64_t(p.x)) * 31 + uint64_t(p.y));
        }
    };
    // Every edge is stored at both of its points, each time starting there.
    using AdjacencyMap = std::unordered_map<Point, std::vector<TreeEdge>, PointHash>;

    explicit MinimumSpanningTree(const Points &points) : adjacency(grow_tree(points)) {}

    // Repeated points are merged into one vertex.
    static AdjacencyMap grow_tree(const Points &points);

    Points vertices() const;
    // The other ends of the edges at `point`; empty when it is not in the tree.
    Points neighbours(const Point &point) const;
    // Vertices with fewer than two edges.
    Points leaves() const;

    AdjacencyMap adjacency;
};

} // namespace Zintra
