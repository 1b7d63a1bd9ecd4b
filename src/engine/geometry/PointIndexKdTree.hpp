// A two-dimensional k-d tree over indices into a point list the caller owns.
// It stores no coordinates: an accessor (index, axis) -> double reads them.
// Built once and never modified; which points count is decided per query by an
// acceptance predicate, so used-up points are filtered instead of deleted.
#pragma once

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
        Search search{ { x, y } };
        visit(search, 0, 0, accept);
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

    // Quickselect with a median-of-three pivot: afterwards working[m] holds the
    // point of rank m within lo..hi on the axis.
    void select(std::vector<size_t> &w, int axis, size_t lo, size_t hi, size_t m) const
    {
        auto c = [&](size_t i) { return coordinate(w[i], axis); };
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (c(mid) < c(lo))
                std::swap(w[lo], w[mid]);
            if (c(hi) < c(lo))
                std::swap(w[lo], w[hi]);
            if (c(hi) < c(mid))
                std::swap(w[mid], w[hi]);
            if (hi <= lo + 2)
                return;
            const double pivot = c(mid);
            std::swap(w[mid], w[hi - 1]);
            size_t i = lo, j = hi - 1;
            for (;;) {
                do
                    ++i;
                while (c(i) < pivot);
                do
                    --j;
                while (c(j) > pivot && j > i);
                if (j <= i)
                    break;
                std::swap(w[i], w[j]);
            }
            std::swap(w[i], w[hi - 1]);
            if (i == m)
                return;
            if (i < m)
                lo = i + 1;
            else
                hi = i - 1;
        }
    }

    // Which children to search is decided before descending, with the best
    // distance known then; rejected points still steer the descent.
    template<typename AcceptFn> void visit(Search &search, size_t node, int axis, AcceptFn &accept) const
    {
        while (node < m_nodes.size() && m_nodes[node] != npos) {
            const size_t p = m_nodes[node];
            if (accept(p)) {
                const double dx = search.query[0] - coordinate(p, 0), dy = search.query[1] - coordinate(p, 1);
                const double d  = dx * dx + dy * dy;
                if (d <= search.distance_squared) {
                    search.index            = p;
                    search.distance_squared = d;
                }
            }
            const double s = search.query[axis] - coordinate(p, axis);
            axis ^= 1;
            if (search.distance_squared + 0.0001 > s * s) {
                visit(search, 2 * node + 1, axis, accept);
                node = 2 * node + 2;
            } else
                node = s > 0 ? 2 * node + 2 : 2 * node + 1;
        }
    }

    CoordinateFn        m_coordinate;
    std::vector<size_t> m_nodes;
};

} // namespace Zintra
