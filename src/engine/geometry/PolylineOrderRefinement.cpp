#include "geometry/PolylineOrderRefinement.hpp"

#include "geometry/ChainingSupport.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace Zintra {

namespace {

constexpr double infinite_cost = std::numeric_limits<double>::max();

double distance(const Vec2d &a, const Vec2d &b)
{
    const double dx = a.x() - b.x(), dy = a.y() - b.y();
    return std::sqrt(dx * dx + dy * dy);
}

// Travel of the joins as the items stand, and as if every item were reversed
// in place.
struct Travel
{
    double forward  = 0.;
    double reversed = 0.;
};

struct Span
{
    size_t first = 0; // half-open range of item positions
    size_t last  = 0;
};

// Flags of one span in an arrangement: bit 0 reverse (visit last item first),
// bit 1 flip (travel every item backwards); the two cancel for each item.
bool reverse_of(unsigned flags) { return (flags & 1) != 0; }
bool flip_of(unsigned flags) { return (flags & 2) != 0; }

// The three spans of an arrangement code (0, 1, 2) in visiting order.
std::array<Span, 3> arranged(unsigned arrangement, const std::array<Span, 3> &s)
{
    switch (arrangement) {
    case 1: return { s[0], s[2], s[1] };
    case 2: return { s[1], s[0], s[2] };
    default: return s;
    }
}

class SpanExchange
{
public:
    explicit SpanExchange(std::vector<TravelItem> &items) : m_items(items), m_prefix(items.size()), m_tried(items.size()) {}

    void run()
    {
        const size_t n      = m_items.size();
        const size_t passes = std::min<size_t>(n, 100);
        for (size_t pass = 0; pass < passes; ++pass)
            if (!improve_once())
                return;
    }

private:
    struct Exchange
    {
        double   cost = infinite_cost;
        unsigned code = 0;
    };

    const TravelItem &item(size_t i) const { return m_items[i]; }

    void compute_prefix()
    {
        m_prefix[0] = Travel{};
        for (size_t i = 1; i < m_items.size(); ++i)
            m_prefix[i] = Travel{ m_prefix[i - 1].forward + distance(item(i).start, item(i - 1).end),
                                  m_prefix[i - 1].reversed + distance(item(i).end, item(i - 1).start) };
    }

    // One pass: the first join, longest first, that leads to a strictly shorter
    // arrangement has its best one applied.
    bool improve_once()
    {
        const size_t n = m_items.size();
        compute_prefix();
        std::vector<std::pair<double, size_t>> joins;
        joins.reserve(n - 1);
        for (size_t i = 1; i < n; ++i)
            joins.emplace_back(distance(item(i).start, item(i - 1).end), i);
        // Longest first, equal lengths by position. A pass mostly ends at its
        // first join, so the joins come off a heap instead of being sorted.
        const auto shorter = [](const auto &l, const auto &r) { return l.first < r.first || (l.first == r.first && l.second > r.second); };
        std::make_heap(joins.begin(), joins.end(), shorter);
        std::fill(m_tried.begin(), m_tried.end(), false);
        const double total = m_prefix[n - 1].forward;
        for (auto end = joins.end(); end != joins.begin(); --end) {
            std::pop_heap(joins.begin(), end, shorter);
            const size_t i1    = (end - 1)->second;
            m_tried[i1]        = true;
            double   best      = total;
            size_t   best_i2   = 0;
            unsigned best_code = 0;
            for (size_t i2 = 1; i2 < n; ++i2) {
                if (m_tried[i2])
                    continue;
                const Exchange x = best_exchange(std::min(i1, i2), std::max(i1, i2), best);
                if (x.code != 0 && x.cost < best) {
                    best      = x.cost;
                    best_i2   = i2;
                    best_code = x.code;
                }
            }
            if (best_i2 != 0) {
                apply(std::min(i1, best_i2), std::max(i1, best_i2), best_code);
                return true;
            }
        }
        return false;
    }

    double internal(const Span &s, bool flip) const
    {
        const Travel &to = m_prefix[s.last - 1], &from = m_prefix[s.first];
        return flip ? to.reversed - from.reversed : to.forward - from.forward;
    }

    // A lower bound of an arrangement's costs over its flag codes (without
    // code 0 when `skip_identity`), found span by span: for each flag of the
    // middle span the cheapest first span with its join, and the cheapest
    // last span with its join.
    static double least_cost(const double (&ix)[4], const double (&iy)[4], const double (&iz)[4], const double (&j1)[4][4],
                             const double (&j2)[4][4], bool skip_identity)
    {
        constexpr double none  = std::numeric_limits<double>::infinity();
        double           least = none;
        for (unsigned fy = 0; fy < 4; ++fy) {
            // Over all flags of the outer spans, and over the non-zero ones.
            double before = none, before_flagged = none, after = none, after_flagged = none;
            for (unsigned f = 0; f < 4; ++f) {
                const double b = ix[f] + j1[f][fy], c = iz[f] + j2[fy][f];
                before         = std::min(before, b);
                after          = std::min(after, c);
                if (f != 0) {
                    before_flagged = std::min(before_flagged, b);
                    after_flagged  = std::min(after_flagged, c);
                }
            }
            const double outer = skip_identity && fy == 0 ? std::min(before_flagged + after, before + after_flagged) : before + after;
            least              = std::min(least, outer + iy[fy]);
        }
        return least;
    }

    // The cheapest of the 192 re-assemblies of the spans [0, a), [a, b),
    // [b, n) that is strictly below `bound`, the first one found among equal
    // costs; code 0 when there is none. With the bound at the best found so
    // far for a join, this picks the same exchange as a search bounded by
    // the current total would, since only a cost below that best can win.
    Exchange best_exchange(size_t a, size_t b, double bound) const
    {
        const std::array<Span, 3> spans{ Span{ 0, a }, Span{ a, b }, Span{ b, m_items.size() } };
        // A span is entered and left at the ends of its first and last items:
        // [0] first start, [1] first end, [2] last start, [3] last end. By
        // flags (bit 0 reverse, bit 1 flip): not reversed, it is entered at
        // its first item (at the start unless flipped) and left at its last;
        // reversed, the other way round.
        constexpr unsigned entry_point[4] = { 0, 3, 1, 2 };
        constexpr unsigned exit_point[4]  = { 3, 0, 2, 1 };
        Vec2d  points[3][4];
        // Internal travel by flags, infinite where a one-item span is
        // reversed: that only repeats its flip.
        double internals[3][4];
        for (size_t s = 0; s < 3; ++s) {
            const TravelItem &first = item(spans[s].first), &last = item(spans[s].last - 1);
            points[s][0] = first.start;
            points[s][1] = first.end;
            points[s][2] = last.start;
            points[s][3] = last.end;
            const bool single = spans[s].last - spans[s].first == 1;
            for (unsigned f = 0; f < 4; ++f)
                internals[s][f] = single && reverse_of(f) ? infinite_cost : internal(spans[s], flip_of(f));
        }
        // Join lengths between the span pairs that arrangements put next to
        // each other, for all 16 flag pairs: [pair][from flags][to flags].
        constexpr size_t neighbours[5][2] = { { 0, 1 }, { 1, 2 }, { 0, 2 }, { 2, 1 }, { 1, 0 } };
        double           joins[5][4][4];
        for (size_t pair = 0; pair < 5; ++pair)
            for (unsigned fx = 0; fx < 4; ++fx)
                for (unsigned fy = 0; fy < 4; ++fy)
                    joins[pair][fx][fy] = distance(points[neighbours[pair][1]][entry_point[fy]], points[neighbours[pair][0]][exit_point[fx]]);

        // Per arrangement: its spans in visiting order and the neighbour
        // pairs of its two joins. The 64 flag codes k of an arrangement give
        // the flags fx = k & 3, fy = (k >> 2) & 3, fz = k >> 4 of its spans.
        constexpr size_t orders[3][3] = { { 0, 1, 2 }, { 0, 2, 1 }, { 1, 0, 2 } };
        constexpr size_t pairs[3][2]  = { { 0, 1 }, { 2, 3 }, { 4, 2 } };
        Exchange         best{ bound, 0 };
        for (unsigned arrangement = 0; arrangement < 3; ++arrangement) {
            const double(&ix)[4] = internals[orders[arrangement][0]];
            const double(&iy)[4] = internals[orders[arrangement][1]];
            const double(&iz)[4] = internals[orders[arrangement][2]];
            const double(&j1)[4][4] = joins[pairs[arrangement][0]];
            const double(&j2)[4][4] = joins[pairs[arrangement][1]];
            // All terms are non-negative, so any summation order is exact to
            // a few units in the last place; a margin far above that makes
            // the skip safe.
            if (least_cost(ix, iy, iz, j1, j2, arrangement == 0) > best.cost * (1. + 1e-12))
                continue;
            // Summed in the order internal x, y, z, join 1, join 2, laid out
            // by k so that the innermost loop runs over contiguous entries.
            double xy[4][4], first_join[4][4], costs[64];
            for (unsigned fy = 0; fy < 4; ++fy)
                for (unsigned fx = 0; fx < 4; ++fx) {
                    xy[fy][fx]         = ix[fx] + iy[fy];
                    first_join[fy][fx] = j1[fx][fy];
                }
            for (unsigned fz = 0; fz < 4; ++fz)
                for (unsigned fy = 0; fy < 4; ++fy)
                    for (unsigned fx = 0; fx < 4; ++fx)
                        costs[16 * fz + 4 * fy + fx] = xy[fy][fx] + iz[fz] + first_join[fy][fx] + j2[fy][fz];
            // The scan is over k first, then arrangement: among equal costs
            // the smaller k wins, then the earlier arrangement. Mostly nothing
            // comes near the best, which one minimum over all codes shows.
            const unsigned first_code = arrangement == 0 ? 1 : 0;
            double         least      = costs[first_code];
            for (unsigned k = first_code + 1; k < 64; ++k)
                least = std::min(least, costs[k]);
            if (least > best.cost)
                continue;
            for (unsigned k = first_code; k < 64; ++k)
                if (costs[k] <= best.cost && (costs[k] < best.cost || (best.code != 0 && k < best.code % 64)))
                    best = Exchange{ costs[k], arrangement * 64 + k };
        }
        return best;
    }

    void apply(size_t a, size_t b, unsigned code)
    {
        const std::array<Span, 3> spans = arranged(code / 64, { Span{ 0, a }, Span{ a, b }, Span{ b, m_items.size() } });
        m_buffer.clear();
        m_buffer.reserve(m_items.size());
        for (size_t position = 0; position < 3; ++position) {
            const unsigned flags    = ((code % 64) >> (2 * position)) & 3;
            const bool     backward = reverse_of(flags) != flip_of(flags);
            const Span    &s        = spans[position];
            for (size_t j = 0; j < s.last - s.first; ++j) {
                TravelItem it = item(reverse_of(flags) ? s.last - 1 - j : s.first + j);
                if (backward)
                    std::swap(it.start, it.end);
                m_buffer.push_back(it);
            }
        }
        m_items.swap(m_buffer);
    }

    std::vector<TravelItem> &m_items;
    std::vector<TravelItem>  m_buffer;
    std::vector<Travel>      m_prefix;
    std::vector<bool>        m_tried;
};

} // namespace

void refine_by_span_exchange(std::vector<TravelItem> &items)
{
    if (items.size() < 2)
        return;
    SpanExchange(items).run();
}

void refine_polyline_order(Polylines &polylines)
{
    chaining::require_end_points(polylines, "refine_polyline_order");
    std::vector<TravelItem> items;
    items.reserve(polylines.size());
    for (size_t i = 0; i < polylines.size(); ++i)
        items.push_back(TravelItem{ polylines[i].points.front().to_vec2d(), polylines[i].points.back().to_vec2d(), i });
    refine_by_span_exchange(items);
    Polylines out;
    out.reserve(polylines.size());
    for (const TravelItem &it : items) {
        out.push_back(std::move(polylines[it.source_index]));
        if (out.back().points.front().to_vec2d() == it.end)
            out.back().reverse();
    }
    polylines = std::move(out);
}

} // namespace Zintra
