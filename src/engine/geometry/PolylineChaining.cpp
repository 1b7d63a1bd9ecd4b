#include "geometry/PolylineChaining.hpp"

#include "geometry/ChainingSupport.hpp"
#include "geometry/TrackedMinHeap.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zintra {

namespace {

constexpr size_t none = std::numeric_limits<size_t>::max();

// One end point of a polyline; end e belongs to polyline e / 2, its partner is e ^ 1.
struct PolylineEnd
{
    double position[2];
    // The end point proposed for joining, and the queue key: the distance to it
    // plus the flip penalties the join would pay.
    size_t candidate   = none;
    double cost        = std::numeric_limits<double>::max();
    size_t queue_index = none;
    // 0 for a free end (not joined, or an end of a run); otherwise a possibly
    // stale id of the run it lies inside, whose root is authoritative.
    size_t run_id = 0;
    size_t link   = none;
};

using PolylineEnds = std::vector<PolylineEnd>;

// A partial chain. Parents live in the PathIdMerger under the same id.
struct PolylineRun
{
    double travel         = 0.;
    // The join travel if every polyline of the run were reversed in place.
    double travel_flipped = 0.;
    size_t first_end      = none;
    size_t last_end       = none;
};

using EndTree = PointIndexKdTree<chaining::EndCoordinate<PolylineEnd>>;

struct CostKey
{
    double operator()(const PolylineEnd &e) const { return e.cost; }
};

using chaining::QueueSlot;

double distance(const PolylineEnd &a, const PolylineEnd &b) { return std::sqrt(chaining::end_distance_squared(a, b)); }

class PolylineChainer
{
public:
    PolylineChainer(const Polylines &polylines, const std::optional<Point> &start)
        : m_count(polylines.size())
        , m_ends(make_ends(polylines))
        , m_tree(chaining::EndCoordinate<PolylineEnd>{ &m_ends }, m_ends.size())
        , m_ids(m_count)
        , m_queue(CostKey{}, QueueSlot{})
        , m_middle(m_count, false)
        , m_stale_tolerance(scaled_epsilon())
    {
        m_runs.emplace_back();
        if (start) {
            m_start_end    = m_tree.find_nearest(double(start->x), double(start->y), [](size_t) { return true; });
            PolylineEnd &s = m_ends[m_start_end];
            s.cost         = 0.;
            s.run_id       = m_ids.new_id();
            m_runs.push_back(PolylineRun{ 0., 0., m_start_end, m_start_end ^ 1 });
        }
        m_joinable.emplace(m_tree, m_ends.size(), [this](size_t e) { return e != m_start_end; });
    }

    TravelOrder run()
    {
        for (size_t e = 0; e < m_ends.size(); ++e) {
            if (e == m_start_end)
                continue;
            const size_t d = chaining::nearest_end(m_tree, m_ends[e], [&](size_t d) { return d != m_start_end && (d ^ e) > 1; });
            m_ends[e].candidate = d;
            m_ends[e].cost      = distance(m_ends[e], m_ends[d]);
        }
        m_queue.reserve(m_ends.size());
        for (size_t e = 0; e < m_ends.size(); ++e)
            if (e != m_start_end)
                m_queue.push(m_ends[e]);

        size_t joins = 0;
        for (size_t budget = 16 * m_count; budget > 0 && joins + 1 < m_count && !m_queue.empty(); --budget) {
            // Every queued end has a candidate: re-targeting drops the ones
            // for which none is found.
            const size_t e = index_of(m_queue.top());
            if (!joinable(e))
                retarget(e);
            else {
                ++joins;
                join(e, joins + 1 == m_count);
            }
        }
        return read_out();
    }

private:
    static PolylineEnds make_ends(const Polylines &polylines)
    {
        PolylineEnds ends(2 * polylines.size());
        for (size_t i = 0; i < polylines.size(); ++i) {
            const Point &first = polylines[i].points.front(), &last = polylines[i].points.back();
            ends[2 * i].position[0] = double(first.x), ends[2 * i].position[1] = double(first.y);
            ends[2 * i + 1].position[0] = double(last.x), ends[2 * i + 1].position[1] = double(last.y);
        }
        return ends;
    }

    size_t index_of(const PolylineEnd &e) const { return size_t(&e - m_ends.data()); }

    // The run an end point belongs to as a join partner: its own, or for a free
    // end the one its partner lies inside.
    size_t joined_run(size_t e) { return m_ids.root(m_ends[e].run_id != 0 ? m_ends[e].run_id : m_ends[e ^ 1].run_id); }
    size_t run_of(size_t e) { return m_ids.root(std::max(m_ends[e].run_id, m_ends[e ^ 1].run_id)); }
    double penalty(size_t run) const { return m_runs[run].travel_flipped - m_runs[run].travel; }
    bool   is_middle(size_t e) const { return m_ends[e].run_id != 0 && m_ends[e ^ 1].run_id != 0; }
    bool   holds_start(size_t run) const
    {
        return m_start_end != none && (m_runs[run].first_end == m_start_end || m_runs[run].last_end == m_start_end);
    }

    void dequeue(size_t e)
    {
        if (m_ends[e].queue_index == none)
            return;
        m_queue.remove_at(m_ends[e].queue_index);
        m_ends[e].queue_index = none;
    }

    // The top entry's proposal still stands: its candidate is not inside a run,
    // the join closes no cycle, its cost is current and it flips no run that
    // holds the start end.
    bool joinable(size_t e)
    {
        const PolylineEnd &pe = m_ends[e];
        const size_t       f  = pe.candidate;
        if (is_middle(f))
            return false;
        const size_t r1 = joined_run(e), r2 = joined_run(f);
        if (r1 == r2 && r1 != 0)
            return false;
        const bool   flip_e = pe.run_id != 0, flip_f = m_ends[f].run_id != 0;
        const double cost   = distance(pe, m_ends[f]) + (flip_e ? penalty(r1) : 0.) + (flip_f ? penalty(r2) : 0.);
        if (std::abs(cost - pe.cost) > m_stale_tolerance)
            return false;
        return !(flip_e && holds_start(r1)) && !(flip_f && holds_start(r2));
    }

    void join(size_t e, bool last_join)
    {
        const size_t f = m_ends[e].candidate, e2 = e ^ 1, f2 = f ^ 1;
        const size_t r1 = joined_run(e), r2 = joined_run(f);
        m_queue.pop();
        m_ends[e].queue_index = none;
        dequeue(f);
        m_ends[e].candidate = none;

        const bool flip_e = m_ends[e].run_id != 0, flip_f = m_ends[f].run_id != 0;
        if (flip_e)
            flip(r1);
        if (flip_f)
            flip(r2);

        const size_t id = m_ids.merge(r1, r2);
        if (id == m_runs.size())
            m_runs.emplace_back();

        const auto other_free_end = [&](size_t run, size_t end, size_t lone) {
            if (run == 0)
                return lone;
            return m_runs[run].first_end == end ? m_runs[run].last_end : m_runs[run].first_end;
        };
        PolylineRun joined;
        joined.first_end      = other_free_end(r1, e, e2);
        joined.last_end       = other_free_end(r2, f, f2);
        joined.travel         = (r1 ? m_runs[r1].travel : 0.) + (r2 ? m_runs[r2].travel : 0.) + distance(m_ends[f], m_ends[e]);
        joined.travel_flipped = (r1 ? m_runs[r1].travel_flipped : 0.) + (r2 ? m_runs[r2].travel_flipped : 0.) +
                                distance(m_ends[f2], m_ends[e2]);
        m_runs[id] = joined;

        if (joined.first_end != e2)
            dequeue(e2);
        if (joined.last_end != f2)
            dequeue(f2);
        m_ends[e].link = f;
        m_ends[f].link = e;
        for (size_t x : { e, f, e2, f2 })
            m_ends[x].run_id = id;
        for (size_t x : { joined.first_end, joined.last_end })
            if (x != m_start_end)
                m_ends[x].run_id = 0;
        mark_if_middle(e);
        mark_if_middle(f);

        if (last_join)
            return;
        retarget(joined.first_end ^ 1);
        retarget(joined.last_end ^ 1);
        if (flip_e)
            retarget(joined.first_end);
        if (flip_f)
            retarget(joined.last_end);
    }

    // Middle points stay middle points; searches stop counting them.
    void mark_if_middle(size_t e)
    {
        if (m_middle[e / 2] || !is_middle(e))
            return;
        m_middle[e / 2] = true;
        for (size_t x : { e & ~size_t(1), e | 1 })
            if (x != m_start_end)
                m_joinable->remove(x);
    }

    // Reverses every polyline of the run in place, keeping their order: the
    // path a0 b0 - a1 b1 - ... - ak bk becomes b0 a0 - b1 a1 - ... - bk ak.
    void flip(size_t run)
    {
        PolylineRun &r  = m_runs[run];
        const size_t a0 = r.first_end;
        size_t       a = a0, previous = none;
        for (;;) {
            const size_t b = a ^ 1, next = m_ends[b].link;
            m_ends[b].link = previous;
            m_ends[a].link = next == none ? none : next ^ 1;
            if (next == none)
                break;
            previous = a;
            a        = next;
        }
        std::swap(r.travel, r.travel_flipped);
        r.first_end = a0 ^ 1;
        r.last_end  = a;
        std::swap(m_ends[a0].run_id, m_ends[a0 ^ 1].run_id);
        std::swap(m_ends[a].run_id, m_ends[a ^ 1].run_id);
    }

    // Proposes a new candidate for r and re-queues it. A join at an end inside
    // the run holding the start end would flip that run, which is never
    // allowed, so such ends leave the queue for good instead of cycling back
    // with the same rejected proposal.
    void retarget(size_t r)
    {
        PolylineEnd &pr = m_ends[r];
        pr.candidate    = none;
        if (r == m_start_end || (pr.run_id != 0 && holds_start(run_of(r)))) {
            dequeue(r);
            return;
        }
        const size_t g      = run_of(r);
        const auto   accept = [&](size_t d) {
            if (d == r || d == (r ^ 1) || d == m_start_end || is_middle(d))
                return false;
            const size_t h = run_of(d);
            if (h != g)
                return m_ends[d].run_id == 0 || !holds_start(h);
            return g == 0;
        };
        const size_t d = m_tree.find_nearest(pr.position[0], pr.position[1], accept,
                                             [&](size_t node) { return m_joinable->any_below(node); });
        dequeue(r);
        if (d == EndTree::npos)
            return;
        pr.candidate = d;
        pr.cost      = distance(pr, m_ends[d]) + (pr.run_id != 0 ? penalty(g) : 0.) +
                  (m_ends[d].run_id != 0 ? penalty(m_ids.root(m_ends[d].run_id)) : 0.);
        m_queue.push(pr);
    }

    // Reads the chain from its first end. When the budget ran out before every
    // join was made, the remaining runs follow, each from one of its free
    // ends, in the order of their lowest polyline index.
    TravelOrder read_out()
    {
        size_t first = m_start_end;
        while (first == none && !m_queue.empty()) {
            const size_t e = index_of(m_queue.top());
            m_queue.pop();
            if (m_ends[e].link == none)
                first = e;
        }
        TravelOrder       order;
        std::vector<bool> emitted(m_count, false);
        order.reserve(m_count);
        const auto emit_from = [&](size_t s) {
            for (; s != none; s = m_ends[s ^ 1].link) {
                order.emplace_back(s / 2, (s & 1) != 0);
                emitted[s / 2] = true;
            }
        };
        if (first != none)
            emit_from(first);
        for (size_t i = 0; i < m_count && order.size() < m_count; ++i) {
            if (emitted[i])
                continue;
            size_t s = 2 * i;
            while (m_ends[s].link != none)
                s = m_ends[s].link ^ 1;
            emit_from(s);
        }
        return order;
    }

    size_t                                          m_count;
    PolylineEnds                                    m_ends;
    EndTree                                         m_tree;
    chaining::PathIdMerger                          m_ids;
    std::vector<PolylineRun>                        m_runs;
    TrackedMinHeap<PolylineEnd, CostKey, QueueSlot> m_queue;
    std::optional<chaining::LiveEndCounts>          m_joinable;
    std::vector<bool>                               m_middle;
    size_t                                          m_start_end = none;
    double                                          m_stale_tolerance;
};

} // namespace

TravelOrder chain_polylines_with_flips(const Polylines &polylines, const std::optional<Point> &start)
{
    chaining::require_end_points(polylines, "chain_polylines_with_flips");
    if (polylines.empty())
        return {};
    if (polylines.size() == 1) {
        const Points &pts      = polylines.front().points;
        const bool    reversed = start && distance_squared(*start, pts.front()) > distance_squared(*start, pts.back());
        return { { 0, reversed } };
    }
    return PolylineChainer(polylines, start).run();
}

} // namespace Zintra
