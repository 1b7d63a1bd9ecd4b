// Ordering of items with two end points for least travel: the greedy
// end-point chainer and the travel-order operations built on it.
//
// A travel order lists one (item index, reversed) pair per item in visiting
// order; reversed means the item is entered at its last end point and left at
// its first. Item kinds plug in through an end-point accessor and an optional
// reversal predicate, so new kinds need only a thin adapter.
#pragma once

#include "platform/Exception.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Point.hpp"
#include "geometry/Polyline.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Zintra {

using TravelOrder = std::vector<std::pair<size_t, bool>>;
// Whether an item may be travelled backwards; an empty function means every
// item may, and then no reversal test is made at all.
using CanReverseFn = std::function<bool(size_t item)>;

// `end_points` holds 2N points: the first and the last end of each item, in
// item order. Joins end points of different items pairwise, shortest gap first,
// never closing a cycle; with a start point the walk begins at the accepted end
// nearest to it. Items that may not be reversed are never reported reversed.
TravelOrder chain_by_end_points(const Points &end_points, const CanReverseFn &can_reverse, const std::optional<Point> &start);

// The same for `count` items whose ends `end_point(item, last)` returns.
template<typename EndPointFn>
TravelOrder chain_by_end_points(size_t count, EndPointFn &&end_point, const CanReverseFn &can_reverse,
                                const std::optional<Point> &start)
{
    Points ends;
    ends.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        ends.push_back(end_point(i, false));
        ends.push_back(end_point(i, true));
    }
    return chain_by_end_points(ends, can_reverse, start);
}

// Indices of the points in travel order.
std::vector<size_t> order_points_for_travel(const Points &points, const std::optional<Point> &start = std::nullopt);

// Islands in travel order, each standing for the centre of its contour's
// bounding box.
std::vector<size_t> order_islands_for_travel(const ExPolygons &islands);

// The polylines, handed over by the caller, in travel order, each turned the
// way it is travelled. Without a start point the chained order is refined
// further by span exchange. Every polyline must hold at least one point.
Polylines order_polylines_for_travel(Polylines polylines, const std::optional<Point> &start = std::nullopt);

// Clipping-tree nodes (or any references) in travel order, the i-th point
// standing for the i-th node.
template<typename NodeRef>
std::vector<NodeRef> order_polygon_nodes_for_travel(const Points &points, const std::vector<NodeRef> &nodes)
{
    if (points.size() != nodes.size())
        throw InvalidArgument("order_polygon_nodes_for_travel: one point per node expected");
    std::vector<NodeRef> out;
    out.reserve(nodes.size());
    for (size_t i : order_points_for_travel(points))
        out.push_back(nodes[i]);
    return out;
}

} // namespace Zintra
