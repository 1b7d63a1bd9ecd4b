// Voronoi diagram of a 2,000-vertex outline with narrow teeth: the build with
// its defect check, the side labels, an inward offset on top, and the medial
// axis of the teeth.
#include "geometry/MedialAxis.hpp"
#include "geometry/VoronoiOffset.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

using namespace Zintra;
using namespace Zintra::Geometry;

// A gear of n/2 narrow teeth, 50 mm across, teeth 5 mm deep.
static Polygon gear(size_t n)
{
    Polygon outline;
    for (size_t i = 0; i < n; ++i) {
        const double a = 2. * std::numbers::pi * double(i) / double(n);
        const double r = i % 2 == 0 ? scaled(25.) : scaled(20.);
        outline.points.emplace_back(coord_t(r * std::cos(a)), coord_t(r * std::sin(a)));
    }
    return outline;
}

static Lines gear_outline(size_t n) { return gear(n).lines(); }

static void BM_VoronoiBuild(benchmark::State &state)
{
    const Lines lines = gear_outline(size_t(state.range(0)));
    for (auto _ : state) {
        VoronoiDiagram vd;
        vd.build(lines.begin(), lines.end(), true);
        benchmark::DoNotOptimize(vd.edges().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VoronoiBuild)->Arg(2000)->Unit(benchmark::kMillisecond);

static void BM_VoronoiBuildAndClassify(benchmark::State &state)
{
    const Lines lines = gear_outline(size_t(state.range(0)));
    for (auto _ : state) {
        VoronoiDiagram vd;
        vd.build(lines.begin(), lines.end(), true);
        classify_sides(vd, lines);
        benchmark::DoNotOptimize(vd.edges().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VoronoiBuildAndClassify)->Arg(2000)->Unit(benchmark::kMillisecond);

static void BM_VoronoiRepairAttempt(benchmark::State &state)
{
    const Lines lines = gear_outline(size_t(state.range(0)));
    VoronoiDiagram vd;
    for (auto _ : state)
        benchmark::DoNotOptimize(vd.rebuild_rotated(lines.begin(), lines.end(), VoronoiDiagram::repair_angles[0]));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VoronoiRepairAttempt)->Arg(2000)->Unit(benchmark::kMillisecond);

static void BM_VoronoiOffset(benchmark::State &state)
{
    const Lines lines = gear_outline(size_t(state.range(0)));
    VoronoiDiagram vd;
    vd.build(lines.begin(), lines.end(), true);
    for (auto _ : state)
        benchmark::DoNotOptimize(voronoi_offset(vd, lines, -double(scaled(1.)), double(scaled(0.01))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VoronoiOffset)->Arg(2000)->Unit(benchmark::kMillisecond);

static void BM_MedialAxis(benchmark::State &state)
{
    const ExPolygon island(gear(size_t(state.range(0))));
    for (auto _ : state) {
        ThickPolylines out;
        MedialAxis(double(scaled(0.01)), double(scaled(2.)), island).build(out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MedialAxis)->Arg(2000)->Unit(benchmark::kMillisecond);
