// Painting the selector: the brush walk with a cursor, the smart fill over
// facets of similar normals, the bucket fill over leaves of one state, and
// applying, clearing and outlining the marks the fills leave.
#include "model/TriangleSelector.hpp"

#include "model/TriangleSelectorCursors.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

namespace Zintra {

namespace {

constexpr float pi_f = 3.1415927f;

// Passes facets whose world normal points down within the overhang angle of
// straight down; with an angle of 0 every facet passes.
class WorldNormalTest
{
public:
    WorldNormalTest(const Transform3d &trafo_no_translate, float overhang_angle)
        : m_inverse(trafo_no_translate.linear().inverse().cast<float>())
        , m_active(overhang_angle != 0.f)
        , m_limit(-std::cos(overhang_angle * pi_f / 180.f))
    {}

    bool passes(const Vec3f &normal) const
    {
        if (!m_active)
            return true;
        const Vec3f w = m_inverse.transpose() * normal;
        const float z = w.squaredNorm() > 0.f ? w.z() / w.norm() : w.z();
        return z < m_limit;
    }

private:
    Eigen::Matrix<float, 3, 3, Eigen::DontAlign> m_inverse;
    bool                                         m_active;
    float                                        m_limit;
};

// cos(angle) in single precision less a small tolerance, in double precision.
double angle_limit(float cos_angle) { return double(cos_angle) - 0.0001; }

bool normals_within(const Vec3f &a, const Vec3f &b, double limit)
{
    return double(std::clamp(a.dot(b), 0.f, 1.f)) >= limit;
}

} // namespace

void TriangleSelector::paint_with_cursor(int start_facet, std::unique_ptr<Cursor> cursor, FacetState state,
                                         const Transform3d &trafo_no_translate, bool allow_splitting,
                                         float overhang_angle)
{
    m_cursor = std::move(cursor);
    if (!m_cursor)
        return;
    const bool height_range = dynamic_cast<const HeightRange *>(m_cursor.get()) != nullptr;
    if (!(m_cursor->radius_sqr == m_old_cursor_radius_sqr)) {
        if (height_range) {
            m_edge_limit_sqr = 0.1f * 0.1f;
            m_old_cursor_radius_sqr = 0.1f;
        } else {
            const float limit = std::min(0.05f, std::sqrt(m_cursor->radius_sqr) / 5.f);
            m_edge_limit_sqr = limit * limit;
            m_old_cursor_radius_sqr = m_cursor->radius_sqr;
        }
    }

    std::vector<int> seeds;
    if (height_range) {
        for (int i = 0; i < m_orig_size_indices; ++i)
            if (m_cursor->touches_edges(m_triangles[i], m_vertices))
                seeds.push_back(i);
    } else if (start_facet >= 0 && start_facet < m_orig_size_indices) {
        seeds.push_back(start_facet);
    }

    const WorldNormalTest normal_test(trafo_no_translate, overhang_angle);
    std::vector<bool>     visited(size_t(m_orig_size_indices), false);
    std::vector<int>      work;
    for (const int seed : seeds) {
        if (visited[seed])
            continue;
        work.clear();
        work.reserve(16);
        work.push_back(seed);
        for (size_t next = 0; next < work.size(); ++next) {
            const int f = work[next];
            if (!visited[f] && normal_test.passes(m_face_normals[f]) && m_triangles[f].valid &&
                paint_triangle_recursive(f, m_neighbours[f], state, allow_splitting)) {
                merge_uniform_children(f);
                compact_if_needed();
                for (int k = 0; k < 3; ++k) {
                    const int n = m_neighbours[f][k];
                    if (n != -1 && m_cursor->is_facet_visible(n, m_face_normals))
                        work.push_back(n);
                }
            }
            visited[f] = true;
        }
    }
}

bool TriangleSelector::paint_triangle(int facet, FacetState state, bool allow_splitting)
{
    if (facet < 0 || facet >= m_orig_size_indices || !m_triangles[facet].valid ||
        !paint_triangle_recursive(facet, m_neighbours[facet], state, allow_splitting))
        return false;
    merge_uniform_children(facet);
    compact_if_needed();
    return true;
}

bool TriangleSelector::paint_triangle_recursive(int ti, const Vec3i &neighbours, FacetState state,
                                                bool allow_splitting)
{
    if (!m_cursor || ti < 0 || size_t(ti) >= m_triangles.size() || !m_triangles[ti].valid)
        return false;
    {
        const Triangle &t = m_triangles[ti];
        const int       inside = m_cursor->count_vertices_inside(t, m_vertices);
        if (inside == 0 &&
            !m_cursor->pierces_triangle(m_vertices[t.vertex_indices[0]].position,
                                        m_vertices[t.vertex_indices[1]].position,
                                        m_vertices[t.vertex_indices[2]].position) &&
            !m_cursor->touches_edges(t, m_vertices))
            return false;
        if (inside == 3) {
            collapse_triangle(ti);
            m_triangles[ti].state = state;
            return true;
        }
        if (!t.is_split() && t.state == state)
            return true;
    }
    if (allow_splitting)
        split_triangle(ti, neighbours);
    else if (!m_triangles[ti].is_split())
        m_triangles[ti].state = state;
    for (int c = 0; m_triangles[ti].is_split() && c <= m_triangles[ti].split_sides; ++c) {
        const Triangle t = m_triangles[ti];
        paint_triangle_recursive(t.children[c], child_neighbours(t, neighbours, c), state, allow_splitting);
    }
    return true;
}

int TriangleSelector::leaf_at_point(const Vec3f &p, int facet) const
{
    if (facet < 0 || facet >= m_orig_size_indices || !m_triangles[facet].valid)
        return -1;
    auto contains = [&](const Triangle &t) {
        const Vec3f &A = m_vertices[t.vertex_indices[0]].position, &B = m_vertices[t.vertex_indices[1]].position,
                    &C = m_vertices[t.vertex_indices[2]].position;
        const Vec3f e0 = B - A, e1 = C - A, e2 = p - A;
        const float d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = e2.dot(e0), d21 = e2.dot(e1);
        const float den = d00 * d11 - d01 * d01;
        if (den == 0.f)
            return false;
        const float beta = (d20 * d11 - d21 * d01) / den, gamma = (d21 * d00 - d20 * d01) / den;
        const float alpha = 1.f - beta - gamma;
        auto unit = [](float x) { return x >= 0.f && x <= 1.f; };
        return unit(alpha) && unit(beta) && unit(gamma);
    };
    int t = facet;
    for (;;) {
        const Triangle &tr = m_triangles[t];
        if (!tr.is_split())
            return contains(tr) ? t : -1;
        int next = -1;
        for (int c = 0; c <= tr.split_sides && next == -1; ++c)
            if (contains(m_triangles[tr.children[c]]))
                next = tr.children[c];
        if (next == -1)
            return -1;
        t = next;
    }
}

bool TriangleSelector::is_facet_clipped(int ti, const ClippingPlane &clipping_plane) const
{
    if (!clipping_plane.is_active())
        return false;
    for (int v : m_triangles[ti].vertex_indices)
        if (clipping_plane.is_point_clipped(m_vertices[v].position))
            return true;
    return false;
}

void TriangleSelector::seed_fill_select(const Vec3f &hit, int start_facet, const Transform3d &trafo_no_translate,
                                        const ClippingPlane &clipping_plane, float smart_angle,
                                        float overhang_angle, bool force)
{
    if (start_facet < 0 || start_facet >= m_orig_size_indices)
        return;
    const int leaf = leaf_at_point(hit, start_facet);
    if (leaf >= 0 && m_triangles[leaf].fill_selected && !force && !clipping_plane.is_active())
        return;
    clear_fill_selection();

    const WorldNormalTest normal_test(trafo_no_translate, overhang_angle);
    const double          limit = angle_limit(std::cos(smart_angle * pi_f / 180.f));
    std::vector<bool>     visited(m_triangles.size(), false);
    std::deque<int>       queue{start_facet};
    while (!queue.empty()) {
        const int t = queue.front();
        queue.pop_front();
        if (visited[t])
            continue;
        const Triangle &tr = m_triangles[t];
        const Vec3f    &normal = m_face_normals[tr.source_facet];
        if (normal_test.passes(normal)) {
            if (tr.is_split()) {
                for (int c = 0; c <= tr.split_sides; ++c)
                    if (!visited[tr.children[c]])
                        queue.push_back(tr.children[c]);
            } else {
                m_triangles[t].fill_selected = 1;
            }
            if (t < m_orig_size_indices)
                for (int k = 0; k < 3; ++k) {
                    const int m = m_neighbours[t][k];
                    if (m != -1 && !visited[m] && !is_facet_clipped(m, clipping_plane) &&
                        normals_within(m_face_normals[m], normal, limit))
                        queue.push_back(m);
                }
        }
        visited[t] = true;
    }
}

void TriangleSelector::bucket_fill_select(const Vec3f &hit, int start_facet, const ClippingPlane &clipping_plane,
                                          float angle, bool propagate, bool force)
{
    const int leaf = leaf_at_point(hit, start_facet);
    if (leaf == -1)
        return;
    if (m_triangles[leaf].fill_selected && !force && !clipping_plane.is_active())
        return;
    const FacetState state = m_triangles[leaf].state;
    clear_fill_selection();
    if (!propagate) {
        m_triangles[leaf].fill_selected = 1;
        return;
    }
    const double limit = angle_limit(angle < 0.f ? -1.f : std::cos(angle * pi_f / 180.f));
    const auto [N, X] = all_neighbours();
    std::vector<bool> visited(m_triangles.size(), false);
    std::deque<int>   queue{leaf};
    std::vector<int>  touching;
    while (!queue.empty()) {
        const int t = queue.front();
        queue.pop_front();
        if (visited[t])
            continue;
        m_triangles[t].fill_selected = 1;
        const auto &u = m_triangles[t].vertex_indices;
        touching.clear();
        collect_touching_leaves(N[t][0], u[1], u[0], touching);
        collect_touching_leaves(N[t][1], u[2], u[1], touching);
        collect_touching_leaves(N[t][2], u[0], u[2], touching);
        for (int k = 0; k < 3; ++k)
            if (X[t][k] != -1 && !m_triangles[X[t][k]].is_split())
                touching.push_back(X[t][k]);
        const Vec3f &normal = m_face_normals[m_triangles[t].source_facet];
        for (const int m : touching)
            if (m >= 0 && !visited[m] && m_triangles[m].state == state && !is_facet_clipped(m, clipping_plane) &&
                (angle < -0.0001f || normals_within(m_face_normals[m_triangles[m].source_facet], normal, limit)))
                queue.push_back(m);
        visited[t] = true;
    }
}

namespace {

// Walks the leaves of T's tree that lie along the edge (a, b), named in T's
// direction, calling leaf(child, half, a, midpoint or -1, b) for each.
template<class LeafVisit>
void walk_leaves_along_edge(const TriangleSelector &s, int ti, int a, int b, LeafVisit &&leaf)
{
    if (ti == -1)
        return;
    using EdgeHalf = TriangleSelector::EdgeHalf;
    const auto [first, second] = s.children_along_edge(ti, a, b);
    const int  m = first == -1 && second == -1 ? -1 : s.edge_midpoint(ti, a, b);
    for (const auto &[child, half] : {std::pair{first, EdgeHalf::First}, std::pair{second, EdgeHalf::Second}}) {
        if (child == -1)
            continue;
        if (!s.triangles()[child].is_split())
            leaf(child, half, a, m, b);
        else if (m == -1)
            walk_leaves_along_edge(s, child, a, b, leaf);
        else if (half == EdgeHalf::First)
            walk_leaves_along_edge(s, child, a, m, leaf);
        else
            walk_leaves_along_edge(s, child, m, b, leaf);
    }
}

} // namespace

void TriangleSelector::collect_touching_leaves(int ti, int a, int b, std::vector<int> &out) const
{
    walk_leaves_along_edge(*this, ti, a, b, [&out](int child, EdgeHalf, int, int, int) { out.push_back(child); });
}

void TriangleSelector::collect_touching_edges(int ti, int a, int b, std::vector<std::pair<int, int>> &out) const
{
    walk_leaves_along_edge(*this, ti, a, b, [this, &out](int child, EdgeHalf half, int a, int m, int b) {
        if (m_triangles[child].fill_selected)
            return;
        if (half == EdgeHalf::First)
            out.emplace_back(a, m == -1 ? b : m);
        else
            out.emplace_back(m, b);
    });
}

std::vector<std::pair<int, int>> TriangleSelector::fill_selection_contour() const
{
    std::vector<std::pair<int, int>> out;
    auto descend = [&](auto &&self, int ti, const Vec3i &N, const Vec3i &X) -> void {
        const Triangle &t = m_triangles[ti];
        if (!t.valid)
            return;
        if (t.is_split()) {
            for (int c = 0; c <= t.split_sides; ++c) {
                const Vec3i cn = child_neighbours(t, N, c);
                self(self, t.children[c], cn, child_neighbours_extended(t, X, c, cn));
            }
            return;
        }
        if (!t.fill_selected)
            return;
        const auto &u = t.vertex_indices;
        collect_touching_edges(N[0], u[1], u[0], out);
        collect_touching_edges(N[1], u[2], u[1], out);
        collect_touching_edges(N[2], u[0], u[2], out);
        for (int k = 0; k < 3; ++k)
            if (X[k] != -1 && !m_triangles[X[k]].is_split() && !m_triangles[X[k]].fill_selected)
                out.emplace_back(u[k], u[(k + 1) % 3]);
    };
    for (int i = 0; i < m_orig_size_indices; ++i)
        descend(descend, i, m_neighbours[i], m_neighbours[i]);
    return out;
}

void TriangleSelector::apply_fill_selection(FacetState state)
{
    for (Triangle &t : m_triangles)
        if (t.valid && !t.is_split() && t.fill_selected)
            t.state = state;
    for (size_t i = 0; i < m_triangles.size(); ++i)
        if (m_triangles[i].valid && m_triangles[i].is_split())
            merge_uniform_children(int(i));
}

void TriangleSelector::clear_fill_selection()
{
    for (Triangle &t : m_triangles)
        if (!t.is_split())
            t.fill_selected = 0;
}

} // namespace Zintra
