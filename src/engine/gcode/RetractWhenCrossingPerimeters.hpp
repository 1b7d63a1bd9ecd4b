// Whether a travel stays inside one internal (non-skin) island of a layer, so
// that its retraction can be skipped: ooze there is covered by later infill.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polyline.hpp"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace Zintra {

class Layer;

// Node of an implicit balanced box tree: the children of node i are 2i + 1 and 2i + 2.
struct IslandTreeNode
{
    static constexpr uint64_t spare = std::numeric_limits<uint64_t>::max();
    static constexpr uint64_t inner = spare - 1;

    uint64_t index = spare;
    Point    min{std::numeric_limits<coord_t>::max(), std::numeric_limits<coord_t>::max()};
    Point    max{std::numeric_limits<coord_t>::lowest(), std::numeric_limits<coord_t>::lowest()};
};

struct IndexedBox
{
    uint64_t    index;
    BoundingBox box;
};

// Reorders boxes[first..last] so that no box before `middle` has a larger key
// along the axis than the box at it, and none after it a smaller one.
void partition_boxes_at(std::vector<IndexedBox> &boxes, int axis, size_t first, size_t last, size_t middle);
// Fills node `node` and its subtree from boxes[first..last]; the node list must
// already hold 2m - 1 spare nodes, m the power of two not below the box count.
void build_aabb_tree_over_boxes(std::vector<IslandTreeNode> &nodes, std::vector<IndexedBox> &boxes, size_t node,
                                size_t first, size_t last);
// A tree over the boxes, empty for no boxes.
std::vector<IslandTreeNode> build_aabb_tree_over_boxes(std::vector<IndexedBox> boxes);

class RetractWhenCrossingPerimeters
{
public:
    // The layer's surfaces must outlive the calls made with it.
    bool travel_within_internal_islands(const Layer &layer, const Polyline &travel);

    const std::vector<const ExPolygon *> &internal_islands() const { return m_internal_islands; }
    const std::vector<IslandTreeNode>    &island_tree() const { return m_island_tree; }

private:
    void refresh_cache(const Layer &layer);
    std::optional<size_t> find_island_containing(const Polyline &travel) const;

    const Layer                   *m_cached_layer = nullptr;
    std::vector<const ExPolygon *> m_internal_islands;
    std::vector<IslandTreeNode>    m_island_tree;
};

} // namespace Zintra
