#include "gcode/RetractWhenCrossingPerimeters.hpp"

#include "clipping/BoxPreclip.hpp"
#include "clipping/PolylineClipping.hpp"
#include "print/Layer.hpp"

#include <algorithm>
#include <bit>

namespace Zintra {

namespace {

// Margin around islands and travels, so that a travel along an island's edge still meets it.
constexpr coord_t island_margin = 100;

coord_t axis_of(const Point &p, int axis) { return axis == 0 ? p.x : p.y; }

bool boxes_touch(const IslandTreeNode &node, const BoundingBox &box)
{
    return !(node.max.x < box.min.x || box.max.x < node.min.x || node.max.y < box.min.y || box.max.y < node.min.y);
}

} // namespace

void partition_boxes_at(std::vector<IndexedBox> &boxes, int axis, size_t first, size_t last, size_t middle)
{
    // Key: twice the box centre along the axis, exact in integers.
    std::nth_element(boxes.begin() + first, boxes.begin() + middle, boxes.begin() + last + 1,
                     [axis](const IndexedBox &l, const IndexedBox &r) {
                         return axis_of(l.box.min, axis) + axis_of(l.box.max, axis) <
                                axis_of(r.box.min, axis) + axis_of(r.box.max, axis);
                     });
}

void build_aabb_tree_over_boxes(std::vector<IslandTreeNode> &nodes, std::vector<IndexedBox> &boxes, size_t node,
                                size_t first, size_t last)
{
    if (first == last) {
        nodes[node] = {boxes[first].index, boxes[first].box.min, boxes[first].box.max};
        return;
    }
    BoundingBox box = boxes[first].box;
    for (size_t i = first + 1; i <= last; ++i) {
        box.min = cwise_min(box.min, boxes[i].box.min);
        box.max = cwise_max(box.max, boxes[i].box.max);
    }
    const Point  size = box.size();
    const int    axis = size.x < size.y ? 1 : 0;
    const size_t middle = (first + last) / 2;
    partition_boxes_at(boxes, axis, first, last, middle);
    nodes[node] = {IslandTreeNode::inner, box.min, box.max};
    build_aabb_tree_over_boxes(nodes, boxes, 2 * node + 1, first, middle);
    build_aabb_tree_over_boxes(nodes, boxes, 2 * node + 2, middle + 1, last);
}

std::vector<IslandTreeNode> build_aabb_tree_over_boxes(std::vector<IndexedBox> boxes)
{
    std::vector<IslandTreeNode> nodes;
    if (boxes.empty())
        return nodes;
    nodes.assign(2 * std::bit_ceil(boxes.size()) - 1, IslandTreeNode{});
    build_aabb_tree_over_boxes(nodes, boxes, 0, 0, boxes.size() - 1);
    return nodes;
}

void RetractWhenCrossingPerimeters::refresh_cache(const Layer &layer)
{
    m_cached_layer = &layer;
    m_internal_islands.clear();
    for (const LayerRegion *region : layer.regions())
        for (const Surface &surface : region->slices.surfaces)
            if (surface.surface_type != SurfaceType::top && surface.surface_type != SurfaceType::bottom &&
                surface.surface_type != SurfaceType::bottom_bridge)
                m_internal_islands.push_back(&surface.expolygon);
    std::vector<IndexedBox> boxes;
    boxes.reserve(m_internal_islands.size());
    for (size_t i = 0; i < m_internal_islands.size(); ++i) {
        BoundingBox box = m_internal_islands[i]->contour.bounding_box();
        box.offset(double(island_margin));
        boxes.push_back({i, box});
    }
    m_island_tree = build_aabb_tree_over_boxes(std::move(boxes));
}

std::optional<size_t> RetractWhenCrossingPerimeters::find_island_containing(const Polyline &travel) const
{
    if (m_island_tree.empty() || travel.points.empty())
        return std::nullopt;
    BoundingBox query = travel.bounding_box();
    BoundingBox grown = query;
    grown.offset(double(island_margin));
    std::vector<size_t> stack{0};
    while (!stack.empty()) {
        const size_t          node_index = stack.back();
        const IslandTreeNode &node = m_island_tree[node_index];
        stack.pop_back();
        if (node.index == IslandTreeNode::spare || !boxes_touch(node, query))
            continue;
        if (node.index == IslandTreeNode::inner) {
            stack.push_back(2 * node_index + 2);
            stack.push_back(2 * node_index + 1);
            continue;
        }
        const Polygons clipped = clip_polygons_by_bbox(*m_internal_islands[node.index], grown, false);
        if (difference_polylines(travel, clipped).empty())
            return size_t(node.index);
    }
    return std::nullopt;
}

bool RetractWhenCrossingPerimeters::travel_within_internal_islands(const Layer &layer, const Polyline &travel)
{
    if (&layer != m_cached_layer)
        refresh_cache(layer);
    return find_island_containing(travel).has_value();
}

} // namespace Zintra
