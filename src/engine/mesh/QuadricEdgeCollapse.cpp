// Quadric edge collapse over flat arrays: every vertex owns a run of edge
// references (the triangles it belongs to) inside one array of 3·T slots;
// runs are shifted in place as merged vertices gather their neighbours'
// triangles, so no per-vertex container is ever allocated.
#include "mesh/QuadricEdgeCollapse.hpp"

#include "mesh/BlockedMutableHeap.hpp"
#include "mesh/SymmetricQuadric.hpp"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Zintra {

namespace {

// A vertex's run in the edge-reference list. The vertices' quadrics live in
// an array of their own, so that walking the runs stays within few cache lines.
struct CollapseVertexInfo
{
    uint32_t run_start;
    // 0: the vertex belongs to no triangle (any more).
    uint32_t run_count;
};

struct CollapseTriangleInfo
{
    Vec3f   unit_normal;
    // 0 to 2; 3 when none of the edges may merge.
    uint8_t queued_edge;

    bool is_deleted() const { return unit_normal.x() > 2.f; }
    void set_deleted() { unit_normal.x() = 3.f; }
};

struct CollapseEdgeRef
{
    uint32_t triangle;
    // The corner of the triangle at which the run's vertex sits.
    uint8_t  corner;
};

// Working arrays are written in full before they are read: they are
// allocated without the cost of clearing, and first touched by the loops that fill them.
template<class T> std::unique_ptr<T[]> uninitialised(size_t count) { return std::unique_ptr<T[]>(new T[count]); }

// Entries [first, first + length) move `shift` slots to the right.
struct RunShift
{
    uint32_t first  = 0;
    uint32_t length = 0;
    uint32_t shift  = 0;
};

struct EdgeError
{
    double error = 0.;
    Vec3d  position = Vec3d::Zero();
};

constexpr uint32_t report_stride = 1'000'000;
constexpr float    direction_limit = 1.f - 1.f / float(1 << 23);
constexpr float    min_normal_agreement = 0.2f;

uint32_t vertex_at(const Vec3i &face, size_t corner) { return uint32_t(face[int(corner)]); }

// Normal in double; a degenerate triangle gives zero.
Vec3d triangle_normal_d(const indexed_triangle_set &mesh, const Vec3i &face)
{
    const Vec3d a = mesh.vertices[vertex_at(face, 0)].cast<double>();
    const Vec3d b = mesh.vertices[vertex_at(face, 1)].cast<double>();
    const Vec3d c = mesh.vertices[vertex_at(face, 2)].cast<double>();
    Vec3d       n = (b - a).cross(c - a);
    if (const double sq = n.squaredNorm(); sq > 0.)
        n /= std::sqrt(sq);
    return n;
}

// Least of e0, e1, e2, ties to the lower edge as the merge order expects.
uint8_t least_edge(const std::array<double, 3> &e)
{
    if (e[0] < e[1] && e[0] < e[2])
        return 0;
    if (e[1] <= e[0] && e[1] < e[2])
        return 1;
    return 2;
}

// The edges of a refused triangle from least to greatest error.
std::array<uint8_t, 3> edge_order(const std::array<double, 3> &e)
{
    if (e[1] > e[0]) {
        if (e[2] > e[0])
            return e[2] > e[1] ? std::array<uint8_t, 3>{0, 1, 2} : std::array<uint8_t, 3>{0, 2, 1};
        return {2, 0, 1};
    }
    if (e[2] > e[1])
        return e[2] > e[0] ? std::array<uint8_t, 3>{1, 0, 2} : std::array<uint8_t, 3>{1, 2, 0};
    return {2, 1, 0};
}

Vec3f normalized_or_zero(Vec3f v)
{
    if (const float sq = v.squaredNorm(); sq > 0.f)
        v /= std::sqrt(sq);
    return v;
}

class EdgeCollapse
{
public:
    EdgeCollapse(indexed_triangle_set &mesh, std::function<void()> &cancel_check, std::function<void(int)> &progress)
        : m_mesh(mesh), m_cancel(cancel_check), m_progress(progress), m_triangle_count(uint32_t(mesh.indices.size())),
          m_vertex_count(mesh.vertices.size()), m_vertices(m_vertex_count), m_quadrics(uninitialised<SymmetricQuadric>(m_vertex_count)),
          m_triangles(uninitialised<CollapseTriangleInfo>(m_triangle_count)),
          m_refs(uninitialised<CollapseEdgeRef>(size_t(3) * m_triangle_count)),
          m_heap_positions(uninitialised<uint64_t>(m_triangle_count)), m_heap({m_heap_positions.get(), m_triangle_count})
    {
        m_shifts.reserve(50);
        m_moved_refs.reserve(50);
        m_changed.reserve(100);
    }

    void initialise();
    // Returns the error of the last merge.
    float reduce(uint32_t wanted_triangles, float bound);
    void  compact();

private:
    // Cancellation point and share of the initialisation (0 to 100) reported as 0 to 10.
    void report_initialisation(uint32_t share) const
    {
        m_cancel();
        m_progress(int(std::roundf(float(share * 10) / 100.f)));
    }
    void report_at(uint32_t i, uint32_t base, uint32_t span) const
    {
        if (i % report_stride == 0)
            report_initialisation(base + uint32_t(uint64_t(i) * span / m_triangle_count));
    }

    CollapseEdgeRef *run(uint32_t vertex) { return m_refs.get() + m_vertices[vertex].run_start; }
    const Vec3f     &position(uint32_t vertex) const { return m_mesh.vertices[vertex]; }

    EdgeError                edge_error(uint32_t a, uint32_t b) const;
    std::array<EdgeError, 3> triangle_edge_errors(uint32_t triangle) const;
    void                     update_normal(uint32_t triangle);
    uint32_t                 find_partner(uint32_t t0, uint32_t vi0, uint32_t vi1);
    void                     move_pair_to_run_end(uint32_t vertex, uint32_t t0, uint32_t t1);
    bool                     merge_allowed(uint32_t vi0, uint32_t vi1, const Vec3f &p);
    bool                     flip_free(uint32_t vertex, const Vec3f &p);
    void                     merge(const QueuedEdge &e, uint32_t t1, uint32_t vi0, uint32_t vi1, const SymmetricQuadric &q,
                                   const Vec3f &p);
    void                     remove_from_run(uint32_t vertex, uint32_t triangle);
    void                     repack_runs(uint32_t t0, uint32_t t1, uint32_t vi0, uint32_t vi1);
    void                     requeue_refused(QueuedEdge e, float bound);

    indexed_triangle_set         &m_mesh;
    std::function<void()>        &m_cancel;
    std::function<void(int)>     &m_progress;
    uint32_t                      m_triangle_count;
    size_t                                  m_vertex_count;
    std::vector<CollapseVertexInfo>         m_vertices;
    std::unique_ptr<SymmetricQuadric[]>     m_quadrics;
    std::unique_ptr<CollapseTriangleInfo[]> m_triangles;
    std::unique_ptr<CollapseEdgeRef[]>      m_refs;
    std::unique_ptr<uint64_t[]>       m_heap_positions;
    BlockedMutableHeap                m_heap;
    std::vector<RunShift>             m_shifts;
    std::vector<CollapseEdgeRef>      m_moved_refs;
    std::vector<uint32_t>             m_changed;
};

EdgeError EdgeCollapse::edge_error(uint32_t a, uint32_t b) const
{
    const SymmetricQuadric q = m_quadrics[a] + m_quadrics[b];
    if (std::abs(q.det()) < std::numeric_limits<double>::epsilon()) {
        // A flat neighbourhood: the better end, or the midpoint.
        const Vec3d pa = position(a).cast<double>(), pb = position(b).cast<double>();
        const Vec3d candidates[3] = {pa, pb, (pa + pb) * 0.5};
        EdgeError   best{q.error(candidates[0]), candidates[0]};
        for (size_t i = 1; i < 3; ++i)
            if (const double e = q.error(candidates[i]); e < best.error)
                best = {e, candidates[i]};
        return best;
    }
    const Vec3d p = q.solve();
    return {q.error(p), p};
}

std::array<EdgeError, 3> EdgeCollapse::triangle_edge_errors(uint32_t triangle) const
{
    const Vec3i &face = m_mesh.indices[triangle];
    return {edge_error(vertex_at(face, 0), vertex_at(face, 1)), edge_error(vertex_at(face, 1), vertex_at(face, 2)),
            edge_error(vertex_at(face, 2), vertex_at(face, 0))};
}

void EdgeCollapse::update_normal(uint32_t triangle)
{
    m_triangles[triangle].unit_normal = triangle_normal_d(m_mesh, m_mesh.indices[triangle]).cast<float>();
}

void EdgeCollapse::initialise()
{
    const uint32_t T = m_triangle_count;
    // Each triangle's plane (n, d) in double; the quadrics are built from it where summed.
    auto planes = uninitialised<Eigen::Vector4d>(T);
    tbb::parallel_for(tbb::blocked_range<uint32_t>(0, T), [&](const tbb::blocked_range<uint32_t> &range) {
        for (uint32_t i = range.begin(); i < range.end(); ++i) {
            const Vec3i &face = m_mesh.indices[i];
            const Vec3d  n    = triangle_normal_d(m_mesh, face);
            m_triangles[i]    = {n.cast<float>(), 0};
            planes[i]         = Eigen::Vector4d(n.x(), n.y(), n.z(), -n.dot(position(vertex_at(face, 0)).cast<double>()));
            report_at(i, 0, 25);
        }
    });

    // The runs list each vertex's triangles in ascending order: filled in
    // parallel, then each run sorted.
    const auto count_of = [this](uint32_t vertex) { return std::atomic_ref<uint32_t>(m_vertices[vertex].run_count); };
    tbb::parallel_for(tbb::blocked_range<uint32_t>(0, T), [&](const tbb::blocked_range<uint32_t> &range) {
        for (uint32_t i = range.begin(); i < range.end(); ++i) {
            for (size_t corner = 0; corner < 3; ++corner)
                count_of(vertex_at(m_mesh.indices[i], corner)).fetch_add(1, std::memory_order_relaxed);
            report_at(i, 25, 25);
        }
    });
    uint32_t start = 0;
    for (CollapseVertexInfo &v : m_vertices) {
        v.run_start = start;
        start += v.run_count;
        v.run_count = 0;
    }
    tbb::parallel_for(tbb::blocked_range<uint32_t>(0, T), [&](const tbb::blocked_range<uint32_t> &range) {
        for (uint32_t i = range.begin(); i < range.end(); ++i) {
            for (uint8_t corner = 0; corner < 3; ++corner) {
                const uint32_t vertex = vertex_at(m_mesh.indices[i], corner);
                m_refs[m_vertices[vertex].run_start + count_of(vertex).fetch_add(1, std::memory_order_relaxed)] = {i, corner};
            }
        }
    });

    // Summed along the sorted runs, each vertex adds its triangles' quadrics
    // in ascending triangle order, as one pass over the triangles would.
    tbb::parallel_for(tbb::blocked_range<size_t>(0, m_vertex_count), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t v = range.begin(); v < range.end(); ++v) {
            CollapseEdgeRef *refs = run(uint32_t(v));
            std::sort(refs, refs + m_vertices[v].run_count,
                      [](const CollapseEdgeRef &a, const CollapseEdgeRef &b) { return a.triangle < b.triangle; });
            SymmetricQuadric sum{};
            for (uint32_t k = 0; k < m_vertices[v].run_count; ++k) {
                const Eigen::Vector4d &p = planes[refs[k].triangle];
                sum += SymmetricQuadric::from_plane(p[0], p[1], p[2], p[3]);
            }
            m_quadrics[v] = sum;
        }
    });
    planes.reset();
    report_initialisation(60);

    auto queued = uninitialised<QueuedEdge>(T);
    tbb::parallel_for(tbb::blocked_range<uint32_t>(0, T), [&](const tbb::blocked_range<uint32_t> &range) {
        for (uint32_t i = range.begin(); i < range.end(); ++i) {
            const std::array<EdgeError, 3> e = triangle_edge_errors(i);
            const uint8_t edge = least_edge({e[0].error, e[1].error, e[2].error});
            m_triangles[i].queued_edge = edge;
            queued[i] = {float(e[edge].error), i};
            report_at(i, 60, 30);
        }
    });
    report_initialisation(90);
    report_initialisation(100);

    m_cancel();
    m_progress(10);
    m_heap.reserve(T);
    for (uint32_t i = 0; i < T; ++i)
        m_heap.push(queued[i]);
}

float EdgeCollapse::reduce(uint32_t wanted_triangles, float bound)
{
    uint32_t       remaining = m_triangle_count;
    const uint32_t to_remove = m_triangle_count - wanted_triangles;
    const uint32_t interval  = std::max<uint32_t>(16, to_remove / 90);
    uint32_t       iteration = 0;
    float          last_error = 0.f;
    while (remaining > wanted_triangles && !m_heap.empty()) {
        ++iteration;
        if (iteration % interval == 0)
            m_progress(int(std::lround(10. + 90. * (1. - double(remaining - wanted_triangles) / double(to_remove)))));
        if (iteration % 16 == 0)
            m_cancel();

        const QueuedEdge e = m_heap.top();
        if (e.error >= bound)
            break;
        m_heap.pop();
        const uint32_t t0 = e.triangle;
        if (m_triangles[t0].is_deleted())
            continue;

        const uint8_t  edge = m_triangles[t0].queued_edge;
        const Vec3i   &face = m_mesh.indices[t0];
        const uint32_t a = vertex_at(face, edge), b = vertex_at(face, (edge + 1) % 3);
        const uint32_t vi0 = std::min(a, b), vi1 = std::max(a, b);
        const SymmetricQuadric q = m_quadrics[vi0] + m_quadrics[vi1];
        const Vec3f    p  = edge_error(vi0, vi1).position.cast<float>();
        const uint32_t t1 = find_partner(t0, vi0, vi1);
        if (t1 == t0) {
            requeue_refused(e, bound);
            continue;
        }
        move_pair_to_run_end(vi0, t0, t1);
        move_pair_to_run_end(vi1, t0, t1);
        if (!merge_allowed(vi0, vi1, p)) {
            requeue_refused(e, bound);
            continue;
        }
        merge(e, t1, vi0, vi1, q, p);
        last_error = e.error;
        remaining -= 2;
    }
    return last_error;
}

// The other triangle of the edge, or t0 itself on a border edge.
uint32_t EdgeCollapse::find_partner(uint32_t t0, uint32_t vi0, uint32_t vi1)
{
    const bool     scan_vi1 = m_vertices[vi0].run_count >= m_vertices[vi1].run_count;
    const uint32_t owner = scan_vi1 ? vi1 : vi0, other = scan_vi1 ? vi0 : vi1;
    const CollapseEdgeRef *refs = run(owner);
    for (uint32_t i = 0; i < m_vertices[owner].run_count; ++i) {
        const CollapseEdgeRef &ref = refs[i];
        if (ref.triangle == t0)
            continue;
        const Vec3i &face = m_mesh.indices[ref.triangle];
        if (vertex_at(face, (ref.corner + 1) % 3) == other || vertex_at(face, (ref.corner + 2) % 3) == other)
            return ref.triangle;
    }
    return t0;
}

void EdgeCollapse::move_pair_to_run_end(uint32_t vertex, uint32_t t0, uint32_t t1)
{
    CollapseEdgeRef *refs = run(vertex);
    const uint32_t   last = m_vertices[vertex].run_count - 2;
    bool             swapped = false;
    for (uint32_t i = 0; i < last; ++i) {
        const uint32_t t = refs[i].triangle;
        if (t != t0 && t != t1)
            continue;
        const uint32_t end = t == t0 ? last : last + 1, other_end = t == t0 ? last + 1 : last;
        std::swap(refs[i], refs[end]);
        if (swapped)
            return;
        swapped = true;
        if (refs[i].triangle == (t == t0 ? t1 : t0)) {
            std::swap(refs[i], refs[other_end]);
            return;
        }
    }
}

bool EdgeCollapse::merge_allowed(uint32_t vi0, uint32_t vi1, const Vec3f &p)
{
    const uint32_t         others0 = m_vertices[vi0].run_count - 2, others1 = m_vertices[vi1].run_count - 2;
    const CollapseEdgeRef *refs0 = run(vi0), *refs1 = run(vi1);
    const auto has_vertex = [this](uint32_t triangle, uint32_t vertex) {
        const Vec3i &face = m_mesh.indices[triangle];
        return vertex_at(face, 0) == vertex || vertex_at(face, 1) == vertex || vertex_at(face, 2) == vertex;
    };
    for (uint32_t i = 0; i < others1; ++i)
        if (has_vertex(refs1[i].triangle, vi0))
            return false;
    for (uint32_t i = 0; i < others0; ++i)
        if (has_vertex(refs0[i].triangle, vi1))
            return false;
    // Two triangles with the same remaining vertices would coincide after the merge.
    const auto remaining = [this](const CollapseEdgeRef &ref) {
        const Vec3i   &face = m_mesh.indices[ref.triangle];
        const uint32_t u = vertex_at(face, (ref.corner + 1) % 3), w = vertex_at(face, (ref.corner + 2) % 3);
        return std::make_pair(std::min(u, w), std::max(u, w));
    };
    for (uint32_t i = 0; i < others0; ++i) {
        const auto pair0 = remaining(refs0[i]);
        for (uint32_t j = 0; j < others1; ++j)
            if (remaining(refs1[j]) == pair0)
                return false;
    }
    return flip_free(vi0, p) && flip_free(vi1, p);
}

// Whether moving the vertex to p keeps each of its other triangles well shaped and facing the same way.
bool EdgeCollapse::flip_free(uint32_t vertex, const Vec3f &p)
{
    const CollapseEdgeRef *refs = run(vertex);
    const uint32_t         others = m_vertices[vertex].run_count - 2;
    for (uint32_t i = 0; i < others; ++i) {
        const Vec3i &face = m_mesh.indices[refs[i].triangle];
        const Vec3f  d1   = normalized_or_zero(position(vertex_at(face, (refs[i].corner + 1) % 3)) - p);
        const Vec3f  d2   = normalized_or_zero(position(vertex_at(face, (refs[i].corner + 2) % 3)) - p);
        const float  cosine = d1.dot(d2);
        if (cosine > direction_limit || cosine < -direction_limit)
            return false;
        if (normalized_or_zero(d1.cross(d2)).dot(m_triangles[refs[i].triangle].unit_normal) < min_normal_agreement)
            return false;
    }
    return true;
}

void EdgeCollapse::requeue_refused(QueuedEdge e, float bound)
{
    const std::array<EdgeError, 3> errors = triangle_edge_errors(e.triangle);
    const std::array<uint8_t, 3>   order  = edge_order({errors[0].error, errors[1].error, errors[2].error});
    uint8_t                       &edge   = m_triangles[e.triangle].queued_edge;
    if (edge == order[0]) {
        edge    = order[1];
        e.error = float(errors[edge].error);
    } else if (edge == order[1]) {
        edge    = order[2];
        e.error = float(errors[edge].error);
    } else {
        edge    = 3;
        e.error = bound;
    }
    m_heap.push(e);
}

void EdgeCollapse::merge(const QueuedEdge &e, uint32_t t1, uint32_t vi0, uint32_t vi1, const SymmetricQuadric &q, const Vec3f &p)
{
    const uint32_t t0 = e.triangle;
    m_changed.clear();
    const CollapseEdgeRef *refs0 = run(vi0);
    for (uint32_t i = 0; i + 2 < m_vertices[vi0].run_count; ++i)
        m_changed.push_back(refs0[i].triangle);
    const CollapseEdgeRef *refs1 = run(vi1);
    for (uint32_t i = 0; i + 2 < m_vertices[vi1].run_count; ++i) {
        m_changed.push_back(refs1[i].triangle);
        m_mesh.indices[refs1[i].triangle][refs1[i].corner] = int(vi0);
    }
    m_quadrics[vi0] = q;
    repack_runs(t0, t1, vi0, vi1);
    m_mesh.vertices[vi0] = p;

    m_heap.remove(size_t(m_heap_positions[t1]));
    for (uint32_t triangle : m_changed) {
        update_normal(triangle);
        const std::array<EdgeError, 3> errors = triangle_edge_errors(triangle);
        const uint8_t edge = least_edge({errors[0].error, errors[1].error, errors[2].error});
        m_triangles[triangle].queued_edge = edge;
        m_heap.remove(size_t(m_heap_positions[triangle]));
        m_heap.push({float(errors[edge].error), triangle});
    }
    m_triangles[t0].set_deleted();
    m_triangles[t1].set_deleted();
}

// Overwrites the triangle's entry by the run's last one; the run shrinks by one in any case.
void EdgeCollapse::remove_from_run(uint32_t vertex, uint32_t triangle)
{
    CollapseEdgeRef *refs  = run(vertex);
    uint32_t        &count = m_vertices[vertex].run_count;
    for (uint32_t i = 0; i + 1 < count; ++i)
        if (refs[i].triangle == triangle) {
            refs[i] = refs[count - 1];
            break;
        }
    --count;
}

void EdgeCollapse::repack_runs(uint32_t t0, uint32_t t1, uint32_t vi0, uint32_t vi1)
{
    const Vec3i   &face0 = m_mesh.indices[t0];
    const uint32_t vt0   = vertex_at(face0, (m_triangles[t0].queued_edge + 2) % 3);
    const Vec3i   &face1 = m_mesh.indices[t1];
    uint32_t       vt1   = vertex_at(face1, 0);
    for (size_t corner = 0; corner < 3; ++corner)
        if (const uint32_t v = vertex_at(face1, corner); v != vi0 && v != vi1) {
            vt1 = v;
            break;
        }
    remove_from_run(vt0, t0);
    remove_from_run(vt1, t1);
    const int64_t total = int64_t(m_vertices[vi0].run_count) + int64_t(m_vertices[vi1].run_count) - 4;
    remove_from_run(vi0, t0);
    remove_from_run(vi0, t1);

    m_moved_refs.clear();
    const CollapseEdgeRef *refs1 = run(vi1);
    for (uint32_t i = 0; i < m_vertices[vi1].run_count; ++i)
        if (refs1[i].triangle != t0 && refs1[i].triangle != t1)
            m_moved_refs.push_back(refs1[i]);
    m_vertices[vi1].run_count = 0;

    // Make room after vi0's run by pushing the following runs right into the free slots.
    uint32_t need = uint32_t(std::max<int64_t>(0, total - int64_t(m_vertices[vi0].run_count)));
    m_shifts.clear();
    uint32_t     end      = m_vertices[vi0].run_start + m_vertices[vi0].run_count;
    const size_t vertices = m_vertex_count;
    // Past the last run the array's free tail always has room: no run follows to move.
    for (size_t a = size_t(vi0) + 1; a < vertices; ++a) {
        const uint32_t gap = m_vertices[a].run_start - end;
        if (gap == 0 && !m_shifts.empty()) {
            m_shifts.back().length += m_vertices[a].run_count;
        } else if (gap >= need) {
            break;
        } else {
            need -= gap;
            m_shifts.push_back({m_vertices[a].run_start, m_vertices[a].run_count, need});
        }
        end = m_vertices[a].run_start + m_vertices[a].run_count;
        m_vertices[a].run_start += need;
    }
    for (auto shift = m_shifts.rbegin(); shift != m_shifts.rend(); ++shift)
        for (uint32_t k = shift->first + shift->length; k-- > shift->first;)
            m_refs[k + shift->shift] = m_refs[k];

    CollapseEdgeRef *refs0 = run(vi0);
    for (const CollapseEdgeRef &ref : m_moved_refs)
        refs0[m_vertices[vi0].run_count++] = ref;
}

void EdgeCollapse::compact()
{
    uint32_t kept_vertices = 0;
    for (uint32_t v = 0; v < m_vertex_count; ++v) {
        if (m_vertices[v].run_count == 0)
            continue;
        const CollapseEdgeRef *refs = run(v);
        for (uint32_t i = 0; i < m_vertices[v].run_count; ++i)
            m_mesh.indices[refs[i].triangle][refs[i].corner] = int(kept_vertices);
        m_mesh.vertices[kept_vertices++] = m_mesh.vertices[v];
    }
    m_mesh.vertices.resize(kept_vertices);
    uint32_t kept_triangles = 0;
    for (uint32_t t = 0; t < m_triangle_count; ++t)
        if (!m_triangles[t].is_deleted())
            m_mesh.indices[kept_triangles++] = m_mesh.indices[t];
    m_mesh.indices.resize(kept_triangles);
}

} // namespace

void its_simplify_by_edge_collapse(indexed_triangle_set &mesh, uint32_t wanted_triangles, float *error_bound,
                                   std::function<void()> cancel_check, std::function<void(int)> progress)
{
    if (size_t(wanted_triangles) >= mesh.indices.size())
        return;
    if (error_bound != nullptr && !(*error_bound > 0.f))
        return;
    const float bound = error_bound != nullptr ? *error_bound : std::numeric_limits<float>::max();
    if (!cancel_check)
        cancel_check = [] {};
    if (!progress)
        progress = [](int) {};

    // A triangle naming one vertex twice has no edge to merge and would list
    // itself twice in that vertex's run.
    its_remove_degenerate_faces(mesh);

    EdgeCollapse collapse(mesh, cancel_check, progress);
    collapse.initialise();
    const float last_error = mesh.indices.size() > wanted_triangles ? collapse.reduce(wanted_triangles, bound) : 0.f;
    collapse.compact();
    if (error_bound != nullptr)
        *error_bound = last_error;
}

} // namespace Zintra
