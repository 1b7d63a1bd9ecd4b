// Merging the islands of 1,000 layers of 3 regions x 200 islands in the
// parallel layer loop, on one thread and on 16.
#include "print/Layer.hpp"
#include "print/LayerLoops.hpp"

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace Zintra;

namespace {

constexpr size_t layer_count  = 1000;
constexpr size_t region_count = 3;
constexpr size_t island_count = 200;

// A 24-sided island of 2 mm radius; regions of one layer overlap by half a millimetre.
ExPolygon island(double cx, double cy)
{
    Polygon ring;
    for (int i = 0; i < 24; ++i) {
        const double a = 2. * std::numbers::pi * i / 24.;
        ring.points.emplace_back(scaled(cx + 2. * std::cos(a)), scaled(cy + 2. * std::sin(a)));
    }
    return ExPolygon(ring);
}

struct LayerStack
{
    std::vector<PrintRegion>            regions = std::vector<PrintRegion>(region_count);
    std::vector<std::unique_ptr<Layer>> layers;

    LayerStack()
    {
        for (size_t l = 0; l < layer_count; ++l) {
            layers.push_back(std::make_unique<Layer>(l, nullptr, 0.2, 0.2 * double(l + 1), 0.2 * double(l) + 0.1));
            for (size_t r = 0; r < region_count; ++r) {
                ExPolygons islands;
                for (size_t k = 0; k < island_count; ++k)
                    islands.push_back(island(5. * double(k % 20) + 1.5 * double(r), 5. * double(k / 20)));
                layers.back()->add_region(&regions[r])->slices.append_expolygons(islands, SurfaceType::internal);
            }
        }
    }
};

void BM_LayerMakeSlices(benchmark::State &state)
{
    static LayerStack stack;
    tbb::task_arena arena(int(state.range(0)));
    for (auto _ : state)
        arena.execute([&] {
            for_each_layer_in_parallel(stack.layers.size(), [] {}, [&](size_t i) { stack.layers[i]->make_slices(); });
        });
    state.SetItemsProcessed(state.iterations() * int64_t(layer_count));
}
BENCHMARK(BM_LayerMakeSlices)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
