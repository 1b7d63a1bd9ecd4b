// Travel ordering: greedy end-point chaining of short infill-like segments and
// point ordering of island centres, and the spanning tree of support points.
#include "geometry/MinimumSpanningTree.hpp"
#include "geometry/ShortestPath.hpp"

#include <benchmark/benchmark.h>

#include <random>

using namespace Zintra;

// Short parallel lines of a 200 mm square, as a sparse infill layer holds them.
static Points short_line_ends(size_t n)
{
    std::mt19937                       rng;
    std::uniform_int_distribution<int> coord(0, 200000000), length(1000000, 5000000);
    Points                             ends;
    ends.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const Point a(coord(rng), coord(rng));
        ends.push_back(a);
        ends.push_back(a + Point(length(rng), 0));
    }
    return ends;
}

static Points random_points(size_t n)
{
    std::mt19937                       rng(7);
    std::uniform_int_distribution<int> coord(0, 200000000);
    Points                             points(n);
    for (Point &p : points)
        p = Point(coord(rng), coord(rng));
    return points;
}

static void BM_ChainShortLines(benchmark::State &state)
{
    const Points ends = short_line_ends(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(chain_by_end_points(ends, {}, std::nullopt));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChainShortLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_ChainShortLinesNotReversible(benchmark::State &state)
{
    const Points ends = short_line_ends(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(chain_by_end_points(ends, [](size_t i) { return i % 2 == 0; }, Point(0, 0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChainShortLinesNotReversible)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_OrderPoints(benchmark::State &state)
{
    const Points points = random_points(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(order_points_for_travel(points));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OrderPoints)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_MinimumSpanningTree(benchmark::State &state)
{
    const Points points = random_points(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MinimumSpanningTree(points).adjacency.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MinimumSpanningTree)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
