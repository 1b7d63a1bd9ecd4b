#include "geometry/PointKDTree.hpp"

#include "geometry/MedianSelect.hpp"

#include <bit>

namespace Zintra {

namespace {

// Which sides of a splitting plane may still hold a point within the bound.
unsigned sides_to_visit(float bound_squared, float difference)
{
    if (bound_squared + 0.0001f > difference * difference)
        return PointKDTree::VisitLower | PointKDTree::VisitUpper;
    return difference > 0.f ? PointKDTree::VisitUpper : PointKDTree::VisitLower;
}

} // namespace

void PointKDTree::build(uint64_t count)
{
    m_nodes.clear();
    if (count == 0)
        return;
    m_nodes.assign(std::bit_floor(count) << 1, empty_marker);
    std::vector<uint64_t> indices(count);
    std::iota(indices.begin(), indices.end(), uint64_t(0));
    build_node(indices, 0, 0, 0, int64_t(count) - 1);
}

void PointKDTree::build_node(std::vector<uint64_t> &indices, uint64_t node, int axis, int64_t lo, int64_t hi)
{
    while (lo <= hi) {
        if (lo == hi) {
            m_nodes[node] = indices[lo];
            return;
        }
        const int64_t mid = (lo + hi) / 2;
        select_by_coordinate(indices, size_t(lo), size_t(hi), size_t(mid),
                             [&](uint64_t index) { return m_accessor(index)[axis]; });
        m_nodes[node] = indices[mid];
        axis = (axis + 1) % 3;
        if (lo < mid)
            build_node(indices, 2 * node + 1, axis, lo, mid - 1);
        node = 2 * node + 2;
        lo   = mid + 1;
    }
}

uint64_t PointKDTree::nearest_point(const Vec3f &q) const
{
    uint64_t best = empty_marker;
    float best_squared = std::numeric_limits<float>::max();
    visit([&](uint64_t index, int axis) {
        const Vec3f p = m_accessor(index);
        const float d = (q - p).squaredNorm();
        if (d <= best_squared) {
            best = index;
            best_squared = d;
        }
        return sides_to_visit(best_squared, q[axis] - p[axis]);
    });
    return best;
}

std::vector<uint64_t> PointKDTree::points_within(const Vec3f &q, float max_distance) const
{
    std::vector<uint64_t> found;
    const float r_squared = max_distance * max_distance;
    visit([&](uint64_t index, int axis) {
        const Vec3f p = m_accessor(index);
        if (r_squared > (q - p).squaredNorm())
            found.push_back(index);
        return sides_to_visit(r_squared, q[axis] - p[axis]);
    });
    return found;
}

} // namespace Zintra
