// Concentric variable-width solid fill of a 50 mm square with 20 square holes
// on one core: planning, loop starts, trimming and travel ordering.
#include "fill/FillConcentric.hpp"

#include <benchmark/benchmark.h>

using namespace Zintra;

namespace {

Polygon square_mm(double x0, double y0, double side, bool clockwise)
{
    Polygon p{{scaled(x0), scaled(y0)}, {scaled(x0 + side), scaled(y0)}, {scaled(x0 + side), scaled(y0 + side)},
              {scaled(x0), scaled(y0 + side)}};
    if (clockwise)
        p.reverse();
    return p;
}

void BM_ConcentricSolidPlateWithHoles(benchmark::State &state)
{
    ExPolygon plate(square_mm(0, 0, 50, false));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            plate.holes.push_back(square_mm(3. + c * 10., 4. + r * 12., 4., true));
    FillConcentric fill;
    fill.angle = 0.f;
    FillParams params;
    params.density = 1.f;
    params.layer_height = 0.2;
    params.variable_width = true;
    params.flow = Flow(0.45f, 0.2f, 0.4f);
    size_t loops = 0;
    for (auto _ : state) {
        fill.spacing = 0.42;
        loops = fill.fill_surface_thick(Surface(SurfaceType::internal_solid, plate), params).size();
        benchmark::DoNotOptimize(loops);
    }
    state.counters["loops"] = double(loops);
}
BENCHMARK(BM_ConcentricSolidPlateWithHoles)->Unit(benchmark::kMillisecond);

} // namespace
