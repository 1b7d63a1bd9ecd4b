// Which faces of an indexed triangle set touch along an edge: the vertex-to-face
// table, face neighbours, edge identifiers, connected patches and the split of a
// mesh into its bodies.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace Zintra {

// Faces around each vertex, in increasing face index; a face naming a vertex
// twice is listed twice for it.
struct VertexFaceTable
{
    std::vector<uint64_t> offsets;
    std::vector<uint64_t> faces;

    explicit VertexFaceTable(const indexed_triangle_set &its);
    std::span<const uint64_t> faces_of(size_t vertex) const
    {
        return {faces.data() + offsets[vertex], faces.data() + offsets[vertex + 1]};
    }
};

// Entry k of a face: the face across its edge k, or -1. Only oppositely
// oriented faces become neighbours.
std::vector<Vec3i> its_face_neighbors(const indexed_triangle_set &its);
// The same result as its_face_neighbors, computed on the thread pool.
std::vector<Vec3i> its_face_neighbors_parallel(const indexed_triangle_set &its);
size_t its_num_open_edges(const indexed_triangle_set &its);

// Edge identifiers from face neighbours; open edges get an identifier of their
// own only with assign_unbound_edges, else -1.
std::vector<Vec3i> its_face_edge_ids(const indexed_triangle_set &its, const std::vector<Vec3i> &face_neighbors,
                                     bool assign_unbound_edges, int *num_edges = nullptr);
// Edge identifiers from the sorted edges of all faces.
std::vector<Vec3i> its_face_edge_ids(const indexed_triangle_set &its);
// The same among the masked faces only; the others keep (-1, -1, -1).
std::vector<Vec3i> its_face_edge_ids(const indexed_triangle_set &its, const std::vector<bool> &face_mask);

// Walks edge-connected patches of faces, in order of their lowest face index.
class FacePatchVisitor
{
public:
    explicit FacePatchVisitor(const std::vector<Vec3i> &face_neighbors)
        : m_neighbors(face_neighbors), m_visited(face_neighbors.size(), false) {}

    // Reports every face of the next patch, depth first, seed face first;
    // false when no unvisited face is left.
    template<typename Callback> bool visit(Callback &&callback)
    {
        while (m_seed < m_visited.size() && m_visited[m_seed])
            ++m_seed;
        if (m_seed == m_visited.size())
            return false;
        const int seed = int(m_seed++);
        m_visited[size_t(seed)] = true;
        callback(seed);
        m_stack.push_back(seed);
        while (!m_stack.empty()) {
            const int face = m_stack.back();
            m_stack.pop_back();
            for (int k = 0; k < 3; ++k) {
                const int next = m_neighbors[size_t(face)][k];
                if (next >= 0 && !m_visited[size_t(next)]) {
                    m_visited[size_t(next)] = true;
                    callback(next);
                    m_stack.push_back(next);
                }
            }
        }
        return true;
    }

private:
    const std::vector<Vec3i> &m_neighbors;
    std::vector<bool>         m_visited;
    size_t                    m_seed = 0;
    std::vector<int>          m_stack;
};

// True with more than one connected patch.
bool its_is_splittable(const indexed_triangle_set &its);
// One mesh per connected patch; vertices in order of first use.
std::vector<indexed_triangle_set> its_split(const indexed_triangle_set &its);

} // namespace Zintra
