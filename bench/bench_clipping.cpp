// Speed of the clipping engine: union of many polygons (in one engine run and
// through the wrapper), round offsets of a large outline and difference of
// two gear-like outlines, each at two sizes so that growth with input size
// shows. Then the wrapper on a layer of 200 islands with holes: offsets by
// +-0.2 mm and the difference of two layers.
#include "clipping/ClipperLib.hpp"
#include "clipping/ClipperUtils.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace Zintra;
using namespace Zintra::ClipperLib;

namespace {

ClipPath random_star(std::mt19937 &rng, double cx, double cy, double r, int n)
{
    std::uniform_real_distribution<double> radius(0.4 * r, r);
    ClipPath                               p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n, q = radius(rng);
        p.emplace_back(coord_t(cx + q * std::cos(a)), coord_t(cy + q * std::sin(a)));
    }
    return p;
}

// Outline of n vertices, 2000 units apart, whose radius alternates like gear
// teeth; the features keep their size as n grows.
ClipPath gear(int n, double tooth, double phase)
{
    const double r = 2000. * n / (2 * std::numbers::pi);
    ClipPath     p;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * (i + phase) / n;
        const double q = r + ((i / 2) % 2 ? tooth : 0.);
        p.emplace_back(coord_t(q * std::cos(a)), coord_t(q * std::sin(a)));
    }
    return p;
}

void run_union(benchmark::State &state, const ClipPaths &polys)
{
    for (auto _ : state) {
        Clipper c;
        c.add_paths(polys, role_subject, true);
        ClipPaths out;
        c.execute(clip_union, out, winding_non_zero, winding_non_zero);
        benchmark::DoNotOptimize(out);
    }
}

// count stars spread over an area that grows with the count, a few deep.
ClipPaths scattered_stars(int count)
{
    std::mt19937                           rng(7);
    std::uniform_real_distribution<double> pos(0., 1e6 * std::sqrt(double(count)));
    ClipPaths                              polys;
    for (int i = 0; i < count; ++i)
        polys.push_back(random_star(rng, pos(rng), pos(rng), 1.5e6, 50));
    return polys;
}

void BM_UnionOfRandomPolygons(benchmark::State &state)
{
    run_union(state, scattered_stars(int(state.range(0))));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UnionOfRandomPolygons)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The same polygons through the wrapper's union, which divides large inputs.
void BM_WrapperUnionOfRandomPolygons(benchmark::State &state)
{
    Polygons polys;
    for (ClipPath &star : scattered_stars(int(state.range(0))))
        polys.emplace_back(std::move(star));
    for (auto _ : state)
        benchmark::DoNotOptimize(union_polygons(polys));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrapperUnionOfRandomPolygons)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same polygons in a strip of fixed width: the scanline crosses as many
// edges whatever the count.
void BM_UnionOfRandomPolygonsInStrip(benchmark::State &state)
{
    std::mt19937                           rng(7);
    const int                              count = int(state.range(0));
    std::uniform_real_distribution<double> x(0., 4e7), y(0., 2e4 * count);
    ClipPaths                              polys;
    for (int i = 0; i < count; ++i)
        polys.push_back(random_star(rng, x(rng), y(rng), 1.5e6, 50));
    run_union(state, polys);
}
BENCHMARK(BM_UnionOfRandomPolygonsInStrip)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_RoundOffsetOfLargeOutline(benchmark::State &state)
{
    const int      n = int(state.range(0));
    const ClipPath outline = gear(n, 3000., 0.);
    for (auto _ : state) {
        ClipperOffset o(3., 50.);
        o.add_path(outline, join_round, end_closed_polygon);
        ClipPaths out;
        o.execute(out, 1500.);
        benchmark::DoNotOptimize(out);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_RoundOffsetOfLargeOutline)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DifferenceOfGears(benchmark::State &state)
{
    const int      n = int(state.range(0));
    const ClipPath a = gear(n, 3000., 0.), b = gear(n, 3000., 0.7);
    for (auto _ : state) {
        Clipper c;
        c.add_path(a, role_subject, true);
        c.add_path(b, role_clip, true);
        ClipPaths out;
        c.execute(clip_difference, out, winding_non_zero, winding_non_zero);
        benchmark::DoNotOptimize(out);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_DifferenceOfGears)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_UnionOfSmallCircles(benchmark::State &state)
{
    const int count = int(state.range(0));
    const int side  = int(std::sqrt(double(count)));
    ClipPaths circles;
    for (int i = 0; i < count; ++i) {
        ClipPath c;
        for (int k = 0; k < 32; ++k) {
            const double a = 2 * std::numbers::pi * k / 32;
            c.emplace_back(coord_t((i % side) * 150000 + 100000 * std::cos(a)), coord_t((i / side) * 150000 + 100000 * std::sin(a)));
        }
        circles.push_back(std::move(c));
    }
    for (auto _ : state) {
        ClipperOffset o;
        for (const ClipPath &c : circles)
            o.add_path(c, join_round, end_closed_polygon);
        ClipPaths out;
        o.execute(out, 10000.);
        benchmark::DoNotOptimize(out);
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_UnionOfSmallCircles)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

// 200 islands on a 20 x 10 grid 8 mm apart, each a wavy outline of 3 mm
// radius and 240 points around a wavy hole of 1.2 mm radius and 96 points.
ExPolygons layer_of_islands(double shift_x, double shift_y)
{
    auto wavy = [](double cx, double cy, double r, int n, double wave) {
        Polygon p;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n, q = r * (1. + wave * std::sin(12. * a));
            p.points.emplace_back(coord_t(cx + q * std::cos(a)), coord_t(cy + q * std::sin(a)));
        }
        return p;
    };
    ExPolygons layer;
    for (int i = 0; i < 200; ++i) {
        const double cx = (i % 20) * 8e6 + shift_x, cy = (i / 20) * 8e6 + shift_y;
        Polygon      hole = wavy(cx, cy, 1.2e6, 96, 0.1);
        hole.reverse();
        layer.emplace_back(wavy(cx, cy, 3e6, 240, 0.08), Polygons{ hole });
    }
    return layer;
}

void BM_OffsetLayerOfIslands(benchmark::State &state)
{
    const ExPolygons layer = layer_of_islands(0., 0.);
    const float      delta = float(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(offset_to_expolygons(layer, delta));
}
BENCHMARK(BM_OffsetLayerOfIslands)->Arg(200000)->Arg(-200000)->Unit(benchmark::kMillisecond);

void BM_DifferenceOfLayers(benchmark::State &state)
{
    const ExPolygons a = layer_of_islands(0., 0.), b = layer_of_islands(1.5e6, 1e6);
    for (auto _ : state)
        benchmark::DoNotOptimize(difference_to_expolygons(a, b));
}
BENCHMARK(BM_DifferenceOfLayers)->Unit(benchmark::kMillisecond);

} // namespace
