// Construction of the selector, the splitting geometry, the queries over the
// split trees, and the release, reuse and compaction of triangles.
#include "model/TriangleSelector.hpp"

#include "platform/Exception.hpp"
#include "mesh/MeshConnectivity.hpp"
#include "model/TriangleSelectorCursors.hpp"

#include <bit>
#include <cmath>
#include <string>

namespace Zintra {

namespace {

// Position of a in the triangle: first match among 0 and 1, else 2.
int edge_index(const TriangleSelector::Triangle &t, int a)
{
    return t.vertex_indices[0] == a ? 0 : t.vertex_indices[1] == a ? 1 : 2;
}

} // namespace

TriangleSelector::TriangleSelector(const TriangleMesh &mesh, float edge_limit)
    : m_mesh(mesh)
    , m_neighbours(its_face_neighbors(mesh.its))
    , m_face_normals(its_face_normals(mesh.its))
    , m_edge_limit(edge_limit)
{
    reset();
}

TriangleSelector::~TriangleSelector() = default;

void TriangleSelector::reset()
{
    m_vertices.clear();
    m_triangles.clear();
    m_invalid_triangles = 0;
    m_free_triangles_head = -1;
    m_free_vertices_head = -1;
    const indexed_triangle_set &its = m_mesh.its;
    m_vertices.reserve(its.vertices.size());
    for (const Vec3f &v : its.vertices)
        m_vertices.push_back(Vertex{v, 0, -1});
    m_triangles.reserve(its.indices.size());
    for (size_t i = 0; i < its.indices.size(); ++i) {
        const Vec3i &f = its.indices[i];
        allocate_triangle(f[0], f[1], f[2], int(i), FacetState::None);
    }
    m_orig_size_vertices = int(m_vertices.size());
    m_orig_size_indices = int(m_triangles.size());
}

int TriangleSelector::allocate_triangle(int a, int b, int c, int source_facet, FacetState state)
{
    for (int v : {a, b, c})
        ++m_vertices[v].ref_count;
    Triangle t;
    t.vertex_indices = {a, b, c};
    t.source_facet = source_facet;
    t.state = state;
    if (m_free_triangles_head == -1) {
        m_triangles.push_back(t);
        return int(m_triangles.size()) - 1;
    }
    const int h = m_free_triangles_head;
    m_free_triangles_head = m_triangles[h].children[0];
    --m_invalid_triangles;
    t.children = {0, 0, 0, 0};
    m_triangles[h] = t;
    return h;
}

void TriangleSelector::release_triangle(int ti)
{
    Triangle &t = m_triangles[ti];
    for (int v : t.vertex_indices)
        if (--m_vertices[v].ref_count == 0) {
            m_vertices[v].next_free = m_free_vertices_head;
            m_free_vertices_head = v;
        }
    t.valid = 0;
    t.children[0] = m_free_triangles_head;
    ++m_invalid_triangles;
    m_free_triangles_head = ti;
}

void TriangleSelector::set_edge_limit(float limit)
{
    if (std::isfinite(limit) && limit > 0.f)
        m_edge_limit_sqr = limit * limit;
}

void TriangleSelector::check_triangle_index(int ti) const
{
    if (ti < 0 || size_t(ti) >= m_triangles.size())
        throw OutOfRange("triangle index " + std::to_string(ti) + " out of range (" +
                         std::to_string(m_triangles.size()) + ")");
}

void TriangleSelector::set_facet_state(int ti, FacetState state)
{
    check_triangle_index(ti);
    if (int(state) < 0 || int(state) > max_facet_state)
        throw InvalidArgument("facet state " + std::to_string(int(state)) + " out of range");
    collapse_triangle(ti);
    m_triangles[ti].state = state;
}

void TriangleSelector::set_division(int ti, int split_sides, int special_side)
{
    check_triangle_index(ti);
    // Children are read at indices 0 .. split_sides; more would run off the array.
    if (split_sides < 0 || split_sides > 3 || special_side < 0 || special_side > 2)
        throw InvalidArgument("division " + std::to_string(split_sides) + "/" + std::to_string(special_side) +
                              " out of range");
    m_triangles[ti].split_sides = int8_t(split_sides);
    m_triangles[ti].special_side = int8_t(special_side);
}

void TriangleSelector::collapse_triangle(int ti)
{
    if (!m_triangles[ti].is_split())
        return;
    for (int i = 0; i <= m_triangles[ti].split_sides; ++i) {
        const int child = m_triangles[ti].children[i];
        collapse_triangle(child);
        release_triangle(child);
    }
    m_triangles[ti].split_sides = 0;
    m_triangles[ti].special_side = 0;
}

void TriangleSelector::merge_uniform_children(int ti)
{
    if (!m_triangles[ti].is_split())
        return;
    const int n = m_triangles[ti].split_sides + 1;
    for (int i = 0; i < n; ++i)
        merge_uniform_children(m_triangles[ti].children[i]);
    const FacetState first = m_triangles[m_triangles[ti].children[0]].state;
    for (int i = 0; i < n; ++i) {
        const Triangle &c = m_triangles[m_triangles[ti].children[i]];
        if (c.is_split() || c.state != first)
            return;
    }
    collapse_triangle(ti);
    m_triangles[ti].state = first;
}

void TriangleSelector::compact()
{
    std::vector<int> new_triangle(m_triangles.size(), -1);
    int              next = m_orig_size_indices;
    for (size_t i = 0; i < m_triangles.size(); ++i)
        new_triangle[i] = int(i) < m_orig_size_indices ? int(i) : m_triangles[i].valid ? next++ : -1;
    std::vector<int> new_vertex(m_vertices.size(), -1);
    next = m_orig_size_vertices;
    for (size_t i = 0; i < m_vertices.size(); ++i)
        new_vertex[i] = int(i) < m_orig_size_vertices ? int(i) : m_vertices[i].ref_count != 0 ? next++ : -1;

    size_t kept = 0;
    for (size_t i = 0; i < m_triangles.size(); ++i)
        if (new_triangle[i] != -1) {
            Triangle t = m_triangles[i];
            if (t.is_split())
                for (int c = 0; c <= t.split_sides; ++c)
                    t.children[c] = new_triangle[t.children[c]];
            for (int &v : t.vertex_indices)
                v = new_vertex[v];
            m_triangles[kept++] = t;
        }
    m_triangles.resize(kept);
    kept = 0;
    for (size_t i = 0; i < m_vertices.size(); ++i)
        if (new_vertex[i] != -1)
            m_vertices[kept++] = m_vertices[i];
    m_vertices.resize(kept);
    m_invalid_triangles = 0;
    m_free_triangles_head = -1;
    m_free_vertices_head = -1;
}

void TriangleSelector::compact_if_needed()
{
    if (2 * size_t(m_invalid_triangles) > m_triangles.size())
        compact();
}

// An edge whose midpoint rounds onto one of its ends cannot be halved any
// further; splitting it again would never end.
bool TriangleSelector::is_edge_divisible(const Vec3f &a, const Vec3f &b) const
{
    const Vec3f m = (a + b) * 0.5f;
    return m != a && m != b;
}

void TriangleSelector::split_triangle(int ti, const Vec3i &neighbours)
{
    Triangle &t = m_triangles[ti];
    if (t.is_split())
        return;
    std::array<Vec3f, 3> mesh_pts, pts;
    for (int i = 0; i < 3; ++i)
        pts[i] = mesh_pts[i] = m_vertices[t.vertex_indices[i]].position;
    if (m_cursor && !m_cursor->uniform_scaling)
        for (Vec3f &p : pts)
            p = m_cursor->trafo * p;
    const std::array<float, 3> sides = {(pts[2] - pts[1]).squaredNorm(), (pts[0] - pts[2]).squaredNorm(),
                                        (pts[1] - pts[0]).squaredNorm()};
    std::array<int, 3> split{};
    int                n_split = 0, whole = 0;
    for (int s = 0; s < 3; ++s) {
        if (sides[s] > m_edge_limit_sqr && is_edge_divisible(mesh_pts[(s + 1) % 3], mesh_pts[(s + 2) % 3]))
            split[n_split++] = s;
        else
            whole = s;
    }
    if (n_split == 0) {
        t.split_sides = 0;
        t.special_side = 0;
        return;
    }
    t.split_sides = int8_t(n_split);
    t.special_side = int8_t(n_split == 2 ? whole : split[0]);
    apply_split(ti, neighbours, t.state);
}

void TriangleSelector::apply_split(int ti, const Vec3i &neighbours, FacetState children_state)
{
    const int    n_children = m_triangles[ti].split_sides + 1;
    const size_t needed = m_triangles.size() + size_t(n_children);
    if (m_triangles.capacity() < needed)
        m_triangles.reserve(std::bit_ceil(needed));

    const Triangle t = m_triangles[ti];
    const int      s = t.special_side, j = (s + 1) % 3, k = (s + 2) % 3;
    const int      w0 = t.vertex_indices[s], w1 = t.vertex_indices[j], w2 = t.vertex_indices[k];
    const int      src = t.source_facet;
    std::array<int, 4> children{};
    switch (t.split_sides) {
    case 1: {
        const int m = edge_midpoint_or_new_vertex(neighbours[j], w2, w1);
        children[0] = allocate_triangle(w0, w1, m, src, children_state);
        children[1] = allocate_triangle(m, w2, w0, src, children_state);
        break;
    }
    case 2: {
        const int a = edge_midpoint_or_new_vertex(neighbours[s], w1, w0);
        const int b = edge_midpoint_or_new_vertex(neighbours[k], w0, w2);
        children[0] = allocate_triangle(w0, a, b, src, children_state);
        children[1] = allocate_triangle(a, w1, b, src, children_state);
        children[2] = allocate_triangle(w1, w2, b, src, children_state);
        break;
    }
    default: {
        const int a = edge_midpoint_or_new_vertex(neighbours[0], w1, w0);
        const int b = edge_midpoint_or_new_vertex(neighbours[1], w2, w1);
        const int c = edge_midpoint_or_new_vertex(neighbours[2], w0, w2);
        children[0] = allocate_triangle(w0, a, c, src, children_state);
        children[1] = allocate_triangle(a, w1, b, src, children_state);
        children[2] = allocate_triangle(b, w2, c, src, children_state);
        children[3] = allocate_triangle(a, b, c, src, children_state);
        break;
    }
    }
    m_triangles[ti].children = children;
}

int TriangleSelector::edge_midpoint_or_new_vertex(int neighbour, int a, int b)
{
    if (neighbour != -1)
        if (const int m = edge_midpoint(neighbour, a, b); m != -1)
            return m;
    const Vec3f position = (m_vertices[a].position + m_vertices[b].position) * 0.5f;
    if (m_free_vertices_head != -1) {
        const int v = m_free_vertices_head;
        m_free_vertices_head = m_vertices[v].next_free;
        m_vertices[v].position = position;
        m_vertices[v].next_free = -1;
        return v;
    }
    m_vertices.push_back(Vertex{position, 0, -1});
    return int(m_vertices.size()) - 1;
}

int TriangleSelector::edge_midpoint(int triangle, int a, int b) const
{
    return triangle == -1 ? -1 : edge_midpoint(m_triangles[triangle], a, b);
}

const TriangleSelector::Triangle *TriangleSelector::split_level_of_edge(const Triangle &triangle, int a) const
{
    const Triangle *t = &triangle;
    for (;;) {
        if (!t->is_split())
            return nullptr;
        const int e = edge_index(*t, a), s = t->special_side, j = (s + 1) % 3;
        if (t->split_sides == 1 && e != j)
            t = &m_triangles[t->children[e == s ? 0 : 1]];
        else if (t->split_sides == 2 && e == j)
            t = &m_triangles[t->children[2]];
        else
            return t;
    }
}

int TriangleSelector::edge_midpoint(const Triangle &triangle, int a, int /*b*/) const
{
    const Triangle *t = split_level_of_edge(triangle, a);
    if (!t)
        return -1;
    const int   e = edge_index(*t, a);
    const auto &c = t->children;
    switch (t->split_sides) {
    case 1: return m_triangles[c[0]].vertex_indices[2];
    case 2: return e == t->special_side ? m_triangles[c[0]].vertex_indices[1] : m_triangles[c[1]].vertex_indices[2];
    default: return e == 0 ? m_triangles[c[0]].vertex_indices[1] : m_triangles[c[e]].vertex_indices[2];
    }
}

int TriangleSelector::child_at_edge(int triangle, int a, int b, EdgeHalf half) const
{
    return triangle == -1 ? -1 : child_at_edge(m_triangles[triangle], a, b, half);
}

int TriangleSelector::child_at_edge(const Triangle &triangle, int a, int b, EdgeHalf half) const
{
    const Triangle *t = split_level_of_edge(triangle, a);
    if (!t)
        return -1;
    const auto [first, second] = children_along_edge(*t, a, b);
    return half == EdgeHalf::First ? first : second;
}

std::pair<int, int> TriangleSelector::children_along_edge(int triangle, int a, int b) const
{
    return triangle == -1 ? std::pair{-1, -1} : children_along_edge(m_triangles[triangle], a, b);
}

std::pair<int, int> TriangleSelector::children_along_edge(const Triangle &t, int a, int /*b*/) const
{
    if (!t.is_split())
        return {-1, -1};
    const int e = edge_index(t, a), s = t.special_side, j = (s + 1) % 3;
    const auto &c = t.children;
    switch (t.split_sides) {
    case 1:
        return e == j ? std::pair{c[0], c[1]} : e == s ? std::pair{c[0], -1} : std::pair{c[1], -1};
    case 2:
        return e == j ? std::pair{c[2], -1} : e == s ? std::pair{c[0], c[1]} : std::pair{c[2], c[0]};
    default:
        return {c[e], c[(e + 1) % 3]};
    }
}

Vec3i TriangleSelector::child_neighbours(const Triangle &t, const Vec3i &N, int child) const
{
    const int s = t.special_side, j = (s + 1) % 3, k = (s + 2) % 3;
    const int w0 = t.vertex_indices[s], w1 = t.vertex_indices[j], w2 = t.vertex_indices[k];
    const auto &c = t.children;
    auto CA = [this](int n, int x, int y, EdgeHalf h) { return child_at_edge(n, x, y, h); };
    constexpr EdgeHalf F = EdgeHalf::First, S = EdgeHalf::Second;
    switch (t.split_sides) {
    case 1:
        return child == 0 ? Vec3i(N[s], CA(N[j], w2, w1, S), c[1]) : Vec3i(CA(N[j], w2, w1, F), N[k], c[0]);
    case 2:
        switch (child) {
        case 0: return Vec3i(CA(N[s], w1, w0, S), c[1], CA(N[k], w0, w2, F));
        case 1: return Vec3i(CA(N[s], w1, w0, F), c[2], c[0]);
        default: return Vec3i(N[j], CA(N[k], w0, w2, S), c[1]);
        }
    default:
        switch (child) {
        case 0: return Vec3i(CA(N[0], w1, w0, S), c[3], CA(N[2], w0, w2, F));
        case 1: return Vec3i(CA(N[0], w1, w0, F), CA(N[1], w2, w1, S), c[3]);
        case 2: return Vec3i(CA(N[1], w2, w1, F), CA(N[2], w0, w2, S), c[3]);
        default: return Vec3i(c[1], c[2], c[0]);
        }
    }
}

Vec3i TriangleSelector::child_neighbours_extended(const Triangle &t, const Vec3i &X, int child,
                                                  const Vec3i &child_neighbours) const
{
    const int s = t.special_side, j = (s + 1) % 3, k = (s + 2) % 3;
    Vec3i     out = child_neighbours;
    auto      fill = [&out](int entry, int value) {
        if (out[entry] == -1)
            out[entry] = value;
    };
    switch (t.split_sides) {
    case 1:
        if (child == 0) {
            fill(0, X[s]);
            fill(1, X[j]);
        } else {
            fill(0, X[j]);
            fill(1, X[k]);
        }
        break;
    case 2:
        if (child == 0) {
            fill(0, X[s]);
            fill(2, X[k]);
        } else if (child == 1) {
            fill(0, X[s]);
        } else {
            fill(0, X[j]);
            fill(1, X[k]);
        }
        break;
    default:
        if (child == 0) {
            fill(0, X[0]);
            fill(2, X[2]);
        } else if (child == 1) {
            fill(0, X[0]);
            fill(1, X[1]);
        } else if (child == 2) {
            fill(0, X[1]);
            fill(1, X[2]);
        }
        break;
    }
    return out;
}

std::pair<std::vector<Vec3i>, std::vector<Vec3i>> TriangleSelector::all_neighbours() const
{
    std::vector<Vec3i> N(m_triangles.size(), Vec3i(-1, -1, -1)), X(m_triangles.size(), Vec3i(-1, -1, -1));
    auto descend = [&](auto &&self, int ti, const Vec3i &n, const Vec3i &x) -> void {
        const Triangle &t = m_triangles[ti];
        if (!t.valid)
            return;
        N[ti] = n;
        X[ti] = x;
        for (int c = 0; t.is_split() && c <= t.split_sides; ++c) {
            const Vec3i cn = child_neighbours(t, n, c);
            self(self, t.children[c], cn, child_neighbours_extended(t, x, c, cn));
        }
    };
    for (int i = 0; i < m_orig_size_indices; ++i)
        descend(descend, i, m_neighbours[i], m_neighbours[i]);
    return {std::move(N), std::move(X)};
}

} // namespace Zintra
