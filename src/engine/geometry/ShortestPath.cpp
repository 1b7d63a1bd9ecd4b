#include "geometry/ShortestPath.hpp"

#include "geometry/ChainingSupport.hpp"
#include "geometry/PathBoundingBox.hpp"
#include "geometry/PolylineChaining.hpp"
#include "geometry/PolylineOrderRefinement.hpp"
#include "geometry/TrackedMinHeap.hpp"

#include <limits>

namespace Zintra {

namespace {

constexpr size_t none = std::numeric_limits<size_t>::max();

// One end point of an item; end e belongs to item e / 2, its partner is e ^ 1.
struct ChainEnd
{
    double position[2];
    // 0 while unconnected (and not the start end); else a possibly stale id of
    // the partial path, whose root in the PathIdMerger is authoritative.
    size_t path_id     = 0;
    // The proposed partner before connection, the actual one after.
    size_t link        = none;
    double gap         = std::numeric_limits<double>::max();
    size_t queue_index = none;
};

using ChainEnds = std::vector<ChainEnd>;
using chaining::LiveEndCounts;
using chaining::nearest_end;
using chaining::PathIdMerger;
using EndTree = PointIndexKdTree<chaining::EndCoordinate<ChainEnd>>;

struct GapKey
{
    double operator()(const ChainEnd &e) const { return e.gap; }
};

using chaining::QueueSlot;

double distance_squared(const ChainEnd &a, const ChainEnd &b) { return chaining::end_distance_squared(a, b); }

// Counts of the ends not yet used (unconnected, or unvisited by the walk), as
// marked by `path_id` 0 now.
LiveEndCounts unused_end_counts(const EndTree &tree, const ChainEnds &ends)
{
    return LiveEndCounts(tree, ends.size(), [&](size_t e) { return ends[e].path_id == 0; });
}

bool may_travel(const CanReverseFn &can_reverse, size_t end) { return (end & 1) == 0 || !can_reverse || can_reverse(end / 2); }

// The fallback: from `start`, always go to the nearest end of an unvisited item
// that may be entered there.
TravelOrder chain_by_nearest_walk(ChainEnds &ends, const EndTree &tree, const CanReverseFn &can_reverse, size_t start)
{
    for (ChainEnd &e : ends)
        e.path_id = 0;
    LiveEndCounts unvisited = unused_end_counts(tree, ends);
    auto          visit = [&](size_t end) {
        ends[end].path_id = 1;
        unvisited.remove(end);
    };
    const size_t count = ends.size() / 2;
    TravelOrder  order;
    order.reserve(count);
    order.emplace_back(start / 2, (start & 1) != 0);
    visit(start);
    size_t last = start;
    for (size_t i = 1; i < count; ++i) {
        const size_t exit = last ^ 1;
        visit(exit);
        last = nearest_end(
            tree, ends[exit],
            [&](size_t d) { return d != exit && d != (exit ^ 1) && ends[d].path_id == 0 && may_travel(can_reverse, d); },
            [&](size_t node) { return unvisited.any_below(node); });
        visit(last);
        order.emplace_back(last / 2, (last & 1) != 0);
    }
    return order;
}

// Follows the links from `first`; false when an item that may not be reversed
// would be travelled backwards.
bool read_out(const ChainEnds &ends, const CanReverseFn &can_reverse, size_t first, TravelOrder &order)
{
    order.clear();
    for (size_t s = first; s != none; s = ends[s ^ 1].link) {
        if (!may_travel(can_reverse, s))
            return false;
        order.emplace_back(s / 2, (s & 1) != 0);
    }
    return true;
}

} // namespace

TravelOrder chain_by_end_points(const Points &end_points, const CanReverseFn &can_reverse, const std::optional<Point> &start)
{
    if (end_points.size() % 2 != 0)
        throw InvalidArgument("chain_by_end_points: two end points per item expected");
    const size_t count = end_points.size() / 2;
    if (count == 0)
        return {};
    if (count == 1) {
        const bool reversed = (!can_reverse || can_reverse(0)) && start &&
                              Zintra::distance_squared(*start, end_points[0]) > Zintra::distance_squared(*start, end_points[1]);
        return { { 0, reversed } };
    }

    ChainEnds ends(2 * count);
    for (size_t e = 0; e < ends.size(); ++e)
        ends[e].position[0] = double(end_points[e].x), ends[e].position[1] = double(end_points[e].y);
    const EndTree tree(chaining::EndCoordinate<ChainEnd>{ &ends }, ends.size());
    PathIdMerger  merger(count);

    size_t start_end = none;
    if (start) {
        start_end = tree.find_nearest(double(start->x), double(start->y), [&](size_t d) { return may_travel(can_reverse, d); });
        ends[start_end].gap     = 0.;
        ends[start_end].path_id = merger.new_id();
    }

    for (size_t c = 0; c < ends.size(); ++c) {
        if (c == start_end)
            continue;
        const size_t d = nearest_end(tree, ends[c], [&](size_t d) { return d != start_end && (d ^ c) > 1; });
        ends[c].link   = d;
        ends[c].gap    = distance_squared(ends[c], ends[d]);
    }

    LiveEndCounts free_ends = unused_end_counts(tree, ends);
    TrackedMinHeap<ChainEnd, GapKey, QueueSlot> queue{ GapKey{}, QueueSlot{} };
    queue.reserve(ends.size());
    for (size_t c = 0; c < ends.size(); ++c)
        if (c != start_end)
            queue.push(ends[c]);

    for (size_t connections = 0; connections + 1 < count;) {
        ChainEnd    &t     = queue.top();
        const size_t t_idx = size_t(&t - ends.data());
        ChainEnd    &u     = ends[t.link];
        const size_t p     = merger.root(ends[t_idx ^ 1].path_id);
        const size_t q     = merger.root(ends[t.link ^ 1].path_id);
        if (u.path_id == 0 && !(p == q && p != 0)) {
            queue.pop();
            queue.remove_at(u.queue_index);
            u.link = t_idx;
            u.gap  = t.gap;
            t.path_id = u.path_id = merger.merge(p, q);
            free_ends.remove(t_idx);
            free_ends.remove(t.link);
            ++connections;
        } else {
            // A stale proposal: search again among the free ends of other paths.
            t.link = nearest_end(tree, t, [&](size_t d) {
                return d != t_idx && d != (t_idx ^ 1) && ends[d].path_id == 0 && (p == 0 || p != merger.root(ends[d ^ 1].path_id));
            }, [&](size_t node) { return free_ends.any_below(node); });
            t.gap = distance_squared(t, ends[t.link]);
            queue.remove_at(t.queue_index);
            queue.push(t);
        }
    }

    size_t first = start_end;
    if (first == none) {
        first             = size_t(&queue.top() - ends.data());
        ends[first].link  = none;
        queue.pop();
    }
    const size_t last = size_t(&queue.top() - ends.data());
    ends[last].link   = none;
    queue.pop();

    TravelOrder order;
    order.reserve(count);
    if (read_out(ends, can_reverse, first, order))
        return order;
    if (start)
        return chain_by_nearest_walk(ends, tree, can_reverse, start_end);
    if (read_out(ends, can_reverse, last, order))
        return order;
    return chain_by_nearest_walk(ends, tree, can_reverse, 0);
}

std::vector<size_t> order_points_for_travel(const Points &points, const std::optional<Point> &start)
{
    const TravelOrder order = chain_by_end_points(points.size(), [&](size_t i, bool) { return points[i]; }, {}, start);
    std::vector<size_t> out;
    out.reserve(order.size());
    for (const auto &[index, reversed] : order)
        out.push_back(index);
    return out;
}

std::vector<size_t> order_islands_for_travel(const ExPolygons &islands)
{
    Points centres;
    centres.reserve(islands.size());
    for (const ExPolygon &island : islands)
        centres.push_back(get_bounding_box(island.contour).center());
    return order_points_for_travel(centres);
}

Polylines order_polylines_for_travel(Polylines polylines, const std::optional<Point> &start)
{
    const TravelOrder order = chain_polylines_with_flips(polylines, start);
    Polylines         out;
    out.reserve(polylines.size());
    for (const auto &[index, reversed] : order) {
        out.push_back(std::move(polylines[index]));
        if (reversed)
            out.back().reverse();
    }
    if (out.size() > 1 && !start)
        refine_polyline_order(out);
    return out;
}

} // namespace Zintra
