// Throughput of the point-list simplifications on a long noisy circle.
#include "geometry/MultiPoint.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

using namespace Zintra;

static Points noisy_circle(size_t n)
{
    Points pts;
    pts.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const double a = 2. * std::numbers::pi * double(i) / double(n);
        const double r = 10000000. + double((i * 7919) % 2000);
        pts.emplace_back(coord_t(r * std::cos(a)), coord_t(r * std::sin(a)));
    }
    return pts;
}

static void BM_DouglasPeucker(benchmark::State &state)
{
    const Points pts = noisy_circle(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MultiPoint::douglas_peucker(pts, 5000.));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DouglasPeucker)->Range(1 << 10, 1 << 18);

static void BM_Visvalingam(benchmark::State &state)
{
    const Points pts = noisy_circle(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MultiPoint::visvalingam(pts, 1e9));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Visvalingam)->Range(1 << 10, 1 << 18);

static void BM_NearestPointIndex(benchmark::State &state)
{
    const Points pts = noisy_circle(size_t(state.range(0)));
    const Point  p(123456, -654321);
    for (auto _ : state)
        benchmark::DoNotOptimize(p.nearest_point_index(pts));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NearestPointIndex)->Range(1 << 10, 1 << 18);
