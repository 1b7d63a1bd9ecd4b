#include "fill/SweepOrder.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Zintra {

namespace {

constexpr float two_to_minus_64 = 5.42101086e-20f;

size_t region_index(const SweepRegions &regions, const SweepRegion *region) { return size_t(region - regions.data()); }

float directional_cost(const PathStep &step)
{
    return step.flipped ? step.region->cost_from_top : step.region->cost_from_bottom;
}

// An index in [0, m) without bias: redraws the rare outputs that would favour low indices.
size_t uniform_index(std::mt19937_64 &generator, size_t m)
{
    const uint64_t threshold = (0 - uint64_t(m)) % uint64_t(m);
    for (;;) {
        const unsigned __int128 product = (unsigned __int128)generator() * uint64_t(m);
        if (uint64_t(product) >= threshold)
            return size_t(uint64_t(product >> 64));
    }
}

struct Candidate
{
    size_t      region  = 0;
    bool        flipped = false;
    RegionLink *link    = nullptr;
    float       probability = 0.f;
    // Position in the queue for a candidate taken from it.
    size_t queue_position = 0;
};

class RegionOrdering
{
public:
    RegionOrdering(const SweepRegions &regions, const InsetOutlines &outlines, const ScanLines &lines)
        : m_regions(regions), m_table(regions, outlines, lines)
    {
        m_initial_waiting.reserve(regions.size());
        for (size_t i = 0; i < regions.size(); ++i) {
            m_initial_waiting.push_back(1 + regions[i].left_neighbours.size());
            if (regions[i].left_neighbours.empty())
                m_initial_queue.push_back(i);
        }
    }

    SweepPath run(std::mt19937_64 &generator)
    {
        // Every region has a left neighbour only if the neighbour lists are cyclic; keep the list order then.
        if (m_initial_queue.empty()) {
            SweepPath path;
            for (const SweepRegion &region : m_regions)
                path.push_back(PathStep{ &region, false, nullptr });
            return path;
        }
        const float greedy_length = greedy_order();
        m_table.set_all_pheromones(0.1f / greedy_length);
        const size_t ants = std::min<size_t>(m_regions.size(), 10);
        float        best_length = std::numeric_limits<float>::max();
        SweepPath    best;
        for (int round = 0, idle = 0; round < 25 && idle < 8; ++round) {
            bool improved = false;
            for (size_t ant = 0; ant < ants; ++ant) {
                SweepPath path = ant_order(generator, greedy_length);
                if (path.empty())
                    continue;
                float length = directional_cost(path.back());
                for (size_t i = 1; i < path.size(); ++i)
                    length = (directional_cost(path[i - 1]) + length) + path[i - 1].link->length;
                if (length < best_length) {
                    best_length = length;
                    best        = std::move(path);
                    if (length == 0.f)
                        return best;
                    improved = true;
                }
            }
            for (size_t i = 0; i + 1 < best.size(); ++i)
                best[i].link->pheromone = 0.9f * best[i].link->pheromone + 0.1f / (best_length + 0.0001f);
            idle = improved ? 0 : idle + 1;
        }
        return best;
    }

private:
    void restore()
    {
        m_waiting = m_initial_waiting;
        m_queue   = m_initial_queue;
    }

    RegionLink &link(size_t from, bool from_flipped, size_t to, bool to_flipped)
    {
        return m_table.link(m_regions[from], from_flipped, m_regions[to], to_flipped);
    }

    void remove_from_queue(size_t position)
    {
        m_queue[position] = m_queue.back();
        m_queue.pop_back();
    }

    // The length of the nearest-neighbour order, which only scales the pheromone.
    float greedy_order()
    {
        restore();
        size_t current = m_queue.back();
        m_queue.pop_back();
        --m_waiting[current];
        bool  direction = false;
        float length    = m_regions[current].cost_from_bottom;
        while (!m_queue.empty() || !m_regions[current].right_neighbours.empty()) {
            float       best_visibility = 0.f;
            Candidate   chosen;
            bool        found = false, from_queue = false;
            const auto consider = [&](size_t region, size_t position, bool queued) {
                for (const bool flipped : { false, true }) {
                    RegionLink &l = link(current, direction, region, flipped);
                    if (l.visibility > best_visibility) {
                        best_visibility = l.visibility;
                        chosen          = Candidate{ region, flipped, &l, 0.f, position };
                        found           = true;
                        from_queue      = queued;
                    }
                }
            };
            for (const SweepRegion *n : m_regions[current].right_neighbours)
                if (m_waiting[region_index(m_regions, n)] == 2)
                    consider(region_index(m_regions, n), 0, false);
            if (best_visibility == 0.f)
                for (size_t q = 0; q < m_queue.size(); ++q)
                    consider(m_queue[q], q, true);
            if (!found)
                break;
            for (const SweepRegion *n : m_regions[current].right_neighbours) {
                const size_t index = region_index(m_regions, n);
                if (--m_waiting[index] == 1 && index != chosen.region)
                    m_queue.push_back(index);
            }
            if (from_queue)
                remove_from_queue(chosen.queue_position);
            length += (chosen.flipped ? m_regions[chosen.region].cost_from_top
                                      : m_regions[chosen.region].cost_from_bottom) +
                      chosen.link->length;
            m_waiting[chosen.region] = 0;
            current   = chosen.region;
            direction = chosen.flipped;
        }
        return length;
    }

    void add_candidates(size_t from, bool from_flipped, size_t region, size_t position)
    {
        for (const bool flipped : { false, true }) {
            RegionLink &l = link(from, from_flipped, region, flipped);
            m_candidates.push_back(
                Candidate{ region, flipped, &l, std::pow(l.pheromone, 1.f) * std::pow(l.visibility, 2.f), position });
        }
    }

    size_t choose_candidate(std::mt19937_64 &generator) const
    {
        const float q = float(generator()) * two_to_minus_64;
        if (q < 0.9f) {
            size_t best = 0;
            for (size_t i = 1; i < m_candidates.size(); ++i)
                if (m_candidates[i].probability > m_candidates[best].probability)
                    best = i;
            return best;
        }
        float total = 0.f;
        for (const Candidate &c : m_candidates)
            total += c.probability;
        float t = float(generator()) * total * two_to_minus_64;
        for (size_t i = 0; i < m_candidates.size(); ++i) {
            t -= m_candidates[i].probability;
            if (t <= 0.f)
                return i;
        }
        return m_candidates.size() - 1;
    }

    SweepPath ant_order(std::mt19937_64 &generator, float greedy_length)
    {
        restore();
        SweepPath    path;
        const size_t k       = uniform_index(generator, m_queue.size());
        const bool   flipped = generator() > uint64_t(std::numeric_limits<int64_t>::max());
        const size_t start   = m_queue[k];
        remove_from_queue(k);
        --m_waiting[start];
        path.push_back(PathStep{ &m_regions[start], flipped, nullptr });
        for (;;) {
            const size_t head      = region_index(m_regions, path.back().region);
            const bool   head_flip = path.back().flipped;
            if (m_queue.empty() && m_regions[head].right_neighbours.empty())
                break;
            m_candidates.clear();
            for (const SweepRegion *n : m_regions[head].right_neighbours) {
                const size_t index = region_index(m_regions, n);
                if (--m_waiting[index] == 1)
                    add_candidates(head, head_flip, index, 0);
            }
            const size_t from_neighbours = m_candidates.size();
            if (from_neighbours == 0)
                for (size_t q = 0; q < m_queue.size(); ++q)
                    add_candidates(head, head_flip, m_queue[q], q);
            if (m_candidates.empty())
                break;
            const size_t     choice = choose_candidate(generator);
            const Candidate &chosen = m_candidates[choice];
            for (size_t i = 0; i < from_neighbours; ++i) {
                const size_t region = m_candidates[i].region;
                if (region != chosen.region && (m_queue.empty() || m_queue.back() != region))
                    m_queue.push_back(region);
            }
            if (choice >= from_neighbours)
                remove_from_queue(chosen.queue_position);
            path.back().link = chosen.link;
            path.push_back(PathStep{ &m_regions[chosen.region], chosen.flipped, nullptr });
            m_waiting[chosen.region] = 0;
            chosen.link->pheromone   = 0.9f * chosen.link->pheromone + 0.1f * (0.1f / greedy_length);
        }
        return path;
    }

    const SweepRegions    &m_regions;
    RegionLinkTable        m_table;
    std::vector<size_t>    m_initial_waiting, m_waiting;
    std::vector<size_t>    m_initial_queue, m_queue;
    std::vector<Candidate> m_candidates;
};

Point crossing_point(const ScanLines &lines, size_t line, size_t crossing) { return lines[line].point(crossing); }

// The outer crossing next to crossing c on its line, away from its run.
Point beyond_point(const ScanLines &lines, size_t line, size_t c, bool below)
{
    return Point(lines[line].x, lines[line].crossings[below ? c - 1 : c + 1].y());
}

// Replaces the polyline's end at crossing c by the outer crossing beyond it.
void end_at_outline(Polyline &polyline, const ScanLines &lines, size_t line, size_t c, bool below)
{
    if (polyline.points.back() != crossing_point(lines, line, c))
        polyline.points.push_back(crossing_point(lines, line, c));
    polyline.points.back() = beyond_point(lines, line, c, below);
}

void append_contour(Points &out, const Polygon &contour, size_t from_segment, size_t to_segment, bool forward)
{
    if (forward)
        append_contour_forward(out, contour, from_segment, to_segment);
    else
        append_contour_backward(out, contour, from_segment, to_segment);
}

bool open_side_link_to(const ScanCrossing &c, size_t j)
{
    return c.next_link == LinkKind::Side && c.next == int32_t(j) && c.next_quality == LinkQuality::Open;
}

} // namespace

RegionLink &RegionLinkTable::link(const SweepRegion &from, bool from_flipped, const SweepRegion &to, bool to_flipped)
{
    const uint64_t n   = 2 * uint64_t(m_regions.size());
    const uint64_t row = 2 * region_index(m_regions, &from) + (from_flipped ? 1 : 0);
    const uint64_t col = 2 * region_index(m_regions, &to) + (to_flipped ? 1 : 0);
    auto [it, inserted] = m_links.try_emplace(row * n + col);
    RegionLink &l       = it->second;
    if (!inserted)
        return l;
    l.pheromone = m_initial_pheromone;
    const size_t        from_line = size_t(from.right.line), to_line = size_t(to.left.line);
    const size_t        e  = from.exit_crossing(from_flipped), s = to.entry_crossing(to_flipped);
    const ScanCrossing &ec = m_lines[from_line].crossings[e];
    if (to_line == from_line + 1 && open_side_link_to(ec, s)) {
        l.length = float(side_link_length(m_outlines, m_lines, from_line, e, s)) * float(1e-6);
    } else {
        const float dx = float(m_lines[to_line].x - m_lines[from_line].x);
        const float dy = float(m_lines[to_line].crossings[s].y() - ec.y());
        l.length       = float(1e-6) * std::sqrt(dx * dx + dy * dy);
    }
    l.visibility = 1.f / (l.length + 0.0001f);
    return l;
}

void RegionLinkTable::set_all_pheromones(float pheromone)
{
    m_initial_pheromone = pheromone;
    for (auto &[key, l] : m_links)
        l.pheromone = pheromone;
}

SweepPath order_sweep_regions(const SweepRegions &regions, const InsetOutlines &outlines, const ScanLines &lines,
                              std::mt19937_64 &generator)
{
    return RegionOrdering(regions, outlines, lines).run(generator);
}

void close_trace(Polylines &out)
{
    Polyline &polyline = out.back();
    polyline.remove_repeated_points();
    const Points &pts   = polyline.points;
    const auto    close = [](const Point &a, const Point &b) {
        return std::llabs(a.x - b.x) <= 100 && std::llabs(a.y - b.y) <= 100;
    };
    if (pts.size() < 2 || (pts.size() == 2 && close(pts[0], pts[1]))) {
        out.pop_back();
        return;
    }
    if (out.size() < 2)
        return;
    Points &before = out[out.size() - 2].points;
    if (!close(before.back(), pts.front()))
        return;
    before.back() = Point((before.back().x + pts.front().x) / 2, (before.back().y + pts.front().y) / 2);
    before.insert(before.end(), pts.begin() + 1, pts.end());
    out.pop_back();
}

void append_side_contour(const ScanLines &lines, size_t l, const Polygon &contour, size_t i, size_t j,
                         Polyline &polyline)
{
    const ScanCrossing &a = lines[l].crossings[i];
    append_contour(polyline.points, contour, a.segment, lines[l + 1].crossings[j].segment, a.is_bottom());
    polyline.points.push_back(crossing_point(lines, l + 1, j));
}

void trace_sweep_path(const SweepPath &path, const InsetOutlines &outlines, const ScanLines &lines, Polylines &out)
{
    bool open = false;
    const auto finish_open = [&](size_t line, size_t crossing) {
        end_at_outline(out.back(), lines, line, crossing, lines[line].crossings[crossing].is_bottom());
        close_trace(out);
        open = false;
    };
    for (size_t step = 0; step < path.size(); ++step) {
        const SweepRegion &region = *path[step].region;
        size_t             c      = region.entry_crossing(path[step].flipped);
        if (open) {
            const SweepRegion  &prev = *path[step - 1].region;
            const size_t        pl   = size_t(prev.right.line);
            const size_t        e    = prev.exit_crossing(path[step - 1].flipped);
            const ScanCrossing &ec   = lines[pl].crossings[e];
            if (size_t(region.left.line) == pl + 1 && open_side_link_to(ec, c))
                append_side_contour(lines, pl, outlines.contour(ec.contour), e, c, out.back());
            else
                finish_open(pl, e);
        }
        for (size_t h = size_t(region.left.line);; ++h) {
            const auto &cs = lines[h].crossings;
            const bool  up = cs[c].is_bottom();
            if (open)
                out.back().points.push_back(crossing_point(lines, h, c));
            else {
                out.emplace_back();
                out.back().points.push_back(beyond_point(lines, h, c, up));
                open = true;
            }
            Points &pts      = out.back().points;
            const auto [v, r] = walk_region_run(
                lines[h], c, [&](size_t k) { pts.push_back(crossing_point(lines, h, k)); },
                [&](size_t k, const VerticalLink &link) {
                    // Going up the prev link runs forward along the contour; going down the next link does.
                    append_contour(pts, outlines.contour(cs[k].contour), cs[k].segment, cs[size_t(link.partner)].segment,
                                   link.via_prev == up);
                    pts.push_back(crossing_point(lines, h, size_t(link.partner)));
                });
            if (h == size_t(region.right.line) || r < 0)
                break;
            const size_t j = up ? run_top(lines[h + 1], size_t(r)) : run_bottom(lines[h + 1], size_t(r));
            if (open_side_link_to(cs[v], j))
                append_side_contour(lines, h, outlines.contour(cs[v].contour), v, j, out.back());
            else {
                end_at_outline(out.back(), lines, h, v, !up);
                close_trace(out);
                open = false;
            }
            c = j;
        }
    }
    if (open) {
        const SweepRegion &last = *path.back().region;
        finish_open(size_t(last.right.line), last.exit_crossing(path.back().flipped));
    }
}

} // namespace Zintra
