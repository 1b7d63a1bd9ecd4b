#include "geometry/ShortestPath.hpp"

#include "geometry/PointIndexKdTree.hpp"
#include "geometry/TrackedMinHeap.hpp"

#include <algorithm>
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

// Union-find over partial-path ids; id 0 means "no path".
class PathIdMerger
{
public:
    explicit PathIdMerger(size_t reserve)
    {
        m_parent.reserve(reserve);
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

    void set_parent(size_t id, size_t parent) { m_parent[id] = parent; }

private:
    std::vector<size_t> m_parent;
};

struct EndCoordinate
{
    const ChainEnds *ends;
    double operator()(size_t i, int axis) const { return (*ends)[i].position[axis]; }
};

using EndTree = PointIndexKdTree<EndCoordinate>;

struct GapKey
{
    double operator()(const ChainEnd &e) const { return e.gap; }
};

struct QueueSlot
{
    size_t &operator()(ChainEnd &e) const { return e.queue_index; }
};

double distance_squared(const ChainEnd &a, const ChainEnd &b)
{
    const double dx = a.position[0] - b.position[0], dy = a.position[1] - b.position[1];
    return dx * dx + dy * dy;
}

// How many end points still unused (unconnected, or unvisited by the walk) each
// subtree of the k-d tree holds, so that searches which accept only those skip
// used-up subtrees. `path_id` 0 marks an unused end when the counts are built.
class FreeEndCounts
{
public:
    FreeEndCounts(const EndTree &tree, const ChainEnds &ends) : m_count(tree.nodes().size(), 0), m_node_of(ends.size())
    {
        const std::vector<size_t> &nodes = tree.nodes();
        for (size_t k = nodes.size(); k-- > 0;) {
            if (nodes[k] == EndTree::npos)
                continue;
            m_node_of[nodes[k]] = k;
            m_count[k]          = (ends[nodes[k]].path_id == 0 ? 1 : 0) + count(2 * k + 1) + count(2 * k + 2);
        }
    }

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

// The tree's "no point" result would index past the end list; every caller
// here asks only when an accepted end exists, so its absence is a logic fault.
template<typename AcceptFn, typename SubtreeFn = bool (*)(size_t)>
size_t nearest_end(const EndTree &tree, const ChainEnd &from, AcceptFn &&accept, SubtreeFn &&may_hold = [](size_t) { return true; })
{
    const size_t found = tree.find_nearest(from.position[0], from.position[1], accept, may_hold);
    if (found == EndTree::npos)
        throw LogicError("Travel ordering found no end point to continue with");
    return found;
}

bool may_travel(const CanReverseFn &can_reverse, size_t end) { return (end & 1) == 0 || !can_reverse || can_reverse(end / 2); }

// The fallback: from `start`, always go to the nearest end of an unvisited item
// that may be entered there.
TravelOrder chain_by_nearest_walk(ChainEnds &ends, const EndTree &tree, const CanReverseFn &can_reverse, size_t start)
{
    for (ChainEnd &e : ends)
        e.path_id = 0;
    FreeEndCounts unvisited(tree, ends);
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
    const EndTree tree(EndCoordinate{ &ends }, ends.size());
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

    FreeEndCounts free_ends(tree, ends);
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
            size_t id;
            if (p == 0)
                id = q != 0 ? q : merger.new_id();
            else if (q != 0) {
                id = std::min(p, q);
                merger.set_parent(p, id);
                merger.set_parent(q, id);
            } else
                id = p;
            t.path_id = u.path_id = id;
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

} // namespace Zintra
