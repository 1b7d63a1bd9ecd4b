#include "perimeters/WallLineOrder.hpp"

#include "geometry/Line.hpp"
#include "perimeters/arachne/CellGrids.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace Zintra {

using Arachne::ExtrusionLine;

size_t LineOrderRequirementHash::operator()(const LineOrderRequirement &r) const
{
    const size_t a = std::hash<const void *>()(r.first), b = std::hash<const void *>()(r.second);
    return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}

namespace {

struct LineLoc
{
    Point                position;
    coord_t              width;
    const ExtrusionLine *line;
};

struct LineLocPosition
{
    const Point &operator()(const LineLoc &loc) const { return loc.position; }
};

} // namespace

LineOrderRequirements wall_line_order_requirements(const std::vector<const ExtrusionLine *> &lines, bool outer_to_inner)
{
    LineOrderRequirements requirements;
    requirements.max_load_factor(0.8f);
    coord_t max_width = 0;
    size_t  junction_count = 0;
    for (const ExtrusionLine *line : lines) {
        junction_count += line->size();
        for (const Arachne::ExtrusionJunction &j : line->junctions)
            max_width = std::max(max_width, j.width);
    }
    if (max_width <= 0)
        return requirements;
    const coord_t radius = coord_t(double(max_width) * double(1.9f));
    Arachne::PointCellGrid<LineLoc, LineLocPosition> grid(radius, junction_count);
    std::vector<LineLoc> locs;
    locs.reserve(junction_count);
    for (const ExtrusionLine *line : lines)
        for (const Arachne::ExtrusionJunction &j : line->junctions) {
            locs.push_back({j.position, j.width, line});
            grid.insert(locs.back());
        }
    for (const LineLoc &c : locs)
        grid.visit_nearby(c.position, radius, [&](const LineLoc &q) {
            const ExtrusionLine *f = c.line, *g = q.line;
            if (f == g)
                return true;
            const uint64_t fi = f->inset_index, gi = g->inset_index;
            if (fi == gi || std::max(fi, gi) - std::min(fi, gi) > 1)
                return true;
            const double max_dist = double(coord_t(double((c.width + q.width) / 2) * double(1.9f)));
            const double dx = double(c.position.x - q.position.x), dy = double(c.position.y - q.position.y);
            if (std::abs(dx) > max_dist || std::abs(dy) > max_dist || dx * dx + dy * dy > max_dist * max_dist)
                return true;
            if (f->is_odd) {
                if (!g->is_odd && gi < fi)
                    requirements.emplace(g, f);
            } else if (!g->is_odd) {
                if ((gi < fi) == outer_to_inner)
                    requirements.emplace(g, f);
                else
                    requirements.emplace(f, g);
            } else if (fi < gi) {
                requirements.emplace(f, g);
            }
            return true;
        });
    return requirements;
}

OrderedExtrusionLines order_wall_lines(const Arachne::WallLinesPerInset &insets, bool outer_to_inner)
{
    std::vector<const ExtrusionLine *> lines;
    for (size_t k = 0; k < insets.size(); ++k)
        for (const ExtrusionLine &line : insets[outer_to_inner ? k : insets.size() - 1 - k])
            lines.push_back(&line);
    const size_t count = lines.size();
    OrderedExtrusionLines ordered;
    if (count == 0)
        return ordered;
    ordered.reserve(count);

    std::unordered_map<const ExtrusionLine *, size_t> index_of;
    for (size_t i = 0; i < count; ++i)
        index_of.emplace(lines[i], i);
    std::vector<size_t>              blocked(count, 0);
    std::vector<std::vector<size_t>> blocking(count);
    for (const auto &[before, after] : wall_line_order_requirements(lines, outer_to_inner)) {
        ++blocked[index_of[after]];
        blocking[index_of[before]].push_back(index_of[after]);
    }

    std::vector<bool> processed(count, false);
    Point             current = lines.front()->empty() ? Point(0, 0) : lines.front()->junctions.front().position;
    std::vector<size_t> candidates;
    while (ordered.size() < count) {
        candidates.clear();
        for (size_t i = 0; i < count; ++i)
            if (!processed[i] && blocked[i] == 0)
                candidates.push_back(i);
        // Requirements never form a cycle; should one appear, take the rest as they come.
        if (candidates.empty())
            for (size_t i = 0; i < count; ++i)
                if (!processed[i])
                    candidates.push_back(i);
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&lines](size_t a, size_t b) { return !lines[a]->is_closed && lines[b]->is_closed; });
        constexpr double unset = std::numeric_limits<double>::max();
        size_t           best = candidates.front();
        double           best_dist = unset;
        bool             best_closed = false;
        for (size_t i : candidates) {
            const ExtrusionLine &line = *lines[i];
            if (line.empty()) {
                if (best_dist == unset) {
                    best = i;
                    best_closed = line.is_closed;
                }
                continue;
            }
            const double d = std::sqrt(distance_squared(current, line.junctions.front().position));
            if (d < best_dist && !(!line.is_closed && best_dist == unset && best_closed)) {
                best = i;
                best_dist = d;
                best_closed = line.is_closed;
            }
        }
        const ExtrusionLine &chosen = *lines[best];
        ordered.push_back({&chosen, chosen.is_outline()});
        processed[best] = true;
        for (size_t after : blocking[best])
            if (blocked[after] > 0)
                --blocked[after];
        if (!chosen.empty())
            current = chosen.is_closed ? chosen.junctions.front().position : chosen.junctions.back().position;
    }
    return ordered;
}

namespace {

double point_to_chain_distance(const Point &p, const ExtrusionLine &line)
{
    const auto &j = line.junctions;
    if (j.size() == 1)
        return std::sqrt(distance_squared(p, j.front().position));
    double best = std::numeric_limits<double>::max();
    for (size_t i = 1; i < j.size(); ++i)
        best = std::min(best, distance_to_squared(Line(j[i - 1].position, j[i].position), p));
    return std::sqrt(best);
}

double chain_distance(const ExtrusionLine &a, const ExtrusionLine &b)
{
    double best = std::numeric_limits<double>::max();
    if (a.empty() || b.empty())
        return best;
    for (const Arachne::ExtrusionJunction &j : a.junctions)
        best = std::min(best, point_to_chain_distance(j.position, b));
    for (const Arachne::ExtrusionJunction &j : b.junctions)
        best = std::min(best, point_to_chain_distance(j.position, a));
    return best;
}

class InnerOuterInnerGrouping
{
public:
    InnerOuterInnerGrouping(const OrderedExtrusionLines &ordered, double outer_threshold, double inner_threshold)
        : m_ordered(ordered), m_visited(ordered.size(), false), m_outer_threshold(outer_threshold),
          m_inner_threshold(inner_threshold) {}

    OrderedExtrusionLines run()
    {
        for (size_t i = 0; i < m_ordered.size(); ++i)
            if (m_ordered[i].line->inset_index == 0 && !m_visited[i])
                group_around_outer_wall(i);
        for (size_t i = 0; i < m_ordered.size(); ++i)
            if (!m_visited[i])
                m_result.push_back(m_ordered[i]);
        return std::move(m_result);
    }

private:
    void take(size_t i)
    {
        m_result.push_back(m_ordered[i]);
        m_visited[i] = true;
    }

    void move_longest_to(std::vector<size_t> &list, bool to_front) const
    {
        if (list.empty())
            return;
        const auto longest = std::max_element(list.begin(), list.end(), [this](size_t a, size_t b) {
            return m_ordered[a].line->length() < m_ordered[b].line->length();
        });
        std::iter_swap(longest, to_front ? list.begin() : list.end() - 1);
    }

    std::vector<size_t> find_neighbour_walls(const std::vector<size_t> &frontier, uint64_t level) const
    {
        std::vector<size_t> found;
        for (size_t k : frontier) {
            const double threshold = m_ordered[k].line->inset_index == 0 ? m_outer_threshold : m_inner_threshold;
            for (size_t f = 0; f < m_ordered.size(); ++f) {
                if (m_ordered[f].line->inset_index != level ||
                    std::find(frontier.begin(), frontier.end(), f) != frontier.end() ||
                    std::find(found.begin(), found.end(), f) != found.end())
                    continue;
                if (chain_distance(*m_ordered[k].line, *m_ordered[f].line) <= threshold)
                    found.push_back(f);
            }
        }
        return found;
    }

    void group_around_outer_wall(size_t i)
    {
        std::vector<size_t> list = find_neighbour_walls({i}, 1);
        move_longest_to(list, false);
        take(i);
        for (size_t f : list)
            if (!m_visited[f])
                take(f);
        std::vector<size_t> frontier = std::move(list);
        for (uint64_t level = 2;; ++level) {
            list = find_neighbour_walls(frontier, level);
            if (list.empty())
                break;
            std::erase_if(list, [this](size_t f) { return bool(m_visited[f]); });
            move_longest_to(list, true);
            for (size_t f : list)
                take(f);
            frontier = std::move(list);
        }
    }

    const OrderedExtrusionLines &m_ordered;
    std::vector<bool>            m_visited;
    double                       m_outer_threshold;
    double                       m_inner_threshold;
    OrderedExtrusionLines        m_result;
};

// Within each group that starts at an outer wall, the walls of inset 2 and
// deeper go first (reversed), then the outer wall and its first inner wall.
void put_deep_walls_first(OrderedExtrusionLines &list)
{
    size_t start = 0;
    while (start < list.size()) {
        constexpr size_t none = std::numeric_limits<size_t>::max();
        size_t           a = none, b = none, c = none, end = list.size() - 1;
        for (size_t k = start; k < list.size(); ++k) {
            const uint64_t inset = list[k].line->inset_index;
            if (inset == 0 && a != none && b != none) {
                end = k - 1;
                break;
            }
            if (inset == 0 && a == none)
                a = k;
            else if (inset == 1 && a != none && b == none)
                b = k;
            else if (inset == 2 && a != none && c == none)
                c = k;
        }
        if (a != none && b != none && c != none) {
            OrderedExtrusionLines group;
            for (size_t k = end + 1; k-- > c;)
                group.push_back(list[k]);
            for (size_t k = start; k < c; ++k)
                group.push_back(list[k]);
            std::copy(group.begin(), group.end(), list.begin() + std::ptrdiff_t(start));
        }
        start = end + 1;
    }
}

} // namespace

OrderedExtrusionLines reorder_for_inner_outer_inner(OrderedExtrusionLines ordered, double outer_threshold,
                                                    double inner_threshold)
{
    std::stable_partition(ordered.begin(), ordered.end(), [](const OrderedExtrusionLine &e) {
        return e.is_outline && e.line->inset_index == 0;
    });
    OrderedExtrusionLines result = InnerOuterInnerGrouping(ordered, outer_threshold, inner_threshold).run();
    put_deep_walls_first(result);
    return result;
}

} // namespace Zintra
