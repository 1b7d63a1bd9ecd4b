#include "mesh/AABBTree.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>

using namespace Zintra;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// n small triangles in a row along x, face i around x = i.
indexed_triangle_set triangle_row(int n)
{
    indexed_triangle_set its;
    for (int i = 0; i < n; ++i) {
        const int b = int(its.vertices.size());
        its.vertices.emplace_back(float(i), 0.f, 0.f);
        its.vertices.emplace_back(float(i) + 0.5f, 0.f, 0.f);
        its.vertices.emplace_back(float(i), 0.5f, 0.f);
        its.indices.emplace_back(b, b + 1, b + 2);
    }
    return its;
}

AABBTree tree_of(const indexed_triangle_set &its) { return build_aabb_tree_over_triangles(its.vertices, its.indices, 0.f); }

// Face index of every leaf, in node order.
std::vector<uint64_t> leaf_faces(const AABBTree &tree)
{
    std::vector<uint64_t> faces;
    for (const AABBTree::Node &node : tree.nodes())
        if (node.is_leaf())
            faces.push_back(node.idx);
    std::sort(faces.begin(), faces.end());
    return faces;
}

double nearest(const AABBTree &tree, const indexed_triangle_set &its, const Vec3d &p, size_t &face, Vec3d &closest)
{
    return tree.nearest_face_recursive({its.vertices, its.indices, p}, 0, 0., inf, face, closest);
}

Vec3d corner(const indexed_triangle_set &its, size_t face, int k) { return its.vertices[its.indices[face][k]].cast<double>(); }

// The first form of the nearest-face walk, kept as the reference: children
// holding the point are entered before the best distance is used, then the
// others nearest-first while they can still beat it.
double reference_nearest(const AABBTree &tree, const MeshQuery &query, size_t node_idx, double upper_bound, size_t &face,
                         Vec3d &closest)
{
    const AABBTree::Node &node = tree.nodes()[node_idx];
    if (node.is_leaf()) {
        const Vec3i &f = query.faces[node.idx];
        const Vec3d c = closest_point_on_triangle(query.origin, query.vertices[f[0]].cast<double>(),
                                                  query.vertices[f[1]].cast<double>(), query.vertices[f[2]].cast<double>());
        if (const double d = (c - query.origin).squaredNorm(); d < upper_bound) {
            face        = size_t(node.idx);
            closest     = c;
            upper_bound = d;
        }
        return upper_bound;
    }
    const size_t left = 2 * node_idx + 1, right = left + 1;
    bool looked[2] = {false, false};
    auto look = [&](size_t child) {
        looked[child - left] = true;
        size_t child_face = face;
        Vec3d child_closest = closest;
        if (const double d = reference_nearest(tree, query, child, upper_bound, child_face, child_closest); d < upper_bound) {
            upper_bound = d;
            face        = child_face;
            closest     = child_closest;
        }
    };
    for (size_t child : {left, right})
        if (tree.nodes()[child].box.contains(query.origin))
            look(child);
    const float dl = tree.nodes()[left].box.squared_exterior_distance(query.origin);
    const float dr = tree.nodes()[right].box.squared_exterior_distance(query.origin);
    for (size_t child : dl < dr ? std::array<size_t, 2>{left, right} : std::array<size_t, 2>{right, left})
        if (!looked[child - left] && (child == left ? dl : dr) < upper_bound)
            look(child);
    return upper_bound;
}

} // namespace

TEST(AABBTree, LayoutIsBalancedWithUnusedNodesLeftEmpty)
{
    EXPECT_TRUE(tree_of(triangle_row(0)).empty());
    const AABBTree single = tree_of(triangle_row(1));
    ASSERT_EQ(single.nodes().size(), 1u);
    EXPECT_EQ(single.nodes()[0].idx, 0u);

    for (auto [faces, nodes] : {std::pair{3, 7}, {4, 7}, {5, 15}, {8, 15}, {9, 31}}) {
        const AABBTree tree = tree_of(triangle_row(faces));
        ASSERT_EQ(tree.nodes().size(), size_t(nodes)) << faces;
        std::vector<uint64_t> all(static_cast<size_t>(faces));
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(leaf_faces(tree), all) << faces;
        EXPECT_EQ(tree.nodes()[0].idx, AABBTree::inner);
        EXPECT_EQ(tree.nodes()[0].box.min, Vec3f(0.f, 0.f, 0.f));
        EXPECT_EQ(tree.nodes()[0].box.max, Vec3f(float(faces) - 0.5f, 0.5f, 0.f));
    }
    // Five faces: 3 + 2 under the root, so the last level is only partly used.
    const AABBTree five = tree_of(triangle_row(5));
    const AABBTree::Node &unused = five.nodes().back();
    EXPECT_EQ(unused.idx, AABBTree::npos);
    EXPECT_EQ(unused.box.min, Vec3f::Constant(std::numeric_limits<float>::max()));
    EXPECT_EQ(unused.box.max, Vec3f::Constant(-std::numeric_limits<float>::max()));
}

TEST(AABBTree, LeavesFollowCentroidOrderAlongTheLongestAxis)
{
    indexed_triangle_set row = triangle_row(13);
    std::shuffle(row.indices.begin(), row.indices.end(), std::mt19937(3));
    const AABBTree tree = tree_of(row);
    float last_x = -1.f;
    size_t leaves = 0;
    // In-order walk of the implicit tree visits leaves left to right.
    std::function<void(size_t)> walk = [&](size_t node) {
        if (node >= tree.nodes().size() || tree.nodes()[node].idx == AABBTree::npos)
            return;
        if (tree.nodes()[node].is_leaf()) {
            const float x = row.vertices[row.indices[tree.nodes()[node].idx][0]].x();
            EXPECT_GT(x, last_x);
            last_x = x;
            ++leaves;
            return;
        }
        walk(2 * node + 1);
        walk(2 * node + 2);
    };
    walk(0);
    EXPECT_EQ(leaves, 13u);
}

TEST(AABBTree, EqualCentroidsStillSplitByCount)
{
    indexed_triangle_set its;
    its.vertices = {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}};
    its.indices.assign(16, Vec3i(0, 1, 2));
    const AABBTree tree = tree_of(its);
    ASSERT_EQ(tree.nodes().size(), 31u);
    // 16 faces in 16 leaves: every node of the last level is used.
    for (size_t i = 15; i < 31; ++i)
        EXPECT_TRUE(tree.nodes()[i].is_leaf()) << i;
}

TEST(AABBTree, FacesWithIndicesOutsideTheVerticesAreLeftOut)
{
    indexed_triangle_set its = triangle_row(3);
    its.indices[1] = Vec3i(0, 1, 9);
    its.indices.emplace_back(-1, 0, 1);
    const AABBTree tree = tree_of(its);
    EXPECT_EQ(leaf_faces(tree), (std::vector<uint64_t>{0, 2}));
    EXPECT_FALSE(face_has_valid_vertices(its.vertices, its.indices[3]));
}

TEST(AABBTree, BuildEpsilonInflatesFaceBoxes)
{
    const indexed_triangle_set its = triangle_row(1);
    const AABBTree tree = build_aabb_tree_over_triangles(its.vertices, its.indices, 0.25f);
    EXPECT_EQ(tree.nodes()[0].box.min, Vec3f(-0.25f, -0.25f, -0.25f));
    EXPECT_EQ(tree.nodes()[0].box.max, Vec3f(0.75f, 0.75f, 0.25f));
}

TEST(AABBTree, ClosestPointOnTriangleCoversEveryRegion)
{
    const Vec3d a(0., 0., 0.), b(2., 0., 0.), c(0., 2., 0.);
    struct Case { Vec3d p, expected; };
    const Case cases[] = {
        {{-1., -1., 3.}, a},            {{3., -1., 0.}, b},              {{-1., 3., 0.}, c},
        {{1., -1., 1.}, {1., 0., 0.}},  {{-1., 1., 0.}, {0., 1., 0.}},   {{2., 2., 0.}, {1., 1., 0.}},
        {{0.5, 0.5, -4.}, {0.5, 0.5, 0.}},
    };
    for (const Case &t : cases)
        EXPECT_LT((closest_point_on_triangle(t.p, a, b, c) - t.expected).norm(), 1e-12) << t.p.transpose();
    // a == b: the degenerate ab edge has no region, the segment a-c still answers.
    const Vec3d on_ac = closest_point_on_triangle({-1., 1., 0.}, a, a, c);
    EXPECT_TRUE(on_ac.allFinite());
    EXPECT_NEAR(on_ac.y(), 1., 1e-12);
}

TEST(AABBTree, RayTriangleIsTwoSidedAndRejectsParallelRays)
{
    const Vec3f a(0.f, 0.f, 0.f), b(1.f, 0.f, 0.f), c(0.f, 1.f, 0.f);
    double t, u, v;
    ASSERT_TRUE(intersect_ray_triangle({0.25, 0.25, 2.}, {0., 0., -1.}, a, b, c, t, u, v, 1e-6));
    EXPECT_DOUBLE_EQ(t, 2.);
    EXPECT_DOUBLE_EQ(u, 0.25);
    EXPECT_DOUBLE_EQ(v, 0.25);
    ASSERT_TRUE(intersect_ray_triangle({0.25, 0.25, -2.}, {0., 0., 1.}, a, b, c, t, u, v, 1e-6));
    EXPECT_DOUBLE_EQ(t, 2.);
    // Behind the origin: accepted with negative t.
    ASSERT_TRUE(intersect_ray_triangle({0.25, 0.25, 2.}, {0., 0., 1.}, a, b, c, t, u, v, 1e-6));
    EXPECT_DOUBLE_EQ(t, -2.);
    EXPECT_FALSE(intersect_ray_triangle({0.75, 0.75, 2.}, {0., 0., -1.}, a, b, c, t, u, v, 1e-6));
    EXPECT_FALSE(intersect_ray_triangle({0.25, 0.25, 0.}, {1., 0., 1e-9}, a, b, c, t, u, v, 1e-6));
}

TEST(AABBTree, RayBoxSlabTest)
{
    const Vec3d lo(0., 0., 0.), hi(1., 1., 1.);
    auto crosses = [&](Vec3d o, Vec3d d, double t0, double t1) { return intersect_ray_box(o, d.cwiseInverse(), lo, hi, t0, t1); };
    EXPECT_TRUE(crosses({-1., 0.5, 0.5}, {1., 0., 0.}, 0., inf));
    EXPECT_TRUE(crosses({2., 0.5, 0.5}, {-1., 0., 0.}, 0., inf));
    EXPECT_FALSE(crosses({2., 0.5, 0.5}, {1., 0., 0.}, 0., inf));
    EXPECT_FALSE(crosses({-1., 0.5, 0.5}, {1., 0., 0.}, 0., 0.5));
    EXPECT_FALSE(crosses({-1., 2., 0.5}, {1., 0., 0.}, 0., inf));
    EXPECT_TRUE(crosses({0.5, 0.5, 3.}, {0., 0., -1.}, 0., inf));
    EXPECT_FALSE(crosses({0.5, 0.5, 3.}, {0., 0., 1.}, 0., inf));
}

TEST(AABBTree, NearestFaceMatchesBruteForce)
{
    const indexed_triangle_set sphere = its_make_sphere(10., 0.3);
    const AABBTree tree = tree_of(sphere);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-15., 15.);
    for (int i = 0; i < 200; ++i) {
        const Vec3d p(coord(rng), coord(rng), coord(rng));
        double best = inf;
        for (size_t f = 0; f < sphere.indices.size(); ++f)
            best = std::min(best, (closest_point_on_triangle(p, corner(sphere, f, 0), corner(sphere, f, 1), corner(sphere, f, 2)) - p).squaredNorm());
        size_t face = 0;
        Vec3d closest = Vec3d::Zero();
        const double d = nearest(tree, sphere, p, face, closest);
        EXPECT_DOUBLE_EQ(d, best);
        EXPECT_DOUBLE_EQ((closest - p).squaredNorm(), d);
        EXPECT_DOUBLE_EQ((closest_point_on_triangle(p, corner(sphere, face, 0), corner(sphere, face, 1), corner(sphere, face, 2)) - p).squaredNorm(), d);
    }
}

// Same face (also among faces at equal distance, such as those sharing the
// nearest vertex) and same squared distance as the reference walk.
TEST(AABBTree, NearestFaceMatchesTheReferenceWalk)
{
    indexed_triangle_set open_sphere = its_make_sphere(10., 0.2);
    open_sphere.indices.resize(open_sphere.indices.size() * 2 / 3);
    struct Case { const char *name; indexed_triangle_set mesh; };
    const Case cases[] = {{"closed sphere", its_make_sphere(10., 0.2)}, {"open sphere", open_sphere}, {"cube", its_make_cube(5., 3., 2.)}};
    std::mt19937 rng(11);
    std::normal_distribution<double> gauss;
    std::uniform_real_distribution<double> unit(0., 1.);
    for (const Case &c : cases) {
        const AABBTree tree = tree_of(c.mesh);
        int ties = 0;
        // Near the surface, far from it and deep inside.
        for (const auto &[low, high] : {std::pair{8., 12.}, std::pair{20., 60.}, std::pair{0., 5.}})
            for (int i = 0; i < 300; ++i) {
                const Vec3d p = Vec3d(gauss(rng), gauss(rng), gauss(rng)).normalized() * (low + (high - low) * unit(rng));
                size_t face = 0, expected_face = 0;
                Vec3d closest = Vec3d::Zero(), expected_closest = Vec3d::Zero();
                const double d = nearest(tree, c.mesh, p, face, closest);
                const double expected = reference_nearest(tree, {c.mesh.vertices, c.mesh.indices, p}, 0, inf, expected_face, expected_closest);
                ASSERT_EQ(d, expected) << c.name << " at " << p.transpose();
                ASSERT_EQ(face, expected_face) << c.name << " at " << p.transpose();
                ASSERT_EQ(closest, expected_closest) << c.name;
                for (size_t f = 0; f < c.mesh.indices.size(); ++f)
                    ties += f != face && (closest_point_on_triangle(p, corner(c.mesh, f, 0), corner(c.mesh, f, 1), corner(c.mesh, f, 2)) - p).squaredNorm() == d;
            }
        EXPECT_GT(ties, 0) << c.name << ": no query met equal distances, so the tie order went untested";
    }
}

TEST(AABBTree, NearestFaceBoundsAndSingleFace)
{
    const indexed_triangle_set one = triangle_row(1);
    const AABBTree tree = tree_of(one);
    size_t face = 7;
    Vec3d closest(9., 9., 9.);
    EXPECT_DOUBLE_EQ(nearest(tree, one, {0., 0., 3.}, face, closest), 9.);
    EXPECT_EQ(face, 0u);
    EXPECT_EQ(closest, Vec3d(0., 0., 0.));
    // Nothing nearer than the bound: the outputs stay.
    face = 7;
    EXPECT_DOUBLE_EQ(tree.nearest_face_recursive({one.vertices, one.indices, {0., 0., 3.}}, 0, 0., 4., face, closest), 4.);
    EXPECT_EQ(face, 7u);
    EXPECT_DOUBLE_EQ(tree.nearest_face_recursive({one.vertices, one.indices, {0., 0., 3.}}, 0, 5., 4., face, closest), 5.);
}

TEST(AABBTree, FirstHitAndAllHitsMatchBruteForce)
{
    const indexed_triangle_set sphere = its_make_sphere(10., 0.3);
    const AABBTree tree = tree_of(sphere);
    std::mt19937 rng(11);
    std::normal_distribution<double> gauss;
    std::vector<RayHit> hits;
    for (int i = 0; i < 200; ++i) {
        const Vec3d origin = Vec3d(gauss(rng), gauss(rng), gauss(rng)) * 8.;
        const Vec3d dir = Vec3d(gauss(rng), gauss(rng), gauss(rng)).normalized();
        std::vector<double> expected;
        for (size_t f = 0; f < sphere.indices.size(); ++f) {
            const Vec3i &idx = sphere.indices[f];
            double t, u, v;
            if (intersect_ray_triangle(origin, dir, sphere.vertices[idx[0]], sphere.vertices[idx[1]], sphere.vertices[idx[2]], t, u, v, 1e-6) && t > 0.)
                expected.push_back(float(t));
        }
        std::sort(expected.begin(), expected.end());
        const bool any = AABBTree::all_ray_hits(sphere.vertices, sphere.indices, tree, origin, dir, hits, 1e-6);
        ASSERT_EQ(any, !expected.empty());
        ASSERT_EQ(hits.size(), expected.size());
        for (size_t k = 0; k < hits.size(); ++k)
            EXPECT_EQ(double(hits[k].t), expected[k]);
        const RayQuery query{{sphere.vertices, sphere.indices, origin}, dir, dir.cwiseInverse(), 1e-6};
        RayHit hit;
        EXPECT_EQ(tree.first_ray_hit_recursive(query, 0, inf, hit), any);
        if (any) {
            EXPECT_EQ(double(hit.t), expected.front());
            EXPECT_EQ(hit.subface, -1);
        }
    }
}

TEST(AABBTree, RayQueriesOnEdgeCases)
{
    // Two coincident faces: the left-before-right walk keeps face 0.
    indexed_triangle_set twin = triangle_row(1);
    twin.indices.push_back(twin.indices.front());
    const AABBTree tree = tree_of(twin);
    const Vec3d down(0., 0., -1.);
    const RayQuery query{{twin.vertices, twin.indices, {0.1, 0.1, 1.}}, down, down.cwiseInverse(), 1e-6};
    RayHit hit;
    ASSERT_TRUE(tree.first_ray_hit_recursive(query, 0, inf, hit));
    EXPECT_EQ(hit.face, 0);
    EXPECT_FLOAT_EQ(hit.t, 1.f);

    // An origin on the face gives t = 0, which the queries drop.
    std::vector<RayHit> hits{RayHit{}};
    EXPECT_FALSE(AABBTree::all_ray_hits(twin.vertices, twin.indices, tree, {0.1, 0.1, 0.}, down, hits, 1e-6));
    EXPECT_TRUE(hits.empty());
    const RayQuery on_face{{twin.vertices, twin.indices, {0.1, 0.1, 0.}}, down, down.cwiseInverse(), 1e-6};
    EXPECT_FALSE(tree.first_ray_hit_recursive(on_face, 0, inf, hit));

    const AABBTree empty;
    hits.assign(3, RayHit{});
    EXPECT_FALSE(AABBTree::all_ray_hits(twin.vertices, twin.indices, empty, {0.1, 0.1, 1.}, down, hits, 1e-6));
    EXPECT_TRUE(hits.empty());
}

TEST(AABBTree, HasTriangleWithinIsAStrictBoundMatchingBruteForce)
{
    const indexed_triangle_set sphere = its_make_sphere(10., 0.3);
    const AABBTree tree = tree_of(sphere);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-15., 15.), bound(0., 9.);
    for (int i = 0; i < 200; ++i) {
        const Vec3d p(coord(rng), coord(rng), coord(rng));
        const double r2 = bound(rng);
        double best = inf;
        for (size_t f = 0; f < sphere.indices.size(); ++f)
            best = std::min(best, (closest_point_on_triangle(p, corner(sphere, f, 0), corner(sphere, f, 1), corner(sphere, f, 2)) - p).squaredNorm());
        EXPECT_EQ(AABBTree::has_triangle_within(sphere.vertices, sphere.indices, tree, p, r2), best < r2);
    }
    const Vec3d on_surface = sphere.vertices.front().cast<double>();
    EXPECT_FALSE(AABBTree::has_triangle_within(sphere.vertices, sphere.indices, tree, on_surface, 0.));
    EXPECT_TRUE(AABBTree::has_triangle_within(sphere.vertices, sphere.indices, tree, on_surface, 1e-6));
    EXPECT_FALSE(AABBTree::has_triangle_within({}, {}, AABBTree{}, on_surface, 100.));
}
