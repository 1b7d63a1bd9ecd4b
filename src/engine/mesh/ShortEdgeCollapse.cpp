#include "mesh/ShortEdgeCollapse.hpp"

#include "mesh/MeshConnectivity.hpp"
#include "mesh/VertexNormals.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>

namespace Zintra {

namespace {

constexpr uint64_t random_seed = 27644437;

// Union-find forest over the vertices with path compression.
struct VertexForest
{
    std::vector<int> parent;

    explicit VertexForest(size_t count) : parent(count) { std::iota(parent.begin(), parent.end(), 0); }

    int find(int v)
    {
        int root = v;
        while (parent[root] != root)
            root = parent[root];
        while (parent[v] != root) {
            const int next = parent[v];
            parent[v] = root;
            v = next;
        }
        return root;
    }
};

// Uniform in [0, bound) from full 64-bit outputs, rejecting the incomplete top bucket.
uint64_t draw_below(std::mt19937_64 &engine, uint64_t bound)
{
    constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
    const uint64_t bucket = max / bound;
    const bool exact = max % bound == bound - 1;
    for (;;) {
        const uint64_t output = engine();
        if (exact || output / bound < bucket)
            return output % bound;
    }
}

void shuffle(std::vector<size_t> &list, std::mt19937_64 &engine)
{
    for (size_t i = 1; i < list.size(); ++i) {
        const size_t k = size_t(draw_below(engine, uint64_t(i) + 1));
        if (k != i)
            std::swap(list[i], list[k]);
    }
}

// Lowest "face normal . vertex normal" over each vertex's faces: low on creases.
std::vector<float> crease_scores(const indexed_triangle_set &its)
{
    const std::vector<Vec3f> vertex_normals = its_vertex_normals(its, VertexNormalWeighting::EdgeLength);
    std::vector<float> score(its.vertices.size(), 1.f);
    for (const Vec3i &face : its.indices) {
        const Vec3f n = its_face_normal_at(face, its.vertices);
        for (int k = 0; k < 3; ++k)
            score[face[k]] = std::min(score[face[k]], n.dot(vertex_normals[face[k]]));
    }
    return score;
}

// A vanishing face's neighbours in the two slots other than `skip` become
// each other's neighbours.
void bridge_neighbours(std::vector<Vec3i> &neighbours, int face, int skip)
{
    const int x = neighbours[face][(skip + 1) % 3], y = neighbours[face][(skip + 2) % 3];
    const auto relink = [&](int from, int to) {
        if (from < 0)
            return;
        for (int slot = 0; slot < 3; ++slot)
            if (neighbours[from][slot] == face) {
                neighbours[from][slot] = to;
                return;
            }
    };
    relink(x, y);
    relink(y, x);
}

int slot_of(const Vec3i &slots, int face)
{
    for (int slot = 0; slot < 3; ++slot)
        if (slots[slot] == face)
            return slot;
    return 0;
}

void rebuild(indexed_triangle_set &its, const std::vector<size_t> &faces, VertexForest &forest)
{
    std::vector<int> new_index(its.vertices.size(), -1);
    std::vector<Vec3f> vertices;
    std::vector<Vec3i> indices;
    for (size_t f : faces) {
        const Vec3i &face = its.indices[f];
        const int r0 = forest.find(face[0]), r1 = forest.find(face[1]), r2 = forest.find(face[2]);
        if (r0 == r1 || r1 == r2 || r0 == r2)
            continue;
        Vec3i out;
        int k = 0;
        for (int r : {r0, r1, r2}) {
            if (new_index[r] < 0) {
                new_index[r] = int(vertices.size());
                vertices.push_back(its.vertices[r]);
            }
            out[k++] = new_index[r];
        }
        indices.push_back(out);
    }
    its.vertices = std::move(vertices);
    its.indices  = std::move(indices);
    its.properties.clear();
}

} // namespace

void collapse_short_edges(indexed_triangle_set &its, size_t target_triangle_count)
{
    VertexForest forest(its.vertices.size());
    std::vector<size_t> faces(its.indices.size());
    std::iota(faces.begin(), faces.end(), size_t(0));

    if (target_triangle_count < faces.size()) {
        std::vector<Vec3i> neighbours = its_face_neighbors(its);
        const std::vector<float> score = crease_scores(its);
        std::vector<char> removed(faces.size(), 0);
        std::mt19937_64 engine(random_seed);
        float ratio = 1.f, limit = 0.2f;
        // Every pass either removes faces or doubles the limit; once the limit
        // is infinite every edge qualifies (NaN lengths included), so this ends.
        while (faces.size() > target_triangle_count) {
            limit = (2.f - ratio) * limit;
            const float limit_sq = limit * limit;
            shuffle(faces, engine);
            int64_t budget = int64_t(faces.size()) - int64_t(target_triangle_count);
            for (size_t f : faces) {
                if (removed[f])
                    continue;
                const Vec3i &face = its.indices[f];
                for (int j = 0; j < 3; ++j) {
                    int u = forest.find(face[j]), v = forest.find(face[(j + 1) % 3]);
                    if ((its.vertices[u] - its.vertices[v]).squaredNorm() > limit_sq)
                        continue;
                    if (score[u] > score[v])
                        std::swap(u, v);
                    forest.parent[v] = u;
                    const int across = neighbours[f][j];
                    removed[f] = 1;
                    bridge_neighbours(neighbours, int(f), j);
                    if (across >= 0) {
                        removed[across] = 1;
                        bridge_neighbours(neighbours, across, slot_of(neighbours[across], int(f)));
                    }
                    budget -= 2;
                    break;
                }
                if (budget <= 0)
                    break;
            }
            const size_t before = faces.size();
            std::erase_if(faces, [&](size_t f) { return removed[f] != 0; });
            ratio = float(before - faces.size()) / float(before);
        }
    }
    rebuild(its, faces, forest);
}

} // namespace Zintra
