#include "mesh/StlRepair.hpp"

#include <boost/log/trivial.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Edge table of one pass: chained buckets over a pool of entries. At most one
// unmatched entry per key and facet waits in the table; a new entry links with
// the first stored entry of another facet with the same key.
class EdgeHashTable
{
public:
    explicit EdgeHashTable(size_t facet_count)
    {
        static constexpr uint32_t primes[] = {98317,    196613,    393241,    786433,    1572869,   3145739,   6291469,   12582917,
                                              25165843, 50331653,  100663319, 201326611, 402653189, 805306457, 1610612741};
        m_size = primes[std::size(primes) - 1];
        for (uint32_t prime : primes)
            if (uint64_t(prime) > 6 * uint64_t(facet_count) - 1 || facet_count == 0) {
                m_size = prime;
                break;
            }
        m_heads.assign(m_size, -1);
        m_pool.reserve(facet_count * 3 / 2 + 16);
    }

    template<typename Link> void insert(const stl_edge_entry &entry, Link &&link)
    {
        const auto &k = entry.key;
        const uint32_t bucket = ((k[0] / 11 + k[1] / 7 + k[2] / 3) ^ (k[3] / 11 + k[4] / 7 + k[5] / 3)) % m_size;
        int32_t previous = -1;
        for (int32_t current = m_heads[bucket]; current != -1; current = m_pool[size_t(current)].next) {
            const Node &node = m_pool[size_t(current)];
            if (node.entry.facet != entry.facet && node.entry.key == entry.key) {
                link(entry, node.entry);
                if (previous == -1)
                    m_heads[bucket] = node.next;
                else
                    m_pool[size_t(previous)].next = node.next;
                return;
            }
            previous = current;
        }
        m_pool.push_back({entry, -1});
        if (previous == -1)
            m_heads[bucket] = int32_t(m_pool.size() - 1);
        else
            m_pool[size_t(previous)].next = int32_t(m_pool.size() - 1);
    }

private:
    struct Node
    {
        stl_edge_entry entry;
        int32_t        next;
    };
    uint32_t             m_size = 0;
    std::vector<int32_t> m_heads;
    std::vector<Node>    m_pool;
};

uint32_t float_key_word(float value)
{
    if (value == 0.f)
        value = 0.f; // -0.0 keys like +0.0
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

bool lexicographically_less(const stl_vertex &a, const stl_vertex &b)
{
    if (a.x() != b.x()) return a.x() < b.x();
    if (a.y() != b.y()) return a.y() < b.y();
    return a.z() < b.z();
}

stl_edge_entry exact_entry(stl_mesh &mesh, int facet, int edge)
{
    const stl_vertex &a = mesh.facets[size_t(facet)].corners[size_t(edge)];
    const stl_vertex &b = mesh.facets[size_t(facet)].corners[size_t((edge + 1) % 3)];
    mesh.stats.min_edge_extent = std::min(mesh.stats.min_edge_extent, (a - b).cwiseAbs().maxCoeff());
    stl_edge_entry entry{{}, facet, edge};
    const stl_vertex *lo = &a, *hi = &b;
    if (!lexicographically_less(a, b)) {
        std::swap(lo, hi);
        entry.edge += 3;
    }
    for (int i = 0; i < 3; ++i) {
        entry.key[size_t(i)]     = float_key_word((*lo)[i]);
        entry.key[size_t(i) + 3] = float_key_word((*hi)[i]);
    }
    return entry;
}

using Cell = std::array<int32_t, 3>;

// Cell of a point for the nearby pass; false when it does not fit in 32-bit cell numbers.
bool nearby_cell(const stl_vertex &p, const stl_vertex &min, float tolerance, Cell &cell)
{
    for (int i = 0; i < 3; ++i) {
        const float v = std::trunc((p[i] - min[i]) / tolerance);
        if (!(v >= -2147483648.f && v < 2147483648.f))
            return false;
        cell[size_t(i)] = int32_t(v);
    }
    return true;
}

int linked_edges(const stl_adjacency &links)
{
    return (links.neighbour[0] != -1) + (links.neighbour[1] != -1) + (links.neighbour[2] != -1);
}

void count_links(stl_mesh_stats &stats, int count)
{
    if (count == 1) ++stats.facets_with_1_link;
    else if (count == 2) ++stats.facets_with_2_links;
    else if (count == 3) ++stats.facets_with_3_links;
}

// Lowers the one counter that matches the facet's present number of links.
void uncount_links(stl_mesh_stats &stats, int count)
{
    if (count == 1) --stats.facets_with_1_link;
    else if (count == 2) --stats.facets_with_2_links;
    else if (count == 3) --stats.facets_with_3_links;
}

bool is_degenerate(const stl_triangle &f)
{
    return f.corners[0] == f.corners[1] || f.corners[1] == f.corners[2] || f.corners[0] == f.corners[2];
}

bool valid_facet(const stl_mesh &mesh, int facet)
{
    return facet >= 0 && size_t(facet) < mesh.facets.size() && size_t(facet) < mesh.links.size();
}

} // namespace

stl_fan_step stl_fan_walk_step(int v, bool &direction)
{
    stl_fan_step step;
    if (v > 2) {
        if (direction)
            step = {(v + 1) % 3, v % 3};
        else
            step = {(v + 2) % 3, (v + 2) % 3};
        direction = !direction;
    } else if (direction)
        step = {(v + 2) % 3, (v + 2) % 3};
    else
        step = {(v + 1) % 3, v};
    return step;
}

void stl_link_pair(stl_mesh &mesh, const stl_edge_entry &a, const stl_edge_entry &b)
{
    stl_adjacency &la = mesh.links[size_t(a.facet)];
    stl_adjacency &lb = mesh.links[size_t(b.facet)];
    la.neighbour[size_t(a.edge % 3)]  = b.facet;
    la.far_corner[size_t(a.edge % 3)] = int8_t((b.edge + 2) % 3);
    lb.neighbour[size_t(b.edge % 3)]  = a.facet;
    lb.far_corner[size_t(b.edge % 3)] = int8_t((a.edge + 2) % 3);
    if ((a.edge < 3) == (b.edge < 3)) {
        la.far_corner[size_t(a.edge % 3)] += 3;
        lb.far_corner[size_t(b.edge % 3)] += 3;
    }
    mesh.stats.connected_edge_count += 2;
    count_links(mesh.stats, linked_edges(la));
    count_links(mesh.stats, linked_edges(lb));
}

void stl_connect_exact(stl_mesh &mesh)
{
    stl_mesh_stats &stats = mesh.stats;
    stats.connected_edge_count = 0;
    stats.facets_with_1_link = stats.facets_with_2_links = stats.facets_with_3_links = 0;

    for (uint32_t i = 0; i < stats.number_of_facets;) {
        if (is_degenerate(mesh.facets[i])) {
            mesh.facets[i] = mesh.facets[stats.number_of_facets - 1];
            --stats.number_of_facets;
            mesh.facets.pop_back();
            mesh.links.pop_back();
            ++stats.facets_removed;
            ++stats.degenerate_facets;
        } else
            ++i;
    }
    // Lists left one longer by a failed removal are cut back to the count.
    mesh.facets.resize(stats.number_of_facets);
    mesh.links.assign(stats.number_of_facets, stl_adjacency());
    if (stats.number_of_facets == 0)
        return;

    EdgeHashTable table(stats.number_of_facets);
    auto link = [&mesh](const stl_edge_entry &a, const stl_edge_entry &b) { stl_link_pair(mesh, a, b); };
    for (int i = 0; i < int(stats.number_of_facets); ++i)
        for (int k = 0; k < 3; ++k)
            table.insert(exact_entry(mesh, i, k), link);
}

void stl_move_fan_vertex(stl_mesh &mesh, int facet, int v, const stl_vertex &position)
{
    const int first = facet;
    bool direction = false;
    // A consistent fan visits each facet at most once; inconsistent links must not loop forever.
    for (size_t steps = 0; valid_facet(mesh, facet) && v >= 0 && v <= 5; ++steps) {
        if (steps > mesh.facets.size()) {
            BOOST_LOG_TRIVIAL(info) << "stl_move_fan_vertex: Too many facets around one vertex, links are inconsistent; stopped.";
            return;
        }
        const stl_fan_step step = stl_fan_walk_step(v, direction);
        mesh.facets[size_t(facet)].corners[size_t(step.pivot)] = position;
        const stl_adjacency &links = mesh.links[size_t(facet)];
        v     = links.far_corner[size_t(step.exit_edge)];
        facet = links.neighbour[size_t(step.exit_edge)];
        if (facet == -1)
            return;
        if (facet == first) {
            BOOST_LOG_TRIVIAL(info) << "Back to the first facet changing vertices: probably a mobius part. Try using a smaller tolerance or don't do a nearby check.";
            return;
        }
    }
}

void stl_link_nearby_pair(stl_mesh &mesh, const stl_edge_entry &a, const stl_edge_entry &b)
{
    stl_link_pair(mesh, a, b);
    auto ends = [](const stl_edge_entry &e) {
        return e.edge < 3 ? std::array<int, 2>{e.edge, (e.edge + 1) % 3} : std::array<int, 2>{(e.edge + 1) % 3, e.edge % 3};
    };
    const std::array<int, 2> ea = ends(a), eb = ends(b);
    const stl_triangle &fa = mesh.facets[size_t(a.facet)], &fb = mesh.facets[size_t(b.facet)];
    std::array<int, 2> to_move = {-1, -1};
    std::array<stl_vertex, 2> targets;
    for (int i = 0; i < 2; ++i)
        if (fa.corners[size_t(ea[size_t(i)])] != fb.corners[size_t(eb[size_t(i)])]) {
            to_move[size_t(i)] = eb[size_t(i)];
            targets[size_t(i)] = fa.corners[size_t(ea[size_t(i)])];
        }
    for (int i = 0; i < 2; ++i) {
        if (to_move[size_t(i)] < 0)
            continue;
        int start = (b.edge + 2) % 3;
        if ((start + 2) % 3 == to_move[size_t(i)])
            start += 3;
        stl_move_fan_vertex(mesh, b.facet, start, targets[size_t(i)]);
    }
    mesh.stats.edges_fixed += 2;
}

void stl_connect_nearby(stl_mesh &mesh, float tolerance)
{
    stl_mesh_stats &stats = mesh.stats;
    if (stats.facets_with_3_links == int32_t(stats.number_of_facets))
        return;
    // Cells of no size (or of an unusable size) cannot group anything.
    if (!(tolerance > 0.f) || !std::isfinite(tolerance))
        return;
    EdgeHashTable table(stats.number_of_facets);
    auto link = [&mesh](const stl_edge_entry &a, const stl_edge_entry &b) { stl_link_nearby_pair(mesh, a, b); };
    for (int i = 0; i < int(stats.number_of_facets); ++i) {
        const stl_triangle facet = mesh.facets[size_t(i)];
        for (int k = 0; k < 3; ++k) {
            if (mesh.links[size_t(i)].neighbour[size_t(k)] != -1)
                continue;
            Cell ca, cb;
            if (!nearby_cell(facet.corners[size_t(k)], stats.min, tolerance, ca) ||
                !nearby_cell(facet.corners[size_t((k + 1) % 3)], stats.min, tolerance, cb) || ca == cb)
                continue;
            stl_edge_entry entry{{}, i, k};
            const Cell *lo = &ca, *hi = &cb;
            if (!(ca < cb)) {
                std::swap(lo, hi);
                entry.edge += 3;
            }
            for (int j = 0; j < 3; ++j) {
                entry.key[size_t(j)]     = uint32_t((*lo)[size_t(j)]);
                entry.key[size_t(j) + 3] = uint32_t((*hi)[size_t(j)]);
            }
            table.insert(entry, link);
        }
    }
}

void remove_facet(stl_mesh &mesh, int facet)
{
    stl_mesh_stats &stats = mesh.stats;
    ++stats.facets_removed;
    const int count = linked_edges(mesh.links[size_t(facet)]);
    if (count >= 1) --stats.facets_with_1_link;
    if (count >= 2) --stats.facets_with_2_links;
    if (count == 3) --stats.facets_with_3_links;

    const int n = int(--stats.number_of_facets);
    if (facet < n) {
        mesh.facets[size_t(facet)] = mesh.facets[size_t(n)];
        mesh.links[size_t(facet)]  = mesh.links[size_t(n)];
        const stl_adjacency &moved = mesh.links[size_t(facet)];
        for (int k = 0; k < 3; ++k) {
            const int m = moved.neighbour[size_t(k)];
            if (m == -1)
                continue;
            int32_t *back = valid_facet(mesh, m) ? &mesh.links[size_t(m)].neighbour[size_t((moved.far_corner[size_t(k)] + 1) % 3)] : nullptr;
            if (!back || *back != n) {
                // Inconsistent links are reported; the removal still completes so
                // that both lists keep number_of_facets entries.
                BOOST_LOG_TRIVIAL(info) << "in remove_facet: neighbor = " << (back ? *back : m) << " numfacets = " << n << " this is wrong";
                continue;
            }
            *back = facet;
        }
    }
    mesh.facets.resize(size_t(n));
    mesh.links.resize(size_t(n));
}

void stl_collapse_degenerate(stl_mesh &mesh, int facet)
{
    const stl_triangle &f = mesh.facets[size_t(facet)];
    stl_adjacency &own = mesh.links[size_t(facet)];
    int c;
    if (f.corners[0] == f.corners[1]) {
        if (f.corners[1] == f.corners[2])
            c = own.neighbour[0] == -1 ? 0 : own.neighbour[1] == -1 ? 1 : 2;
        else
            c = 0;
    } else if (f.corners[1] == f.corners[2])
        c = 1;
    else if (f.corners[2] == f.corners[0])
        c = 2;
    else
        return;

    stl_mesh_stats &stats = mesh.stats;
    const int A = own.neighbour[size_t((c + 1) % 3)], B = own.neighbour[size_t((c + 2) % 3)], C = own.neighbour[size_t(c)];
    int fa = own.far_corner[size_t((c + 1) % 3)], fb = own.far_corner[size_t((c + 2) % 3)];
    const int fc = own.far_corner[size_t(c)];
    const bool has_a = valid_facet(mesh, A), has_b = valid_facet(mesh, B);
    if (has_a != has_b)
        uncount_links(stats, linked_edges(mesh.links[size_t(has_a ? A : B)]));
    if (has_a && has_b) {
        if (fa > 2 && fb > 2) {
            fa -= 3;
            fb -= 3;
        } else if (fa > 2)
            fb += 3;
        else if (fb > 2)
            fa += 3;
    }
    if (has_a) {
        mesh.links[size_t(A)].neighbour[size_t((fa + 1) % 3)]  = A == B ? -1 : B;
        mesh.links[size_t(A)].far_corner[size_t((fa + 1) % 3)] = int8_t(fb);
    }
    if (has_b) {
        mesh.links[size_t(B)].neighbour[size_t((fb + 1) % 3)]  = A == B ? -1 : A;
        mesh.links[size_t(B)].far_corner[size_t((fb + 1) % 3)] = int8_t(fa);
    }
    if (valid_facet(mesh, C)) {
        uncount_links(stats, linked_edges(mesh.links[size_t(C)]));
        mesh.links[size_t(C)].neighbour[size_t((fc + 1) % 3)] = -1;
    }
    remove_facet(mesh, facet);
}

void stl_drop_loose_facets(stl_mesh &mesh)
{
    stl_mesh_stats &stats = mesh.stats;
    for (uint32_t i = 0; i < stats.number_of_facets;) {
        if (is_degenerate(mesh.facets[i]))
            stl_collapse_degenerate(mesh, int(i));
        else
            ++i;
    }
    if (stats.number_of_facets > 0 && stats.facets_with_1_link < int32_t(stats.number_of_facets))
        for (uint32_t i = 0; i < stats.number_of_facets;) {
            if (linked_edges(mesh.links[i]) == 0)
                remove_facet(mesh, int(i));
            else
                ++i;
        }
}

void stl_check_links(stl_mesh &mesh)
{
    stl_mesh_stats &stats = mesh.stats;
    stats.backwards_edges = 0;
    for (int i = 0; i < int(stats.number_of_facets); ++i)
        for (int j = 0; j < 3; ++j) {
            const int m = mesh.links[size_t(i)].neighbour[size_t(j)];
            if (!valid_facet(mesh, m))
                continue;
            const int f = mesh.links[size_t(i)].far_corner[size_t(j)];
            if (f < 0 || f > 5)
                continue;
            int first = (f + 2) % 3, second = (f + 1) % 3;
            if (f >= 3) {
                ++stats.backwards_edges;
                std::swap(first, second);
            }
            const stl_triangle &a = mesh.facets[size_t(i)], &b = mesh.facets[size_t(m)];
            if (a.corners[size_t(j)] != b.corners[size_t(first)] || a.corners[size_t((j + 1) % 3)] != b.corners[size_t(second)]) {
                BOOST_LOG_TRIVIAL(info) << "edge " << j << " of facet " << i << " doesn't match edge " << (f + 1) << " of facet " << m;
                stl_print_facet(mesh, "first facet", i);
                stl_print_facet(mesh, "second facet", m);
            }
        }
}

void stl_print_facet(const stl_mesh &mesh, const char *label, int facet)
{
    std::printf("facet (%d)/ %s\n", facet, label);
    for (int i = 0; i < 3; ++i) {
        const stl_vertex &v = mesh.facets[size_t(facet)].corners[size_t(i)];
        std::printf("  vertex %d/%d % .8E % .8E % .8E\n", i, facet, double(v.x()), double(v.y()), double(v.z()));
    }
}
