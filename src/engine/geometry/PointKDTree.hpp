// A balanced three-dimensional k-d tree over indices into a point set the
// caller owns; positions are read in place through an accessor
// (index) -> Vec3f, so the set must outlive the tree and stay unchanged.
// Nodes form an implicit array (children of node i at 2i + 1 and 2i + 2);
// the splitting axis cycles x, y, z with the depth.
#pragma once

#include "geometry/Point.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <utility>
#include <vector>

namespace Zintra {

class PointKDTree
{
public:
    using Accessor = std::function<Vec3f(uint64_t)>;

    static constexpr uint64_t empty_marker = std::numeric_limits<uint64_t>::max();

    // Flags a visitor returns.
    enum VisitFlags : unsigned
    {
        VisitLower = 1,
        VisitUpper = 2,
        StopWalk   = 4,
    };

    PointKDTree() = default;
    explicit PointKDTree(Accessor accessor) : m_accessor(std::move(accessor)) {}

    void build(uint64_t count);

    // Pre-order walk, lower side first; visitor(index, axis) -> VisitFlags.
    template<typename Visitor> void visit(Visitor &&visitor) const { visit_from(0, 0, visitor); }

    // The nearest point; among equally near ones the one visited last. The
    // empty marker for an empty tree.
    uint64_t nearest_point(const Vec3f &position) const;

    // Points strictly closer than max_distance, in visiting order.
    std::vector<uint64_t> points_within(const Vec3f &position, float max_distance) const;

    const std::vector<uint64_t> &nodes() const { return m_nodes; }
    bool empty() const { return m_nodes.empty(); }

private:
    template<typename Visitor> void visit_from(uint64_t node, int axis, Visitor &visitor) const
    {
        while (node < m_nodes.size() && m_nodes[node] != empty_marker) {
            const unsigned flags = visitor(m_nodes[node], axis);
            if (flags & StopWalk)
                return;
            axis = (axis + 1) % 3;
            if (flags & VisitLower)
                visit_from(2 * node + 1, axis, visitor);
            if (!(flags & VisitUpper))
                return;
            node = 2 * node + 2;
        }
    }

    void build_node(std::vector<uint64_t> &indices, uint64_t node, int axis, int64_t lo, int64_t hi);

    Accessor              m_accessor;
    std::vector<uint64_t> m_nodes;
};

} // namespace Zintra
