// Edge grid: building over 1,000,000 segments (1,000 polygons of 1,000
// points) and 1,000,000 nearest-edge queries within 1 mm at random places,
// on one thread and on 16, with cells of 0.5 mm and 1 mm.
#include "geometry/EdgeGrid.hpp"

#include <benchmark/benchmark.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_reduce.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace Zintra;

namespace {

constexpr size_t polygon_count = 1000;
constexpr size_t point_count   = 1000;
constexpr size_t query_count   = 1000000;

// Wavy rings of about 5 mm radius on a 32 x 32 raster of 12 mm.
const Polygons &rings()
{
    static const Polygons out = [] {
        Polygons polygons;
        for (size_t k = 0; k < polygon_count; ++k) {
            const Point center(scaled(12. * double(k % 32)), scaled(12. * double(k / 32)));
            Polygon ring;
            ring.points.reserve(point_count);
            for (size_t i = 0; i < point_count; ++i) {
                const double a = 2. * std::numbers::pi * double(i) / double(point_count);
                const double r = scaled(5.) * (1. + 0.1 * std::sin(7. * a + double(k)));
                ring.points.emplace_back(center.x + coord_t(r * std::cos(a)), center.y + coord_t(r * std::sin(a)));
            }
            polygons.push_back(std::move(ring));
        }
        return polygons;
    }();
    return out;
}

const Points &queries()
{
    static const Points out = [] {
        std::mt19937 rng(42);
        std::uniform_int_distribution<coord_t> x(scaled(-6.), scaled(12. * 31 + 6.));
        std::uniform_int_distribution<coord_t> y(scaled(-6.), scaled(12. * 31 + 6.));
        Points points(query_count);
        for (Point &p : points)
            p = Point(x(rng), y(rng));
        return points;
    }();
    return out;
}


void BM_EdgeGridBuild(benchmark::State &state)
{
    const Polygons &polygons = rings();
    for (auto _ : state) {
        EdgeGrid::Grid grid;
        grid.create(polygons, scaled(1.));
        benchmark::DoNotOptimize(grid.cell_entries().data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(polygon_count * point_count));
}
BENCHMARK(BM_EdgeGridBuild)->Unit(benchmark::kMillisecond);

void BM_EdgeGridClosestPoint(benchmark::State &state)
{
    EdgeGrid::Grid grid;
    grid.create(rings(), coord_t(state.range(1)) * scaled(0.1));
    const Points   &points = queries();
    tbb::task_arena arena(int(state.range(0)));
    for (auto _ : state) {
        size_t found = 0;
        arena.execute([&] {
            found = tbb::parallel_reduce(
                tbb::blocked_range<size_t>(0, points.size(), 4096), size_t(0),
                [&](const tbb::blocked_range<size_t> &range, size_t count) {
                    for (size_t i = range.begin(); i < range.end(); ++i)
                        count += grid.closest_edge_point(points[i], scaled(1.)).valid();
                    return count;
                },
                std::plus<>());
        });
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(points.size()));
}
BENCHMARK(BM_EdgeGridClosestPoint)->ArgsProduct({ { 1, 16 }, { 5, 10 } })->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
