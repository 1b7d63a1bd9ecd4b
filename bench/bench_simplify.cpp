// Mesh simplification by edge collapse on a generated closed noisy sphere of
// about 1,000,000 triangles: to 100,000 triangles by target on all cores, the
// initialisation alone (up to its 10 % report) on one core and on all, and a
// run bounded by the error only. Peak resident memory is reported in MiB.
#include "mesh/MeshPrimitives.hpp"
#include "mesh/QuadricEdgeCollapse.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <tbb/task_arena.h>

#include <numbers>
#include <random>
#include <thread>

using namespace Zintra;

namespace {

// 2 * 1002 * 500 = 1,002,000 triangles, each vertex moved along its radius by up to 0.5 %.
const indexed_triangle_set &noisy_sphere()
{
    static const indexed_triangle_set sphere = [] {
        indexed_triangle_set its = its_make_sphere(50., std::numbers::pi / 501.);
        std::mt19937                          rng(17);
        std::uniform_real_distribution<float> noise(0.995f, 1.005f);
        for (Vec3f &v : its.vertices)
            v *= noise(rng);
        return its;
    }();
    return sphere;
}

double peak_resident_mib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.;
}

struct InitialisationDone
{};

void BM_SimplifyToTarget(benchmark::State &state)
{
    size_t result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        indexed_triangle_set its = noisy_sphere();
        state.ResumeTiming();
        its_simplify_by_edge_collapse(its, 100'000, nullptr, {}, {});
        result = its.indices.size();
    }
    state.counters["input_triangles"] = double(noisy_sphere().indices.size());
    state.counters["triangles"]       = double(result);
    state.counters["peak_rss_MiB"]    = peak_resident_mib();
}
BENCHMARK(BM_SimplifyToTarget)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Argument: threads (0 = all cores).
void BM_Initialisation(benchmark::State &state)
{
    const int threads = state.range(0) > 0 ? int(state.range(0)) : int(std::thread::hardware_concurrency());
    tbb::task_arena arena(threads);
    for (auto _ : state) {
        state.PauseTiming();
        indexed_triangle_set its = noisy_sphere();
        state.ResumeTiming();
        arena.execute([&] {
            try {
                its_simplify_by_edge_collapse(its, 100'000, nullptr, {}, [](int percent) {
                    if (percent >= 10)
                        throw InitialisationDone{};
                });
            } catch (const InitialisationDone &) {
            }
        });
    }
    state.counters["threads"] = threads;
}
BENCHMARK(BM_Initialisation)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_SimplifyByErrorBound(benchmark::State &state)
{
    size_t result = 0;
    float  last_error = 0.f;
    for (auto _ : state) {
        state.PauseTiming();
        indexed_triangle_set its = noisy_sphere();
        state.ResumeTiming();
        float bound = 0.01f;
        its_simplify_by_edge_collapse(its, 0, &bound, {}, {});
        result     = its.indices.size();
        last_error = bound;
    }
    state.counters["triangles"]    = double(result);
    state.counters["last_error"]   = last_error;
    state.counters["peak_rss_MiB"] = peak_resident_mib();
}
BENCHMARK(BM_SimplifyByErrorBound)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
