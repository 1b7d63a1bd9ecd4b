// The mesh bounding-box tree at scale: building it over a generated sphere of
// about 1,000,000 facets, then 1,000,000 first-hit ray casts and 1,000,000
// nearest-point queries, on one thread and on all cores, and nearest points
// deep inside the sphere.
#include "mesh/AABBMesh.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <benchmark/benchmark.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <atomic>
#include <numbers>
#include <random>

using namespace Zintra;

namespace {

constexpr size_t query_count = 1'000'000;

// 1001 sectors by 501 stacks: 1,001,000 facets.
const indexed_triangle_set &sphere()
{
    static const indexed_triangle_set its = its_make_sphere(50., 2. * std::numbers::pi / 1001.);
    return its;
}

struct Ray { Vec3d origin, direction; };

// Ray origins spread over a box a little larger than the sphere; nearest-point
// queries lie within 10 mm of the surface, as support points and projected
// shapes do (deep inside a sphere every face is almost equally near and the
// search has to look at most of them).
std::vector<Ray> make_queries(bool near_surface)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> coord(-60., 60.), radius(40., 60.);
    std::normal_distribution<double> gauss;
    std::vector<Ray> out(query_count);
    for (Ray &ray : out) {
        ray.direction = Vec3d(gauss(rng), gauss(rng), gauss(rng)).normalized();
        ray.origin    = near_surface ? Vec3d(ray.direction * radius(rng)) : Vec3d(coord(rng), coord(rng), coord(rng));
    }
    return out;
}

template<typename Query>
size_t run_queries(const std::vector<Ray> &queries, bool parallel, Query query)
{
    std::atomic<size_t> found{0};
    auto run = [&](size_t begin, size_t end) {
        size_t local = 0;
        for (size_t i = begin; i < end; ++i)
            local += query(queries[i]);
        found += local;
    };
    if (parallel)
        tbb::parallel_for(tbb::blocked_range<size_t>(0, query_count, 4096),
                          [&](const tbb::blocked_range<size_t> &r) { run(r.begin(), r.end()); });
    else
        run(0, query_count);
    return found;
}

void BM_BuildTree(benchmark::State &state)
{
    const indexed_triangle_set &its = sphere();
    for (auto _ : state)
        benchmark::DoNotOptimize(build_aabb_tree_over_triangles(its.vertices, its.indices, 0.f).nodes().data());
    state.counters["facets"] = double(its.indices.size());
}

void BM_RayCasts(benchmark::State &state)
{
    const AABBMesh index(sphere());
    const std::vector<Ray> rays = make_queries(false);
    size_t hits = 0;
    for (auto _ : state)
        hits = run_queries(rays, state.range(0) != 0, [&](const Ray &ray) { return index.query_ray_hit(ray.origin, ray.direction).is_hit(); });
    state.SetItemsProcessed(int64_t(state.iterations() * query_count));
    state.counters["hits"] = double(hits);
}

void BM_NearestPoints(benchmark::State &state)
{
    const AABBMesh index(sphere());
    const std::vector<Ray> points = make_queries(true);
    for (auto _ : state)
        run_queries(points, state.range(0) != 0, [&](const Ray &ray) {
            int32_t face;
            Vec3d closest;
            return index.squared_distance(ray.origin, face, closest) >= 0.;
        });
    state.SetItemsProcessed(int64_t(state.iterations() * query_count));
}

// Nearest points deep inside the hollow sphere, 10 to 30 mm from its surface:
// every face is almost equally near, so each query looks at many of them.
void BM_NearestPointsInside(benchmark::State &state)
{
    const AABBMesh index(sphere());
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> radius(20., 40.);
    std::normal_distribution<double> gauss;
    std::vector<Vec3d> points(2000);
    for (Vec3d &p : points)
        p = Vec3d(gauss(rng), gauss(rng), gauss(rng)).normalized() * radius(rng);
    for (auto _ : state)
        for (const Vec3d &p : points) {
            int32_t face;
            Vec3d closest;
            benchmark::DoNotOptimize(index.squared_distance(p, face, closest));
        }
    state.SetItemsProcessed(int64_t(state.iterations() * points.size()));
}

} // namespace

BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RayCasts)->ArgName("parallel")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_NearestPoints)->ArgName("parallel")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NearestPointsInside)->Unit(benchmark::kMillisecond)->Iterations(1);
