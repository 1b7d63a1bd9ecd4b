// Building blocks shared by the travel-order chainers: the union-find table of
// partial-path identifiers, per-subtree counts of the end points a search may
// still accept, a nearest-end query that never hands out "no point", and the
// check that polylines have end points at all.
#pragma once

#include "platform/Exception.hpp"
#include "geometry/PointIndexKdTree.hpp"
#include "geometry/Polyline.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace Zintra::chaining {

// Union-find over partial-path ids; id 0 means "no path".
class PathIdMerger
{
public:
    explicit PathIdMerger(size_t reserve)
    {
        m_parent.reserve(reserve + 1);
        m_parent.push_back(0);
    }

    size_t new_id()
    {
        m_parent.push_back(m_parent.size());
        return m_parent.size() - 1;
    }

    // Compresses the path of the id asked about only.
    size_t root(size_t id)
    {
        if (id == 0)
            return 0;
        size_t r = id;
        while (m_parent[r] != r)
            r = m_parent[r];
        m_parent[id] = r;
        return r;
    }

    // The id of the path that joins the paths of roots p and q (0 for a lone
    // item): a new id when both are 0, the one that is not 0, or the smaller
    // of the two, which then becomes the parent of both.
    size_t merge(size_t p, size_t q)
    {
        if (p == 0)
            return q != 0 ? q : new_id();
        if (q == 0)
            return p;
        const size_t id = std::min(p, q);
        m_parent[p] = m_parent[q] = id;
        return id;
    }

private:
    std::vector<size_t> m_parent;
};

// How many end points each subtree of a k-d tree still holds that a search may
// accept, so that searches skip used-up subtrees. An end, once used up, never
// comes back.
class LiveEndCounts
{
public:
    // `live(end)` says which ends count at the start.
    template<typename Tree, typename LiveFn>
    LiveEndCounts(const Tree &tree, size_t end_count, LiveFn &&live) : m_count(tree.nodes().size(), 0), m_node_of(end_count)
    {
        const std::vector<size_t> &nodes = tree.nodes();
        for (size_t k = nodes.size(); k-- > 0;) {
            if (nodes[k] == Tree::npos)
                continue;
            m_node_of[nodes[k]] = k;
            m_count[k]          = (live(nodes[k]) ? 1 : 0) + count(2 * k + 1) + count(2 * k + 2);
        }
    }

    // Call once per end that counted.
    void remove(size_t end)
    {
        for (size_t k = m_node_of[end];; k = (k - 1) / 2) {
            --m_count[k];
            if (k == 0)
                break;
        }
    }

    bool any_below(size_t node) const { return m_count[node] > 0; }

private:
    size_t count(size_t node) const { return node < m_count.size() ? m_count[node] : 0; }

    std::vector<size_t> m_count;
    std::vector<size_t> m_node_of;
};

// The nearest accepted end to `from` (a record with `position[2]`). The tree's
// "no point" result would index past the end list; callers ask only when an
// accepted end exists, so its absence is a logic fault.
template<typename Tree, typename End, typename AcceptFn, typename SubtreeFn = bool (*)(size_t)>
size_t nearest_end(const Tree &tree, const End &from, AcceptFn &&accept, SubtreeFn &&may_hold = [](size_t) { return true; })
{
    const size_t found = tree.find_nearest(from.position[0], from.position[1], accept, may_hold);
    if (found == Tree::npos)
        throw LogicError("Travel ordering found no end point to continue with");
    return found;
}

// Coordinates of a list of records with `position[2]`, as the k-d tree reads them.
template<typename End>
struct EndCoordinate
{
    const std::vector<End> *ends;
    double operator()(size_t i, int axis) const { return (*ends)[i].position[axis]; }
};

// Squared distance between the positions of two end records.
template<typename End>
double end_distance_squared(const End &a, const End &b)
{
    const double dx = a.position[0] - b.position[0], dy = a.position[1] - b.position[1];
    return dx * dx + dy * dy;
}

// Where a queue of end records keeps each record's position.
struct QueueSlot
{
    template<typename End> size_t &operator()(End &e) const { return e.queue_index; }
};

// Polylines stand for their end points, so each needs at least one point.
inline void require_end_points(const Polylines &polylines, const char *operation)
{
    for (const Polyline &polyline : polylines)
        if (polyline.points.empty())
            throw InvalidArgument(std::string(operation) + ": a polyline without points has no end points");
}

} // namespace Zintra::chaining
