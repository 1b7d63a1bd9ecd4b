// Triangulation of a 10,000-vertex island with 100 holes: CGAL constrained
// triangulation over the island's own points, and GLU tessellation.
#include "geometry/Tesselate.hpp"
#include "geometry/Triangulation.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

using namespace Zintra;

static Polygon circle(double cx, double cy, double r, size_t n, bool hole)
{
    Polygon p;
    for (size_t i = 0; i < n; ++i) {
        const double a = 2. * std::numbers::pi * double(i) / double(n) * (hole ? -1. : 1.);
        p.points.emplace_back(coord_t(cx + r * std::cos(a)), coord_t(cy + r * std::sin(a)));
    }
    return p;
}

// A disc of 5,000 points, 100 mm across, with a 10 x 10 grid of round holes of 50 points each.
static ExPolygons island_with_holes()
{
    ExPolygon island(circle(0., 0., double(scaled(50.)), 5000, false));
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            island.holes.push_back(circle(double(scaled(-28. + 6.2 * i)), double(scaled(-28. + 6.2 * j)), double(scaled(2.)), 50, true));
    return { island };
}

static void BM_TriangulateOutline(benchmark::State &state)
{
    const ExPolygons islands = island_with_holes();
    for (auto _ : state)
        benchmark::DoNotOptimize(triangulate_outline(islands));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TriangulateOutline)->Unit(benchmark::kMillisecond);

static void BM_TessellateOutline(benchmark::State &state)
{
    const ExPolygons islands = island_with_holes();
    for (auto _ : state)
        benchmark::DoNotOptimize(tessellate_expolygons_at_height(islands, 0., false));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TessellateOutline)->Unit(benchmark::kMillisecond);
