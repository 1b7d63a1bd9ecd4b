#include "mesh/MeshConnectivity.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>

using namespace Zintra;

namespace {

indexed_triangle_set tetrahedron()
{
    return indexed_triangle_set({{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
}

indexed_triangle_set two_cubes()
{
    indexed_triangle_set mesh = its_make_cube(1., 1., 1.);
    indexed_triangle_set other = its_make_cube(1., 1., 1.);
    its_transform(other, Transform3d(Eigen::Translation3d(5., 0., 0.)));
    its_merge(mesh, other);
    return mesh;
}

} // namespace

TEST(MeshConnectivity, VertexFaceTableListsFacesPerVertex)
{
    const indexed_triangle_set mesh({{0, 1, 2}, {2, 1, 3}, {3, 3, 0}}, std::vector<Vec3f>(4, Vec3f::Zero()));
    const VertexFaceTable table(mesh);
    EXPECT_EQ(table.offsets, (std::vector<uint64_t>{0, 2, 4, 6, 9}));
    EXPECT_EQ(table.faces, (std::vector<uint64_t>{0, 2, 0, 1, 0, 1, 1, 2, 2}));
}

TEST(MeshConnectivity, ClosedTetrahedronIsOnePatch)
{
    const indexed_triangle_set mesh = tetrahedron();
    const std::vector<Vec3i> neighbors = its_face_neighbors(mesh);
    for (const Vec3i &n : neighbors)
        EXPECT_TRUE((n.array() >= 0).all());
    EXPECT_EQ(neighbors[0], Vec3i(3, 2, 1));
    EXPECT_EQ(its_num_open_edges(mesh), 0u);
    EXPECT_FALSE(its_is_splittable(mesh));
    const auto parts = its_split(mesh);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].indices.size(), 4u);
    EXPECT_EQ(parts[0].vertices.size(), 4u);
    EXPECT_FLOAT_EQ(its_volume(parts[0]), its_volume(mesh));
}

TEST(MeshConnectivity, FacesRunningAnEdgeTheSameWayAreNotNeighbours)
{
    const indexed_triangle_set mesh({{0, 1, 2}, {0, 1, 3}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}});
    EXPECT_EQ(its_num_open_edges(mesh), 6u);
    EXPECT_EQ(its_split(mesh).size(), 2u);
    EXPECT_TRUE(its_is_splittable(mesh));
}

TEST(MeshConnectivity, SplitReturnsBodiesInOrderOfLowestFace)
{
    const auto parts = its_split(two_cubes());
    ASSERT_EQ(parts.size(), 2u);
    for (const auto &part : parts) {
        EXPECT_EQ(part.vertices.size(), 8u);
        EXPECT_EQ(part.indices.size(), 12u);
        EXPECT_FLOAT_EQ(its_volume(part), 1.f);
    }
    EXPECT_LT(parts[0].vertices[0].x(), 2.f);
    EXPECT_GT(parts[1].vertices[0].x(), 2.f);
}

TEST(MeshConnectivity, EmptyMesh)
{
    const indexed_triangle_set mesh;
    EXPECT_TRUE(its_face_neighbors(mesh).empty());
    EXPECT_TRUE(its_face_neighbors_parallel(mesh).empty());
    EXPECT_EQ(its_num_open_edges(mesh), 0u);
    EXPECT_FALSE(its_is_splittable(mesh));
    EXPECT_TRUE(its_split(mesh).empty());
}

TEST(MeshConnectivity, EdgeIdsFromNeighbours)
{
    // Two triangles sharing one edge: one linked pair and four open edges.
    const indexed_triangle_set mesh({{0, 1, 2}, {2, 1, 3}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    const auto neighbors = its_face_neighbors(mesh);
    int count = 0;
    auto ids = its_face_edge_ids(mesh, neighbors, false, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ids[0], Vec3i(-1, 0, -1));
    EXPECT_EQ(ids[1], Vec3i(0, -1, -1));
    ids = its_face_edge_ids(mesh, neighbors, true, &count);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(ids[0], Vec3i(0, 1, 2));
    EXPECT_EQ(ids[1], Vec3i(1, 3, 4));

    // A neighbour list that does not point back leaves -1 in the other face.
    const indexed_triangle_set apart({{0, 1, 2}, {3, 4, 5}}, std::vector<Vec3f>(6, Vec3f::Zero()));
    ids = its_face_edge_ids(apart, {Vec3i(1, -1, -1), Vec3i(-1, -1, -1)}, false, &count);
    EXPECT_EQ(ids[0], Vec3i(0, -1, -1));
    EXPECT_EQ(ids[1], Vec3i(-1, -1, -1));
}

TEST(MeshConnectivity, EdgeIdsFromSortedRecordsWithMask)
{
    const indexed_triangle_set mesh = tetrahedron();
    const auto all = its_face_edge_ids(mesh);
    int max_id = -1;
    for (const Vec3i &f : all)
        max_id = std::max(max_id, f.maxCoeff());
    EXPECT_EQ(max_id, 5); // six edges, each shared by two faces

    const auto masked = its_face_edge_ids(mesh, std::vector<bool>{true, false, true, true});
    EXPECT_EQ(masked[1], Vec3i(-1, -1, -1));
    // Face 0's edge to the masked-out face 1 pairs with nobody but still has an id.
    EXPECT_GE(masked[0][2], 0);
    for (const Vec3i &f : {masked[2], masked[3]})
        for (int k = 0; k < 3; ++k)
            EXPECT_NE(f[k], masked[0][2]);
}

// The parallel search must give exactly the sequential pairing, including on
// edges shared by several faces, faces naming a vertex twice and mixed directions.
TEST(MeshConnectivity, ParallelNeighboursEqualSequentialOnMessyMeshes)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        const int vertex_count = 4 + int(rng() % 12);
        indexed_triangle_set mesh;
        mesh.vertices.assign(size_t(vertex_count), Vec3f::Zero());
        const int face_count = 20 + int(rng() % 400);
        for (int i = 0; i < face_count; ++i)
            mesh.indices.emplace_back(int(rng() % unsigned(vertex_count)), int(rng() % unsigned(vertex_count)), int(rng() % unsigned(vertex_count)));
        EXPECT_EQ(its_face_neighbors_parallel(mesh), its_face_neighbors(mesh)) << "round " << round;
    }
    const indexed_triangle_set sphere = its_make_sphere(1., 0.05);
    EXPECT_EQ(its_face_neighbors_parallel(sphere), its_face_neighbors(sphere));
}

namespace {

// The sorted-record numbering done plainly: one sort, one serial walk.
std::vector<Vec3i> reference_edge_ids(const indexed_triangle_set &its, const std::vector<bool> &mask)
{
    struct Record { int lower, higher, face, position; };
    std::vector<Record> records;
    for (size_t i = 0; i < its.indices.size(); ++i)
        for (int k = 0; mask[i] && k < 3; ++k) {
            const int a = its.indices[i][k], b = its.indices[i][(k + 1) % 3];
            records.push_back(a <= b ? Record{a, b, int(i), k + 1} : Record{b, a, int(i), -(k + 1)});
        }
    std::sort(records.begin(), records.end(), [](const Record &l, const Record &r) {
        return std::tie(l.lower, l.higher, l.face, l.position) < std::tie(r.lower, r.higher, r.face, r.position);
    });
    std::vector<Vec3i> ids(its.indices.size(), Vec3i(-1, -1, -1));
    std::vector<bool> taken(records.size());
    int n = 0;
    for (size_t r = 0; r < records.size(); ++r) {
        if (taken[r])
            continue;
        size_t partner = SIZE_MAX, fallback = SIZE_MAX;
        for (size_t s = r + 1; s < records.size() && records[s].lower == records[r].lower && records[s].higher == records[r].higher; ++s)
            if (!taken[s]) {
                if ((records[s].position > 0) != (records[r].position > 0)) {
                    partner = s;
                    break;
                }
                fallback = std::min(fallback, s);
            }
        partner = partner == SIZE_MAX ? fallback : partner;
        ids[size_t(records[r].face)][std::abs(records[r].position) - 1] = n;
        if (partner != SIZE_MAX) {
            ids[size_t(records[partner].face)][std::abs(records[partner].position) - 1] = n;
            taken[partner] = true;
        }
        ++n;
    }
    return ids;
}

} // namespace

// Large meshes are numbered in parallel blocks; the ids must be those of the
// plain walk, on messy meshes (edges of three faces, repeated vertices, both
// directions), with sparse and dense masks, and with an index past the vertices.
TEST(MeshConnectivity, EdgeIdsFromSortedRecordsMatchThePlainWalk)
{
    std::mt19937 rng(3);
    indexed_triangle_set messy;
    messy.vertices.assign(3000, Vec3f::Zero());
    for (int i = 0; i < 40000; ++i)
        messy.indices.emplace_back(int(rng() % 3000), int(rng() % 3000), int(rng() % 3000));
    indexed_triangle_set past_end = its_make_sphere(1., 0.1);
    past_end.indices.emplace_back(0, 1, int(past_end.vertices.size()) + 5);
    for (const indexed_triangle_set &mesh : {messy, its_make_sphere(1., 0.02), past_end}) {
        const std::vector<bool> all(mesh.indices.size(), true);
        EXPECT_EQ(its_face_edge_ids(mesh), reference_edge_ids(mesh, all));
        for (size_t every : {size_t(2), size_t(50)}) {
            std::vector<bool> mask(mesh.indices.size());
            for (size_t i = 0; i < mask.size(); i += every)
                mask[i] = true;
            EXPECT_EQ(its_face_edge_ids(mesh, mask), reference_edge_ids(mesh, mask)) << every;
        }
    }
}
