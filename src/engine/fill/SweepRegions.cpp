#include "fill/SweepRegions.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace Zintra {

namespace {

int32_t vertical_partner(const ScanCrossing &c, LinkKind kind)
{
    if (c.prev_link == kind)
        return c.prev;
    if (c.next_link == kind)
        return c.next;
    return -1;
}

ScanCrossing phony_crossing(CrossingKind kind, int64_t height)
{
    ScanCrossing c;
    c.contour      = std::numeric_limits<size_t>::max();
    c.segment      = std::numeric_limits<size_t>::max();
    c.y_num        = height;
    c.y_den        = 1;
    c.prev         = -1;
    c.next         = -1;
    c.kind         = kind;
    c.prev_link    = LinkKind::Phony;
    c.next_link    = LinkKind::Phony;
    c.prev_quality = LinkQuality::Blocked;
    c.next_quality = LinkQuality::Blocked;
    return c;
}

void renumber(int32_t &index, const std::vector<int32_t> &new_index)
{
    if (index >= 0 && size_t(index) < new_index.size())
        index = new_index[size_t(index)];
}

// The crossing just below the next OuterTop above k, or that OuterTop when the one below is outer.
size_t below_next_outer_top(const ScanLine &line, size_t k)
{
    const auto &cs = line.crossings;
    size_t      m  = k + 1;
    while (m < cs.size() && cs[m].kind != CrossingKind::OuterTop)
        ++m;
    if (m >= cs.size())
        return cs.size() - 1;
    return cs[m - 1].is_inner() ? m - 1 : m;
}

size_t seed_run_end(const ScanLine &line, size_t start)
{
    size_t candidate = below_next_outer_top(line, start);
    for (;;) {
        const VerticalLink link = open_vertical_link(line.crossings[candidate], LinkKind::Up);
        if (link.partner < 0 || size_t(link.partner) <= candidate)
            return candidate;
        candidate = below_next_outer_top(line, size_t(link.partner));
    }
}

int32_t side_partner(const ScanCrossing &c, bool towards_next)
{
    if (towards_next)
        return c.next_link == LinkKind::Side ? c.next : -1;
    return c.prev_link == LinkKind::Side ? c.prev : -1;
}

CrossingSpan run_span(const ScanLines &lines, size_t b, size_t t, size_t line, size_t other, bool towards_next)
{
    const auto &cs = lines[line].crossings;
    size_t      p  = b;
    int32_t     first = -1;
    while (p < cs.size()) {
        const ScanCrossing &c = cs[p];
        if (!c.is_inner()) {
            ++p;
            continue;
        }
        if ((first = side_partner(c, towards_next)) >= 0)
            break;
        if (p == t)
            return std::nullopt;
        if (c.kind == CrossingKind::InnerTop && !(p + 1 < cs.size() && cs[p + 1].kind == CrossingKind::InnerBottom)) {
            const VerticalLink link = open_vertical_link(c, LinkKind::Up);
            if (link.partner < 0 || size_t(link.partner) <= p)
                return std::nullopt;
            p = size_t(link.partner);
        } else
            ++p;
    }
    if (first < 0)
        return std::nullopt;
    const size_t bottom = run_bottom(lines[other], size_t(first));
    size_t       q      = t;
    for (;;) {
        const ScanCrossing &c = cs[q];
        if (c.is_inner()) {
            const int32_t partner = side_partner(c, towards_next);
            if (partner >= 0)
                return std::make_pair(bottom, run_top(lines[other], size_t(partner)));
            if (q == b)
                return std::nullopt;
            if (c.kind == CrossingKind::InnerBottom && !(q > 0 && cs[q - 1].kind == CrossingKind::InnerTop)) {
                const VerticalLink link = open_vertical_link(c, LinkKind::Down);
                if (link.partner < 0 || size_t(link.partner) >= q)
                    return std::nullopt;
                q = size_t(link.partner);
                continue;
            }
        }
        if (q == 0)
            return std::nullopt;
        --q;
    }
}

uint64_t crossing_key(int32_t line, int32_t crossing) { return (uint64_t(uint32_t(line)) << 32) | uint32_t(crossing); }

void insert_sorted(std::vector<SweepRegion *> &list, SweepRegion *region)
{
    const auto it = std::lower_bound(list.begin(), list.end(), region);
    if (it == list.end() || *it != region)
        list.insert(it, region);
}

// Appends `region` to the neighbour list of every region whose run starts at
// a run of the span, walking the runs of the span's line upwards.
void collect_span_neighbours(const ScanLine &line, size_t line_index, const std::pair<size_t, size_t> &span,
                             const std::unordered_map<uint64_t, SweepRegion *> &by_bottom, SweepRegion *region,
                             bool into_right_list)
{
    const auto &cs  = line.crossings;
    size_t      cur = span.first;
    for (;;) {
        if (const auto it = by_bottom.find(crossing_key(int32_t(line_index), int32_t(cur))); it != by_bottom.end())
            (into_right_list ? it->second->right_neighbours : it->second->left_neighbours).push_back(region);
        const size_t top = run_top(line, cur);
        if (top == span.second)
            return;
        cur = top + 1;
        while (cur < cs.size() && cs[cur].kind != CrossingKind::InnerBottom)
            ++cur;
        if (cur >= cs.size() || cur <= top)
            return;
    }
}

} // namespace

VerticalLink open_vertical_link(const ScanCrossing &c, LinkKind kind)
{
    if (c.prev_link == kind)
        return c.prev_quality == LinkQuality::Open ? VerticalLink{ c.prev, true } : VerticalLink{};
    if (c.next_link == kind)
        return c.next_quality == LinkQuality::Open ? VerticalLink{ c.next, false } : VerticalLink{};
    return {};
}

void split_pinched_runs(ScanLines &lines)
{
    for (size_t l = 1; l < lines.size(); ++l) {
        auto &cs = lines[l].crossings;
        if (cs.empty())
            continue;
        std::vector<size_t> pinched;
        for (size_t k = 1; k + 1 < cs.size(); k += 2) {
            if (cs[k].kind == CrossingKind::OuterTop || k + 2 >= cs.size())
                continue;
            const ScanCrossing &hi = cs[k + 1], &lo2 = cs[k + 2];
            if (lo2.kind == CrossingKind::InnerBottom &&
                vertical_partner(lo2, LinkKind::Down) + 1 != vertical_partner(hi, LinkKind::Up))
                pinched.push_back(k + 1);
        }
        if (pinched.empty())
            continue;
        std::vector<ScanCrossing> rebuilt;
        rebuilt.reserve(cs.size() + 2 * pinched.size());
        std::vector<int32_t> new_index(cs.size());
        size_t               next_pinched = 0;
        for (size_t k = 0; k < cs.size(); ++k) {
            new_index[k] = int32_t(rebuilt.size());
            rebuilt.push_back(cs[k]);
            if (next_pinched < pinched.size() && pinched[next_pinched] == k) {
                ++next_pinched;
                const int64_t h = (int64_t(cs[k].y()) + int64_t(cs[k + 1].y())) / 2;
                rebuilt.push_back(phony_crossing(CrossingKind::OuterTop, h));
                rebuilt.push_back(phony_crossing(CrossingKind::OuterBottom, h));
            }
        }
        cs = std::move(rebuilt);
        for (ScanCrossing &c : cs) {
            if (c.prev_link == LinkKind::Up || c.prev_link == LinkKind::Down)
                renumber(c.prev, new_index);
            if (c.next_link == LinkKind::Up || c.next_link == LinkKind::Down)
                renumber(c.next, new_index);
        }
        for (ScanCrossing &c : lines[l - 1].crossings)
            if (c.next_link == LinkKind::Side)
                renumber(c.next, new_index);
        if (l + 1 < lines.size())
            for (ScanCrossing &c : lines[l + 1].crossings)
                if (c.prev_link == LinkKind::Side)
                    renumber(c.prev, new_index);
    }
}

CrossingSpan left_run_span(const ScanLines &lines, size_t b, size_t t, size_t line, size_t left_line)
{
    return run_span(lines, b, t, line, left_line, false);
}

CrossingSpan right_run_span(const ScanLines &lines, size_t b, size_t t, size_t line, size_t right_line)
{
    return run_span(lines, b, t, line, right_line, true);
}

SweepRegions build_sweep_regions(ScanLines &lines)
{
    SweepRegions regions;
    for (size_t s = 0; s < lines.size(); ++s) {
        auto        &cs = lines[s].crossings;
        const size_t n  = cs.size();
        if (n <= 2)
            continue;
        size_t k = 1;
        do {
            while (k < n && cs[k].kind != CrossingKind::InnerBottom)
                ++k;
            if (k == n)
                break;
            const size_t end = seed_run_end(lines[s], k);
            if (!cs[k].run_taken) {
                SweepRegion region;
                region.left = region.right = RunRef{ int32_t(s), int32_t(k), int32_t(end) };
                cs[k].run_taken            = true;
                size_t count = 1, b = k, t = end;
                for (size_t i = s + 1; i < lines.size(); ++i) {
                    const CrossingSpan span = right_run_span(lines, b, t, i - 1, i);
                    if (!span || run_top(lines[i], span->first) != span->second)
                        break;
                    const CrossingSpan back = left_run_span(lines, span->first, span->second, i, i - 1);
                    if (!back || back->first != b || back->second != t)
                        break;
                    region.right = RunRef{ int32_t(i), int32_t(span->first), int32_t(span->second) };
                    lines[i].crossings[span->first].run_taken = true;
                    ++count;
                    b = span->first;
                    t = span->second;
                }
                region.odd_lines = count % 2 == 1;
                regions.push_back(std::move(region));
            }
            k = std::max(end + 1, k + 1);
        } while (k + 1 < n);
    }
    return regions;
}

void connect_sweep_regions(SweepRegions &regions, const InsetOutlines &outlines, const ScanLines &lines)
{
    std::unordered_map<uint64_t, SweepRegion *> by_left_bottom, by_right_bottom;
    for (SweepRegion &r : regions) {
        by_left_bottom.emplace(crossing_key(r.left.line, r.left.bottom), &r);
        by_right_bottom.emplace(crossing_key(r.right.line, r.right.bottom), &r);
    }
    for (SweepRegion &r : regions) {
        const size_t ll = size_t(r.left.line), rl = size_t(r.right.line);
        if (ll > 0)
            if (const CrossingSpan span = left_run_span(lines, size_t(r.left.bottom), size_t(r.left.top), ll, ll - 1))
                collect_span_neighbours(lines[ll - 1], ll - 1, *span, by_right_bottom, &r, true);
        if (rl + 1 < lines.size())
            if (const CrossingSpan span = right_run_span(lines, size_t(r.right.bottom), size_t(r.right.top), rl, rl + 1))
                collect_span_neighbours(lines[rl + 1], rl + 1, *span, by_left_bottom, &r, false);
    }
    // Pointers into one list sort by position in it.
    for (SweepRegion &r : regions) {
        std::sort(r.left_neighbours.begin(), r.left_neighbours.end());
        std::sort(r.right_neighbours.begin(), r.right_neighbours.end());
    }
    for (SweepRegion &r : regions) {
        for (SweepRegion *left : std::vector<SweepRegion *>(r.left_neighbours))
            insert_sorted(left->right_neighbours, &r);
        for (SweepRegion *right : std::vector<SweepRegion *>(r.right_neighbours))
            insert_sorted(right->left_neighbours, &r);
    }
    for (SweepRegion &r : regions) {
        const float c0 = sweep_region_cost(r, false, outlines, lines);
        const float c1 = sweep_region_cost(r, true, outlines, lines);
        r.cost_from_bottom = c1 >= c0 ? 0.f : c0 - c1;
        r.cost_from_top    = c1 >= c0 ? c1 - c0 : 0.f;
    }
}

float sweep_region_cost(const SweepRegion &region, bool flipped, const InsetOutlines &outlines, const ScanLines &lines)
{
    size_t i   = size_t(region.left.line);
    size_t c   = region.entry_crossing(flipped);
    float  sum = 0.f;
    std::optional<Point> pending;
    for (;;) {
        const ScanLine &line = lines[i];
        const bool      up   = line.crossings[c].is_bottom();
        if (pending) {
            const size_t beyond = up ? c - 1 : c + 1;
            const float  dx     = float(line.x - pending->x);
            const float  dy     = float(line.crossings[beyond].y() - pending->y);
            sum += std::sqrt(dx * dx + dy * dy);
            pending.reset();
        }
        const auto [e, r] = walk_region_run(line, c, [](size_t) {}, [](size_t, const VerticalLink &) {});
        if (i == size_t(region.right.line) || r < 0)
            return sum * float(1e-6);
        const size_t        j  = up ? run_top(lines[i + 1], size_t(r)) : run_bottom(lines[i + 1], size_t(r));
        const ScanCrossing &ec = line.crossings[e];
        if (ec.next_link == LinkKind::Side && ec.next == int32_t(j) && ec.next_quality == LinkQuality::Open)
            sum += float(side_link_length(outlines, lines, i, e, j)) * 0.5f;
        else
            pending = Point(line.x, line.crossings[up ? e + 1 : e - 1].y());
        ++i;
        c = j;
    }
}

} // namespace Zintra
