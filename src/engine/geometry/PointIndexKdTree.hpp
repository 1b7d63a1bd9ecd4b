// A two-dimensional k-d tree over indices into a point list the caller owns.
// It stores no coordinates: an accessor (index, axis) -> double reads them.
// Built once and never modified; which points count is decided per query by an
// acceptance predicate, so used-up points are filtered instead of deleted.
#pragma once

#include "geometry/MedianSelect.hpp"

#include <bit>
#include <cstddef>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace Zintra {

template<typename CoordinateFn>
class PointIndexKdTree
{
public:
    static constexpr size_t npos = std::numeric_limits<size_t>::max();

    PointIndexKdTree(CoordinateFn coordinate, size_t count) : m_coordinate(std::move(coordinate))
    {
        if (count == 0)
            return;
        size_t size = 1;
        while (size <= count)
            size <<= 1;
        m_nodes.assign(size, npos);
        std::vector<size_t> working(count);
        std::iota(working.begin(), working.end(), size_t(0));
        place(working, 0, 0, 0, count - 1);
    }

    // The nearest accepted point to (x, y), the one visited last among equally
    // near ones; npos when no point is accepted.
    template<typename AcceptFn> size_t find_nearest(double x, double y, AcceptFn &&accept) const
    {
        return find_nearest(x, y, accept, [](size_t) { return true; });
    }

    // The same, skipping every subtree whose root node `may_hold(node)` says
    // holds no accepted point.
    template<typename AcceptFn, typename SubtreeFn>
    size_t find_nearest(double x, double y, AcceptFn &&accept, SubtreeFn &&may_hold) const
    {
        Search search{ { x, y } };
        visit(search, 0, 0, accept, may_hold);
        return search.index;
    }

    // Point index stored at a node of the implicit tree (children 2k + 1, 2k + 2).
    const std::vector<size_t> &nodes() const { return m_nodes; }

private:
    struct Search
    {
        double query[2];
        size_t index = npos;
        double distance_squared = std::numeric_limits<double>::max();
        size_t node = npos;
    };

    double coordinate(size_t index, int axis) const { return m_coordinate(index, axis); }

    void place(std::vector<size_t> &working, size_t node, int axis, size_t lo, size_t hi)
    {
        while (lo <= hi) {
            if (lo == hi) {
                m_nodes[node] = working[lo];
                return;
            }
            const size_t mid = (lo + hi) / 2;
            select(working, axis, lo, hi, mid);
            m_nodes[node] = working[mid];
            axis ^= 1;
            if (lo < mid)
                place(working, 2 * node + 1, axis, lo, mid - 1);
            node = 2 * node + 2;
            lo   = mid + 1;
        }
    }

    void select(std::vector<size_t> &w, int axis, size_t lo, size_t hi, size_t m) const
    {
        select_by_coordinate(w, lo, hi, m, [&](size_t index) { return coordinate(index, axis); });
    }

    // Nearest-side-first search. The answer is the accepted point of least
    // distance that comes last in pre-order (node, left subtree, right subtree)
    // among equally near ones: exactly what a full pre-order scan would keep
    // when it lets a point replace the best at equal distance. A far side is
    // skipped only when the splitting line is strictly farther than the best,
    // so no point of the least distance is ever skipped.
    template<typename AcceptFn, typename SubtreeFn>
    void visit(Search &search, size_t node, int axis, AcceptFn &accept, SubtreeFn &may_hold) const
    {
        if (node >= m_nodes.size() || m_nodes[node] == npos || !may_hold(node))
            return;
        const size_t p = m_nodes[node];
        if (accept(p)) {
            const double dx = search.query[0] - coordinate(p, 0), dy = search.query[1] - coordinate(p, 1);
            const double d  = dx * dx + dy * dy;
            if (d < search.distance_squared || (d == search.distance_squared && preorder_before(search.node, node))) {
                search.index            = p;
                search.node             = node;
                search.distance_squared = d;
            }
        }
        const double s     = search.query[axis] - coordinate(p, axis);
        const size_t left  = 2 * node + 1;
        const size_t right = left + 1;
        visit(search, s > 0 ? right : left, axis ^ 1, accept, may_hold);
        if (s * s <= search.distance_squared)
            visit(search, s > 0 ? left : right, axis ^ 1, accept, may_hold);
    }

    // Pre-order of two nodes of the implicit tree, through their 1-based labels
    // whose bits after the leading one spell the path (0 left, 1 right).
    static bool preorder_before(size_t a, size_t b)
    {
        size_t la = a + 1, lb = b + 1;
        const int da = std::bit_width(la), db = std::bit_width(lb);
        if (da < db) {
            lb >>= db - da;
            return la <= lb; // an ancestor comes first
        }
        la >>= da - db;
        return la < lb;
    }

    CoordinateFn        m_coordinate;
    std::vector<size_t> m_nodes;
};

} // namespace Zintra
