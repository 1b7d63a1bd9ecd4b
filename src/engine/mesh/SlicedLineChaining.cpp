#include "mesh/SlicedLineChaining.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace Zintra {

namespace {

double polyline_length(const Points &points)
{
    double length = 0.;
    for (size_t i = 1; i < points.size(); ++i)
        length += std::hypot(double(points[i].x - points[i - 1].x), double(points[i].y - points[i - 1].y));
    return length;
}

double squared_distance(const Point &a, const Point &b)
{
    const double dx = double(a.x) - double(b.x), dy = double(a.y) - double(b.y);
    return dx * dx + dy * dy;
}

// The first line not yet used among the sorted run whose key equals value.
template<typename Key>
FacetSliceLine *first_unused(const std::vector<FacetSliceLine*> &sorted, int32_t value, Key key)
{
    auto it = std::lower_bound(sorted.begin(), sorted.end(), value,
                               [&](const FacetSliceLine *l, int32_t v) { return key(l) < v; });
    for (; it != sorted.end() && key(*it) == value; ++it)
        if (!(*it)->used())
            return *it;
    return nullptr;
}

struct ChainEnd
{
    OpenChain *chain = nullptr;
    bool       is_start = true;

    const MeshFeatureRef &ref() const { return is_start ? chain->start : chain->end; }
    const Point          &point() const { return is_start ? chain->points.front() : chain->points.back(); }
};

// Chain ends hashed by grid cell; ends of used chains count as absent.
class ChainEndLookup
{
public:
    explicit ChainEndLookup(coord_t radius)
    {
        const int64_t min_cell = 2 * radius + 4;
        while ((int64_t(1) << m_log2) < min_cell)
            ++m_log2;
    }

    void insert(const ChainEnd &end)
    {
        if (!end.chain->points.empty())
            m_cells.emplace(cell_key(end.point().x >> m_log2, end.point().y >> m_log2), end);
    }
    void erase(const ChainEnd &end)
    {
        if (end.chain->used || end.chain->points.empty())
            return;
        auto [begin, stop] = m_cells.equal_range(cell_key(end.point().x >> m_log2, end.point().y >> m_log2));
        for (auto it = begin; it != stop; ++it)
            if (it->second.chain == end.chain && it->second.is_start == end.is_start) {
                m_cells.erase(it);
                return;
            }
    }
    // The closest end within the radius (r2 = radius squared), with its squared distance.
    const ChainEnd *closest(const Point &p, double r2, double &best_d2) const
    {
        const coord_t half = coord_t(1) << (m_log2 - 1);
        const coord_t cx = (p.x + half) >> m_log2, cy = (p.y + half) >> m_log2;
        const ChainEnd *best = nullptr;
        best_d2 = std::numeric_limits<double>::max();
        for (coord_t y = cy - 1; y <= cy; ++y)
            for (coord_t x = cx - 1; x <= cx; ++x) {
                auto [begin, stop] = m_cells.equal_range(cell_key(x, y));
                for (auto it = begin; it != stop; ++it) {
                    if (it->second.chain->used)
                        continue;
                    if (const double d2 = squared_distance(p, it->second.point()); d2 < best_d2) {
                        best_d2 = d2;
                        best = &it->second;
                    }
                }
            }
        return best != nullptr && best_d2 < r2 ? best : nullptr;
    }

private:
    static uint64_t cell_key(coord_t x, coord_t y) { return uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y); }

    int                                        m_log2 = 0;
    std::unordered_multimap<uint64_t, ChainEnd> m_cells;
};

} // namespace

Polygons lines_to_loops(FacetSliceLines &lines)
{
    Polygons loops;
    OpenChains chains;
    chain_lines_by_mesh_topology(lines, loops, chains);
    if (!chains.empty()) {
        join_chains_at_shared_features(chains, loops, false);
        join_chains_at_shared_features(chains, loops, true);
        join_chains_across_gaps(chains, loops, 2.0, false);
        join_chains_across_gaps(chains, loops, 2.0, true);
    }
    return loops;
}

void chain_lines_by_mesh_topology(FacetSliceLines &lines, Polygons &loops, OpenChains &chains)
{
    std::vector<FacetSliceLine*> by_edge, by_vertex;
    for (FacetSliceLine &line : lines)
        if (!line.used()) {
            if (line.a_edge != -1)
                by_edge.push_back(&line);
            if (line.a_vertex != -1)
                by_vertex.push_back(&line);
        }
    auto edge_key = [](const FacetSliceLine *l) { return l->a_edge; };
    auto vertex_key = [](const FacetSliceLine *l) { return l->a_vertex; };
    std::sort(by_edge.begin(), by_edge.end(), [&](auto *l, auto *r) { return edge_key(l) < edge_key(r); });
    std::sort(by_vertex.begin(), by_vertex.end(), [&](auto *l, auto *r) { return vertex_key(l) < vertex_key(r); });

    for (FacetSliceLine &seed : lines) {
        if (seed.used())
            continue;
        seed.set_used();
        Points points{seed.a};
        FacetSliceLine *last = &seed;
        for (;;) {
            FacetSliceLine *next = last->b_edge != -1 ? first_unused(by_edge, last->b_edge, edge_key) : nullptr;
            if (next == nullptr && last->b_vertex != -1)
                next = first_unused(by_vertex, last->b_vertex, vertex_key);
            if (next == nullptr)
                break;
            points.push_back(next->a);
            next->set_used();
            last = next;
        }
        if ((seed.a_edge != -1 && seed.a_edge == last->b_edge) || (seed.a_vertex != -1 && seed.a_vertex == last->b_vertex)) {
            loops.emplace_back(std::move(points));
        } else {
            points.push_back(last->b);
            OpenChain chain;
            chain.start = {seed.a_vertex, seed.a_edge};
            chain.end = {last->b_vertex, last->b_edge};
            chain.length = polyline_length(points);
            chain.points = std::move(points);
            chains.push_back(std::move(chain));
        }
    }
}

std::vector<OpenChain*> open_chains_by_length(OpenChains &chains, bool recompute)
{
    std::vector<OpenChain*> out;
    for (OpenChain &chain : chains)
        if (!chain.used) {
            if (recompute)
                chain.length = polyline_length(chain.points);
            out.push_back(&chain);
        }
    std::sort(out.begin(), out.end(), [](const OpenChain *l, const OpenChain *r) { return l->length < r->length; });
    return out;
}

void join_chains_at_shared_features(OpenChains &chains, Polygons &loops, bool reversed)
{
    std::vector<ChainEnd> entries;
    for (OpenChain &chain : chains) {
        if (chain.start.valid())
            entries.push_back({&chain, true});
        if (reversed && chain.end.valid())
            entries.push_back({&chain, false});
    }
    std::sort(entries.begin(), entries.end(),
              [](const ChainEnd &l, const ChainEnd &r) { return l.ref().key() < r.ref().key(); });
    // Where each chain's end entry sits, kept in step when entries swap places.
    std::vector<int64_t> end_pos(chains.size(), -1);
    auto index_of = [&](const OpenChain *c) { return size_t(c - chains.data()); };
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].is_start)
            end_pos[index_of(entries[i].chain)] = int64_t(i);

    for (OpenChain *c : open_chains_by_length(chains, false)) {
        if (c->used)
            continue;
        c->used = true;
        for (;;) {
            // An end without a reference has key 0 like mesh vertex 0: it matches nothing.
            const ChainEnd *found = nullptr;
            if (c->end.valid()) {
                const int64_t key = c->end.key();
                auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                           [](const ChainEnd &e, int64_t k) { return e.ref().key() < k; });
                for (; it != entries.end() && it->ref().key() == key; ++it)
                    if (!it->chain->used) {
                        found = &*it;
                        break;
                    }
            }
            if (found == nullptr) {
                c->used = false;
                break;
            }
            OpenChain *n = found->chain;
            const bool at_start = found->is_start;
            if (at_start)
                c->points.insert(c->points.end(), n->points.begin() + 1, n->points.end());
            else
                c->points.insert(c->points.end(), n->points.rbegin() + 1, n->points.rend());
            c->length += n->length;
            n->points.clear();
            n->length = 0.;
            n->used = true;
            MeshFeatureRef &far_end = at_start ? n->end : n->start;
            if (!reversed)
                c->end = far_end;
            else {
                std::swap(c->end, far_end);
                const int64_t c_pos = end_pos[index_of(c)];
                const int64_t n_pos = at_start ? end_pos[index_of(n)] : -1;
                if (c_pos >= 0 && n_pos >= 0) {
                    std::swap(entries[size_t(c_pos)], entries[size_t(n_pos)]);
                    end_pos[index_of(c)] = n_pos;
                    end_pos[index_of(n)] = c_pos;
                }
            }
            if ((c->start.edge != -1 && c->start.edge == c->end.edge) ||
                (c->start.vertex != -1 && c->start.vertex == c->end.vertex)) {
                c->points.pop_back();
                if (c->points.size() >= 3) {
                    Polygon loop(std::move(c->points));
                    if (reversed && loop.area() < 0.)
                        loop.reverse();
                    loops.push_back(std::move(loop));
                }
                c->points.clear();
                break;
            }
        }
    }
}

void join_chains_across_gaps(OpenChains &chains, Polygons &loops, double max_gap_mm, bool reversed)
{
    const coord_t radius = coord_t(max_gap_mm / mm_per_unit);
    const double r2 = double(radius) * double(radius);
    const std::vector<OpenChain*> candidates = open_chains_by_length(chains, true);
    ChainEndLookup lookup(radius);
    for (OpenChain *c : candidates) {
        lookup.insert({c, true});
        if (reversed)
            lookup.insert({c, false});
    }
    for (OpenChain *c : candidates) {
        if (c->used || c->points.empty())
            continue;
        if (reversed)
            lookup.erase({c, false});
        c->used = true;
        int joined = 1;
        for (;;) {
            double n_d2 = 0.;
            const ChainEnd *n = lookup.closest(c->points.back(), r2, n_d2);
            const double h = squared_distance(c->points.back(), c->points.front());
            enum { GiveUp, Connect, Close } action;
            if (n != nullptr)
                action = h >= r2 ? Connect : n_d2 <= h ? Close
                       : std::sqrt(h) < 0.3 * polyline_length(c->points) ? Close : Connect;
            else
                action = h < r2 ? Close : GiveUp;

            if (action == GiveUp) {
                c->used = false;
                if (reversed)
                    lookup.insert({c, false});
                break;
            }
            if (action == Connect) {
                OpenChain *other = n->chain;
                Points &src = other->points;
                if (n->is_start)
                    c->points.insert(c->points.end(), src.begin() + (src.front() == c->points.back() ? 1 : 0), src.end());
                else
                    c->points.insert(c->points.end(), src.rbegin() + (src.back() == c->points.back() ? 1 : 0), src.rend());
                ++joined;
                lookup.erase({other, true});
                if (reversed)
                    lookup.erase({other, false});
                other->points.clear();
                other->used = true;
                continue;
            }
            c->used = false;
            lookup.erase({c, true});
            if (h == 0.)
                c->points.pop_back();
            if (c->points.size() >= 3) {
                Polygon loop(std::move(c->points));
                if (reversed && joined > 1 && loop.area() < 0.)
                    loop.reverse();
                loops.push_back(std::move(loop));
            }
            c->points.clear();
            c->used = true;
            break;
        }
    }
}

ExPolygons loops_to_expolygons_by_nesting(FacetSliceLines &lines)
{
    const Polygons loops = lines_to_loops(lines);
    ExPolygons islands;
    std::vector<double> areas;
    std::vector<const Polygon*> holes;
    for (const Polygon &loop : loops) {
        if (const double area = loop.area(); area >= 0.) {
            islands.emplace_back(loop);
            areas.push_back(area);
        } else
            holes.push_back(&loop);
    }
    if (islands.empty())
        return islands;
    for (const Polygon *hole : holes) {
        ExPolygon *best = nullptr;
        double best_area = std::numeric_limits<double>::max();
        for (size_t i = 0; i < islands.size(); ++i)
            if (areas[i] < best_area && islands[i].contour.contains(hole->first_point(), true)) {
                best_area = areas[i];
                best = &islands[i];
            }
        if (best != nullptr)
            best->holes.push_back(*hole);
    }
    return islands;
}

} // namespace Zintra
