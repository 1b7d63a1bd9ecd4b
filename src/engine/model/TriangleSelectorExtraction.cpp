// Painted regions of the selector as plain meshes: the leaves of one state or
// of every state, and a version cut at the midpoints of split neighbours so
// that it has no T-junctions.
#include "model/TriangleSelector.hpp"

namespace Zintra {

indexed_triangle_set TriangleSelector::facets_of_state(FacetState state) const
{
    indexed_triangle_set out;
    std::vector<int>     vertex_map(m_vertices.size(), -1);
    for (const Triangle &t : m_triangles) {
        if (!t.valid || t.is_split() || t.state != state)
            continue;
        Vec3i face;
        for (int i = 0; i < 3; ++i) {
            int &mapped = vertex_map[t.vertex_indices[i]];
            if (mapped == -1) {
                mapped = int(out.vertices.size());
                out.vertices.push_back(m_vertices[t.vertex_indices[i]].position);
            }
            face[i] = mapped;
        }
        out.indices.push_back(face);
    }
    return out;
}

void TriangleSelector::facets_per_state(std::vector<indexed_triangle_set> &out) const
{
    out.clear();
    out.reserve(max_facet_state + 1);
    for (int s = 0; s <= max_facet_state; ++s)
        out.push_back(facets_of_state(FacetState(s)));
}

indexed_triangle_set TriangleSelector::facets_of_state_conforming(FacetState state) const
{
    indexed_triangle_set out;
    std::vector<int>     vertex_map(m_vertices.size(), -1);
    for (size_t i = 0; i < m_vertices.size(); ++i)
        if (m_vertices[i].ref_count > 0) {
            vertex_map[i] = int(out.vertices.size());
            out.vertices.push_back(m_vertices[i].position);
        }
    auto walk = [&](auto &&self, int ti, const Vec3i &N) -> void {
        const Triangle &t = m_triangles[ti];
        if (t.is_split()) {
            for (int c = 0; c <= t.split_sides; ++c)
                self(self, t.children[c], child_neighbours(t, N, c));
        } else if (t.state == state) {
            emit_conforming(t.vertex_indices, N, out.indices);
        }
    };
    for (int i = 0; i < m_orig_size_indices; ++i)
        walk(walk, i, m_neighbours[i]);
    for (Vec3i &face : out.indices)
        for (int k = 0; k < 3; ++k)
            face[k] = vertex_map[face[k]];
    return out;
}

void TriangleSelector::emit_conforming(const std::array<int, 3> &a, const Vec3i &b, std::vector<Vec3i> &out) const
{
    constexpr EdgeHalf F = EdgeHalf::First, S = EdgeHalf::Second;
    const std::array<int, 3> m = {edge_midpoint(b[0], a[1], a[0]), edge_midpoint(b[1], a[2], a[1]),
                                  edge_midpoint(b[2], a[0], a[2])};
    const int count = int(m[0] != -1) + int(m[1] != -1) + int(m[2] != -1);
    auto CA = [this](int n, int x, int y, EdgeHalf h) { return child_at_edge(n, x, y, h); };
    if (count == 0) {
        out.emplace_back(a[0], a[1], a[2]);
    } else if (count == 1) {
        const int i = m[0] != -1 ? 2 : m[1] != -1 ? 0 : 1, j = (i + 1) % 3, k = (j + 1) % 3;
        emit_conforming({a[i], a[j], m[j]}, Vec3i(b[i], CA(b[j], a[k], a[j], S), -1), out);
        emit_conforming({m[j], a[k], a[i]}, Vec3i(CA(b[j], a[k], a[j], F), b[k], -1), out);
    } else if (count == 2) {
        const int i = m[0] == -1 ? 2 : m[1] == -1 ? 0 : 1, j = (i + 1) % 3, k = (j + 1) % 3;
        emit_conforming({a[i], m[i], m[k]}, Vec3i(CA(b[i], a[j], a[i], S), -1, CA(b[k], a[i], a[k], F)), out);
        emit_conforming({m[i], a[j], m[k]}, Vec3i(CA(b[i], a[j], a[i], F), -1, -1), out);
        emit_conforming({a[j], a[k], m[k]}, Vec3i(b[j], CA(b[k], a[i], a[k], S), -1), out);
    } else {
        emit_conforming({a[0], m[0], m[2]}, Vec3i(CA(b[0], a[1], a[0], S), -1, CA(b[2], a[0], a[2], F)), out);
        emit_conforming({m[0], a[1], m[1]}, Vec3i(CA(b[0], a[1], a[0], F), CA(b[1], a[2], a[1], S), -1), out);
        emit_conforming({m[1], a[2], m[2]}, Vec3i(CA(b[1], a[2], a[1], F), CA(b[2], a[0], a[2], S), -1), out);
        out.emplace_back(m[0], m[1], m[2]);
    }
}

bool TriangleSelector::has_state(FacetState state) const
{
    for (const Triangle &t : m_triangles)
        if (t.valid && !t.is_split() && t.state == state)
            return true;
    return false;
}

int TriangleSelector::count_state(FacetState state) const
{
    int n = 0;
    for (const Triangle &t : m_triangles)
        n += t.valid && !t.is_split() && t.state == state ? 1 : 0;
    return n;
}

} // namespace Zintra
