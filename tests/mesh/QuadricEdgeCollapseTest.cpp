#include "mesh/QuadricEdgeCollapse.hpp"

#include "helpers/ClosedMesh.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Zintra {
namespace {

using test::is_closed;

constexpr double sphere_radius = 10.;

indexed_triangle_set sphere() { return its_make_sphere(sphere_radius, std::numbers::pi / 40.); }

struct Recorder
{
    int              cancel_calls = 0;
    std::vector<int> reports;

    std::function<void()>    cancel() { return [this] { ++cancel_calls; }; }
    std::function<void(int)> progress() { return [this](int p) { reports.push_back(p); }; }
};

TEST(QuadricEdgeCollapse, SphereReachesTargetStaysClosedAndNearTheSurface)
{
    indexed_triangle_set its = sphere();
    ASSERT_TRUE(is_closed(its));
    const size_t original = its.indices.size();
    for (uint32_t target : {uint32_t(original / 2), uint32_t(original / 10), uint32_t(original / 10 + 1)}) {
        indexed_triangle_set reduced = its;
        its_simplify_by_edge_collapse(reduced, target, nullptr, {}, {});
        EXPECT_TRUE(reduced.indices.size() == target || reduced.indices.size() + 1 == target) << target;
        EXPECT_TRUE(is_closed(reduced));
        for (const Vec3f &v : reduced.vertices)
            EXPECT_NEAR(v.cast<double>().norm(), sphere_radius, 0.2);
        for (const Vec3i &f : reduced.indices)
            for (int k = 0; k < 3; ++k)
                ASSERT_LT(size_t(f[k]), reduced.vertices.size());
    }
}

TEST(QuadricEdgeCollapse, ResultIsReproducible)
{
    indexed_triangle_set a = sphere(), b = sphere();
    its_simplify_by_edge_collapse(a, 300, nullptr, {}, {});
    its_simplify_by_edge_collapse(b, 300, nullptr, {}, {});
    EXPECT_EQ(a.vertices, b.vertices);
    EXPECT_EQ(a.indices, b.indices);
}

TEST(QuadricEdgeCollapse, NothingHappensForTargetAtCountOrBadBound)
{
    const indexed_triangle_set original = sphere();
    const uint32_t             count    = uint32_t(original.indices.size());
    struct Case
    {
        uint32_t wanted;
        float    bound;
        bool     bounded;
    };
    const Case cases[] = {{count, 0.f, false},  {count + 5, 0.f, false},
                          {0, 0.f, true},       {0, -1.f, true},
                          {10, std::numeric_limits<float>::quiet_NaN(), true}};
    for (const Case &c : cases) {
        indexed_triangle_set its   = original;
        float                bound = c.bound;
        Recorder             recorder;
        its_simplify_by_edge_collapse(its, c.wanted, c.bounded ? &bound : nullptr, recorder.cancel(), recorder.progress());
        EXPECT_EQ(its.indices, original.indices);
        EXPECT_EQ(its.vertices, original.vertices);
        EXPECT_TRUE(std::isnan(c.bound) ? std::isnan(bound) : bound == c.bound);
        EXPECT_EQ(recorder.cancel_calls, 0);
        EXPECT_TRUE(recorder.reports.empty());
    }
}

TEST(QuadricEdgeCollapse, ErrorBoundStopsBelowTheBoundAndReportsLastError)
{
    indexed_triangle_set its   = sphere();
    const size_t         count = its.indices.size();
    float                bound = 1e-3f;
    its_simplify_by_edge_collapse(its, 0, &bound, {}, {});
    EXPECT_LT(its.indices.size(), count);
    EXPECT_GT(its.indices.size(), 4u);
    EXPECT_GE(bound, 0.f);
    EXPECT_LT(bound, 1e-3f);
    EXPECT_TRUE(is_closed(its));

    // Without a bound, a target of 0 reduces as far as merges allow.
    indexed_triangle_set unbounded = sphere();
    its_simplify_by_edge_collapse(unbounded, 0, nullptr, {}, {});
    EXPECT_LT(unbounded.indices.size(), its.indices.size());
    EXPECT_TRUE(is_closed(unbounded));
}

TEST(QuadricEdgeCollapse, ProgressRunsFromInitialisationTowardsTheEnd)
{
    indexed_triangle_set its = sphere();
    Recorder             recorder;
    its_simplify_by_edge_collapse(its, uint32_t(its.indices.size() / 10), nullptr, recorder.cancel(), recorder.progress());
    ASSERT_GE(recorder.reports.size(), 8u);
    // Initialisation shares 0, 25, 60, 60, 90 and 100 seen as 0 to 10, then the end of initialisation.
    EXPECT_EQ(std::vector<int>(recorder.reports.begin(), recorder.reports.begin() + 7), (std::vector<int>{0, 3, 6, 6, 9, 10, 10}));
    for (size_t i = 1; i < recorder.reports.size(); ++i)
        EXPECT_LE(recorder.reports[i - 1], recorder.reports[i]);
    EXPECT_GT(recorder.reports.back(), 50);
    EXPECT_LT(recorder.reports.back(), 100);
    EXPECT_NE(std::find(recorder.reports.begin(), recorder.reports.end(), 10), recorder.reports.end());
    EXPECT_GT(recorder.cancel_calls, 10);
}

TEST(QuadricEdgeCollapse, CancellationLeavesByTheCallersException)
{
    for (int cancel_at : {1, 4, 20}) {
        indexed_triangle_set its   = sphere();
        float                bound = std::numeric_limits<float>::max();
        int                  calls = 0;
        const auto cancel = [&] {
            if (++calls == cancel_at)
                throw std::runtime_error("cancelled");
        };
        EXPECT_THROW(its_simplify_by_edge_collapse(its, 10, &bound, cancel, {}), std::runtime_error);
        EXPECT_EQ(bound, std::numeric_limits<float>::max());
    }
}

TEST(QuadricEdgeCollapse, DegenerateAndUnusedInputIsDropped)
{
    indexed_triangle_set its      = sphere();
    const size_t         vertices = its.vertices.size();
    its.vertices.emplace_back(100.f, 100.f, 100.f);        // used by no triangle
    its.indices.emplace_back(0, 0, 5);                     // names a vertex twice
    its.indices.emplace_back(int(vertices), 3, int(vertices)); // names the loose vertex twice
    its_simplify_by_edge_collapse(its, 200, nullptr, {}, {});
    EXPECT_TRUE(is_closed(its));
    EXPECT_LE(its.indices.size(), 200u);
    for (const Vec3f &v : its.vertices)
        EXPECT_LT(v.norm(), 50.f);
}

TEST(QuadricEdgeCollapse, MeshesWithoutMergeableEdgesStayAsTheyAre)
{
    // A lone triangle has only border edges; a tetrahedron's merges would make coincident triangles.
    indexed_triangle_set triangle({{0, 1, 2}}, {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}});
    indexed_triangle_set tetrahedron({{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}},
                                     {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}});
    for (const indexed_triangle_set &original : {triangle, tetrahedron}) {
        indexed_triangle_set its   = original;
        float                bound = 1e30f;
        its_simplify_by_edge_collapse(its, 0, &bound, {}, {});
        EXPECT_EQ(its.indices, original.indices);
        EXPECT_EQ(its.vertices, original.vertices);
        EXPECT_EQ(bound, 0.f);
    }
}

TEST(QuadricEdgeCollapse, FlatRegionMergesOntoExistingPositions)
{
    // A flat grid: every summed quadric is singular, so merged vertices take
    // the position of an end or a midpoint, all on the grid's half steps.
    indexed_triangle_set its;
    const int n = 8;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x)
            its.vertices.emplace_back(float(x), float(y), 0.f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            its.indices.emplace_back(a, b, d);
            its.indices.emplace_back(a, d, c);
        }
    its_simplify_by_edge_collapse(its, 32, nullptr, {}, {});
    EXPECT_EQ(its.indices.size(), 32u);
    for (const Vec3f &v : its.vertices) {
        EXPECT_EQ(v.z(), 0.f);
        EXPECT_EQ(v.x() * 2.f, std::round(v.x() * 2.f));
        EXPECT_EQ(v.y() * 2.f, std::round(v.y() * 2.f));
        EXPECT_TRUE(v.x() >= 0.f && v.x() <= float(n) && v.y() >= 0.f && v.y() <= float(n));
    }
    for (const Vec3i &f : its.indices) {
        const Vec3f normal = (its.vertices[f[1]] - its.vertices[f[0]]).cross(its.vertices[f[2]] - its.vertices[f[0]]);
        EXPECT_GT(normal.z(), 0.f);
    }
}

} // namespace
} // namespace Zintra
