#include "geometry/MinimumSpanningTree.hpp"

#include <limits>
#include <unordered_set>

namespace Zintra {

namespace {

// Squared length in square millimetres.
double distance_squared_mm(const Point &a, const Point &b)
{
    const double dx = double(b.x - a.x) * mm_per_unit, dy = double(b.y - a.y) * mm_per_unit;
    return dx * dx + dy * dy;
}

// Repeated points would never let the tree reach one vertex per input point;
// keep the first occurrence of each.
Points distinct_points(const Points &points)
{
    std::unordered_set<Point, MinimumSpanningTree::PointHash> seen;
    Points                                                   out;
    out.reserve(points.size());
    for (const Point &p : points)
        if (seen.insert(p).second)
            out.push_back(p);
    return out;
}

} // namespace

MinimumSpanningTree::AdjacencyMap MinimumSpanningTree::grow_tree(const Points &input)
{
    AdjacencyMap tree;
    const Points points = distinct_points(input);
    const size_t n      = points.size();
    if (n == 0)
        return tree;
    if (n == 1) {
        tree[points.front()];
        return tree;
    }
    // Best known distance to the tree and the tree point at that distance, for
    // every point not yet in the tree.
    std::vector<double> distance(n);
    std::vector<size_t> nearest(n, 0);
    std::vector<bool>   outside(n, true);
    outside[0] = false;
    for (size_t i = 1; i < n; ++i)
        distance[i] = distance_squared_mm(points[i], points[0]);

    for (size_t added = 1; added < n; ++added) {
        size_t current = n;
        for (size_t i = 1; i < n; ++i)
            if (outside[i] && (current == n || distance[i] < distance[current]))
                current = i;
        const Point &p = points[current], &q = points[nearest[current]];
        tree[p].push_back({ p, q });
        tree[q].push_back({ q, p });
        outside[current] = false;
        for (size_t i = 1; i < n; ++i)
            if (outside[i]) {
                const double d = distance_squared_mm(p, points[i]);
                if (distance[i] > d) {
                    distance[i] = d;
                    nearest[i]  = current;
                }
            }
    }
    return tree;
}

Points MinimumSpanningTree::vertices() const
{
    Points out;
    out.reserve(adjacency.size());
    for (const auto &[point, edges] : adjacency)
        out.push_back(point);
    return out;
}

Points MinimumSpanningTree::neighbours(const Point &point) const
{
    Points     out;
    const auto it = adjacency.find(point);
    if (it == adjacency.end())
        return out;
    for (const TreeEdge &e : it->second)
        out.push_back(e.start == point ? e.end : e.start);
    return out;
}

Points MinimumSpanningTree::leaves() const
{
    Points out;
    for (const auto &[point, edges] : adjacency)
        if (edges.size() < 2)
            out.push_back(point);
    return out;
}

} // namespace Zintra
