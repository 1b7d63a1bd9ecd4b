// Travel ordering: greedy end-point chaining of short infill-like segments,
// polyline chaining with run flipping and span-exchange refinement, point
// ordering of island centres, and the spanning tree of support points.
#include "geometry/MinimumSpanningTree.hpp"
#include "geometry/PolylineChaining.hpp"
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

static Polylines short_lines(size_t n)
{
    const Points ends = short_line_ends(n);
    Polylines    lines;
    lines.reserve(n);
    for (size_t i = 0; i < n; ++i)
        lines.push_back(Polyline{ ends[2 * i], ends[2 * i + 1] });
    return lines;
}

static void BM_ChainPolylinesWithFlips(benchmark::State &state)
{
    const Polylines lines = short_lines(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(chain_polylines_with_flips(lines));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChainPolylinesWithFlips)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The public operation: chaining, then refinement (no start point). The
// operation consumes its input, so each run gets a fresh copy.
static void time_order_polylines(benchmark::State &state, const Polylines &lines)
{
    for (auto _ : state) {
        state.PauseTiming();
        Polylines input = lines;
        state.ResumeTiming();
        benchmark::DoNotOptimize(order_polylines_for_travel(std::move(input)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

static void BM_OrderPolylinesForTravel(benchmark::State &state)
{
    const Polylines lines = short_lines(size_t(state.range(0)));
    time_order_polylines(state, lines);
}
BENCHMARK(BM_OrderPolylinesForTravel)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
// The refinement's passes scan every other join, so these take seconds.
BENCHMARK(BM_OrderPolylinesForTravel)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Parallel lines of a rectilinear infill, 0.5 mm apart and alternately
// directed: the chain is already the serpentine, so the refinement's one pass
// finds nothing and scans every pair of joins.
static void BM_OrderHatchForTravel(benchmark::State &state)
{
    Polylines lines;
    for (coord_t i = 0; i < state.range(0); ++i)
        lines.push_back(i % 2 ? Polyline{ Point(0, i * 500000), Point(100000000, i * 500000) }
                              : Polyline{ Point(100000000, i * 500000), Point(0, i * 500000) });
    time_order_polylines(state, lines);
}
BENCHMARK(BM_OrderHatchForTravel)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

static void BM_OrderIslands(benchmark::State &state)
{
    ExPolygons islands;
    for (const Point &p : random_points(size_t(state.range(0))))
        islands.emplace_back(Polygon{ p, p + Point(2000000, 0), p + Point(2000000, 1500000), p + Point(0, 1500000) });
    for (auto _ : state)
        benchmark::DoNotOptimize(order_islands_for_travel(islands));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OrderIslands)->Arg(10000)->Unit(benchmark::kMillisecond);

static void BM_MinimumSpanningTree(benchmark::State &state)
{
    const Points points = random_points(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MinimumSpanningTree(points).adjacency.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MinimumSpanningTree)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
