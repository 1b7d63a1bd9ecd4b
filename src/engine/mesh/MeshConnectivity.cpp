#include "mesh/MeshConnectivity.hpp"

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace Zintra {

VertexFaceTable::VertexFaceTable(const indexed_triangle_set &its)
{
    offsets.assign(its.vertices.size() + 1, 0);
    for (const Vec3i &face : its.indices)
        for (int k = 0; k < 3; ++k)
            ++offsets[size_t(face[k]) + 1];
    for (size_t i = 2; i < offsets.size(); ++i)
        offsets[i] += offsets[i - 1];
    faces.resize(offsets.back());
    for (size_t i = 0; i < its.indices.size(); ++i)
        for (int k = 0; k < 3; ++k)
            faces[offsets[size_t(its.indices[i][k])]++] = i;
    for (size_t i = offsets.size() - 1; i > 0; --i)
        offsets[i] = offsets[i - 1];
    offsets[0] = 0;
}

namespace {

// Links edge k of face i with the first later face around its first vertex that
// runs the edge the other way and is still free there.
void link_edge(const indexed_triangle_set &its, const VertexFaceTable &table, std::vector<Vec3i> &neighbors, int i, int k)
{
    const Vec3i &face = its.indices[size_t(i)];
    const int p = face[k], q = face[(k + 1) % 3];
    for (uint64_t d64 : table.faces_of(size_t(p))) {
        const int d = int(d64);
        if (d <= i)
            continue;
        const Vec3i &other = its.indices[size_t(d)];
        const int f = other[0] == q ? 0 : other[1] == q ? 1 : other[2] == q ? 2 : -1;
        if (f < 0)
            continue;
        if (other[(f + 1) % 3] == p && neighbors[size_t(d)][f] == -1) {
            neighbors[size_t(i)][k] = d;
            neighbors[size_t(d)][f] = i;
            return;
        }
    }
}

bool same_edge(const Vec3i &face, int m, int p, int q)
{
    const int a = face[m], b = face[(m + 1) % 3];
    return (a == p && b == q) || (a == q && b == p);
}

} // namespace

std::vector<Vec3i> its_face_neighbors(const indexed_triangle_set &its)
{
    std::vector<Vec3i> neighbors;
    if (its.indices.empty())
        return neighbors;
    const VertexFaceTable table(its);
    neighbors.assign(its.indices.size(), Vec3i(-1, -1, -1));
    for (int i = 0; i < int(its.indices.size()); ++i)
        for (int k = 0; k < 3; ++k)
            if (neighbors[size_t(i)][k] == -1)
                link_edge(its, table, neighbors, i, k);
    return neighbors;
}

// The pairing on one undirected edge depends only on the face edges that lie on
// it, so edges are independent of each other. An edge with exactly two face
// edges in two different faces is linked in parallel by its lower face (which
// is what the sequential walk does); edges shared by more faces, or touching a
// face that repeats a vertex, are linked afterwards in sequential order.
std::vector<Vec3i> its_face_neighbors_parallel(const indexed_triangle_set &its)
{
    std::vector<Vec3i> neighbors;
    if (its.indices.empty())
        return neighbors;
    const VertexFaceTable table(its);
    const size_t n = its.indices.size();
    neighbors.assign(n, Vec3i(-1, -1, -1));
    std::vector<uint8_t> deferred(n, 0);

    const size_t grain = size_t(std::max(1, tbb::info::default_concurrency()));
    tbb::parallel_for(tbb::blocked_range<size_t>(0, n, grain), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t i = range.begin(); i < range.end(); ++i) {
            const Vec3i &face = its.indices[i];
            for (int k = 0; k < 3; ++k) {
                const int p = face[k], q = face[(k + 1) % 3];
                int count = 0, other_face = -1, other_edge = -1;
                if (p != q) {
                    uint64_t previous = UINT64_MAX;
                    for (uint64_t d : table.faces_of(size_t(p))) {
                        if (d == previous)
                            continue;
                        previous = d;
                        const Vec3i &df = its.indices[d];
                        for (int m = 0; m < 3; ++m)
                            if (same_edge(df, m, p, q)) {
                                ++count;
                                if (d != i || m != k) {
                                    other_face = int(d);
                                    other_edge = m;
                                }
                            }
                    }
                }
                if (count != 2 || other_face == int(i)) {
                    deferred[i] |= uint8_t(1 << k);
                    continue;
                }
                if (other_face > int(i) && its.indices[size_t(other_face)][other_edge] == q) {
                    neighbors[i][k] = other_face;
                    neighbors[size_t(other_face)][other_edge] = int(i);
                }
            }
        }
    });

    for (size_t i = 0; i < n; ++i)
        if (deferred[i] != 0)
            for (int k = 0; k < 3; ++k)
                if ((deferred[i] & (1 << k)) != 0 && neighbors[i][k] == -1)
                    link_edge(its, table, neighbors, int(i), k);
    return neighbors;
}

size_t its_num_open_edges(const indexed_triangle_set &its)
{
    size_t count = 0;
    for (const Vec3i &face : its_face_neighbors(its))
        for (int k = 0; k < 3; ++k)
            count += face[k] == -1;
    return count;
}

std::vector<Vec3i> its_face_edge_ids(const indexed_triangle_set &its, const std::vector<Vec3i> &face_neighbors,
                                     bool assign_unbound_edges, int *num_edges)
{
    // Pre-filled so that neighbour lists that do not point back leave -1, not garbage.
    std::vector<Vec3i> ids(face_neighbors.size(), Vec3i(-1, -1, -1));
    int n = 0;
    for (size_t i = 0; i < face_neighbors.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            const int j = face_neighbors[i][k];
            if (j > int(i)) {
                const Vec3i &face = its.indices[i], &other = its.indices[size_t(j)];
                const int s = face[k], e = face[(k + 1) % 3];
                auto find_edge = [&other](int from, int to) {
                    for (int m = 0; m < 3; ++m)
                        if (other[m] == from && other[(m + 1) % 3] == to)
                            return m;
                    return -1;
                };
                int m = find_edge(e, s);
                if (m < 0)
                    m = find_edge(s, e);
                ids[i][k] = n;
                if (m >= 0)
                    ids[size_t(j)][m] = n;
                ++n;
            } else if (j == -1)
                ids[i][k] = assign_unbound_edges ? n++ : -1;
        }
    if (num_edges)
        *num_edges = n;
    return ids;
}

namespace {

struct EdgeRecord
{
    int lower, higher, face, position; // position: +(k + 1) ascending, -(k + 1) descending
};

EdgeRecord edge_record(const Vec3i &face, size_t i, int k)
{
    const int a = face[k], b = face[(k + 1) % 3];
    return a <= b ? EdgeRecord{a, b, int(i), k + 1} : EdgeRecord{b, a, int(i), -(k + 1)};
}

// A total order (face and position are unique), so that every way of sorting
// gives the same ids.
bool record_less(const EdgeRecord &l, const EdgeRecord &r)
{
    if (l.lower != r.lower) return l.lower < r.lower;
    if (l.higher != r.higher) return l.higher < r.higher;
    if (l.face != r.face) return l.face < r.face;
    return l.position < r.position;
}

// The records in order, and where runs of one lower vertex may start (pairs
// never cross these). When every index names a vertex and the records are not
// far fewer than the vertices, a counting sort on the lower vertex and a small
// sort per vertex; otherwise one parallel sort.
std::pair<std::vector<EdgeRecord>, std::vector<size_t>> sorted_edge_records(const indexed_triangle_set &its,
                                                                            const std::vector<bool> *mask)
{
    const size_t face_count = its.indices.size(), vertex_count = its.vertices.size();
    auto used = [mask](size_t i) { return mask == nullptr || (*mask)[i]; };
    const size_t used_faces = mask == nullptr ? face_count : size_t(std::count(mask->begin(), mask->end(), true));
    const bool by_vertex = 6 * used_faces >= vertex_count && std::all_of(its.indices.begin(), its.indices.end(), [vertex_count](const Vec3i &f) {
        return f.minCoeff() >= 0 && size_t(f.maxCoeff()) < vertex_count;
    });
    std::vector<EdgeRecord> records;
    if (!by_vertex) {
        records.reserve(face_count * 3);
        for (size_t i = 0; i < face_count; ++i)
            if (used(i))
                for (int k = 0; k < 3; ++k)
                    records.push_back(edge_record(its.indices[i], i, k));
        tbb::parallel_sort(records.begin(), records.end(), record_less);
        return {std::move(records), {0, records.size()}};
    }
    std::vector<size_t> starts(vertex_count + 1, 0);
    auto for_each_record = [&](auto &&visit) {
        tbb::parallel_for(tbb::blocked_range<size_t>(0, face_count), [&](const tbb::blocked_range<size_t> &range) {
            for (size_t i = range.begin(); i != range.end(); ++i)
                if (used(i))
                    for (int k = 0; k < 3; ++k)
                        visit(edge_record(its.indices[i], i, k));
        });
    };
    for_each_record([&](const EdgeRecord &r) { std::atomic_ref<size_t>(starts[size_t(r.lower) + 1]).fetch_add(1, std::memory_order_relaxed); });
    for (size_t v = 1; v <= vertex_count; ++v)
        starts[v] += starts[v - 1];
    records.resize(starts.back());
    std::vector<size_t> cursor(starts.begin(), starts.end() - 1);
    for_each_record([&](const EdgeRecord &r) {
        records[std::atomic_ref<size_t>(cursor[size_t(r.lower)]).fetch_add(1, std::memory_order_relaxed)] = r;
    });
    tbb::parallel_for(tbb::blocked_range<size_t>(0, vertex_count), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t v = range.begin(); v != range.end(); ++v)
            std::sort(records.begin() + ptrdiff_t(starts[v]), records.begin() + ptrdiff_t(starts[v + 1]), record_less);
    });
    return {std::move(records), std::move(starts)};
}

// Ids in record order: each record not yet taken gets the next id and hands
// it to the first later record of the same edge running the other way, or,
// when there is none, to the first later one of the same edge.
std::vector<Vec3i> edge_ids_from_records(const indexed_triangle_set &its, const std::vector<bool> *mask)
{
    const auto [records, run_starts] = sorted_edge_records(its, mask);
    // Blocks of whole runs, numbered each on its own, then offset.
    constexpr size_t BLOCK_RECORDS = 4096;
    std::vector<size_t> blocks{0};
    for (size_t start : run_starts)
        if (start - blocks.back() >= BLOCK_RECORDS)
            blocks.push_back(start);
    if (blocks.back() != records.size())
        blocks.push_back(records.size());
    std::vector<int> local_id(records.size(), -1);
    std::vector<int> first_id(blocks.size(), 0);
    tbb::parallel_for(tbb::blocked_range<size_t>(0, blocks.size() - 1), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t b = range.begin(); b != range.end(); ++b) {
            int n = 0;
            for (size_t r = blocks[b]; r < blocks[b + 1]; ++r) {
                if (local_id[r] >= 0)
                    continue;
                const EdgeRecord &rec = records[r];
                size_t partner = SIZE_MAX, fallback = SIZE_MAX;
                for (size_t s = r + 1; s < blocks[b + 1] && records[s].lower == rec.lower && records[s].higher == rec.higher; ++s) {
                    if (local_id[s] >= 0)
                        continue;
                    if ((records[s].position > 0) != (rec.position > 0)) {
                        partner = s;
                        break;
                    }
                    if (fallback == SIZE_MAX)
                        fallback = s;
                }
                if (partner == SIZE_MAX)
                    partner = fallback;
                local_id[r] = n;
                if (partner != SIZE_MAX)
                    local_id[partner] = n;
                ++n;
            }
            first_id[b + 1] = n;
        }
    });
    for (size_t b = 1; b < first_id.size(); ++b)
        first_id[b] += first_id[b - 1];
    std::vector<Vec3i> ids(its.indices.size(), Vec3i(-1, -1, -1));
    tbb::parallel_for(tbb::blocked_range<size_t>(0, blocks.size() - 1), [&](const tbb::blocked_range<size_t> &range) {
        for (size_t b = range.begin(); b != range.end(); ++b)
            for (size_t r = blocks[b]; r < blocks[b + 1]; ++r)
                ids[size_t(records[r].face)][std::abs(records[r].position) - 1] = first_id[b] + local_id[r];
    });
    return ids;
}

} // namespace

std::vector<Vec3i> its_face_edge_ids(const indexed_triangle_set &its)
{
    return edge_ids_from_records(its, nullptr);
}

std::vector<Vec3i> its_face_edge_ids(const indexed_triangle_set &its, const std::vector<bool> &face_mask)
{
    return edge_ids_from_records(its, &face_mask);
}

bool its_is_splittable(const indexed_triangle_set &its)
{
    if (its.indices.empty())
        return false;
    const std::vector<Vec3i> neighbors = its_face_neighbors_parallel(its);
    FacePatchVisitor visitor(neighbors);
    visitor.visit([](int) {});
    return visitor.visit([](int) {});
}

std::vector<indexed_triangle_set> its_split(const indexed_triangle_set &its)
{
    std::vector<indexed_triangle_set> parts;
    parts.reserve(3);
    const std::vector<Vec3i> neighbors = its_face_neighbors_parallel(its);
    FacePatchVisitor visitor(neighbors);
    // Per input vertex: the part that last used it and its index there.
    std::vector<std::pair<int, int>> vertex_map(its.vertices.size(), {-1, -1});
    std::vector<int> faces;
    for (int part = 0;; ++part) {
        faces.clear();
        if (!visitor.visit([&faces](int face) { faces.push_back(face); }))
            break;
        indexed_triangle_set mesh;
        mesh.indices.reserve(faces.size());
        for (int f : faces) {
            Vec3i new_face;
            for (int k = 0; k < 3; ++k) {
                auto &[owner, index] = vertex_map[size_t(its.indices[size_t(f)][k])];
                if (owner != part) {
                    owner = part;
                    index = int(mesh.vertices.size());
                    mesh.vertices.push_back(its.vertices[size_t(its.indices[size_t(f)][k])]);
                }
                new_face[k] = index;
            }
            mesh.indices.push_back(new_face);
        }
        parts.push_back(std::move(mesh));
    }
    return parts;
}

} // namespace Zintra
