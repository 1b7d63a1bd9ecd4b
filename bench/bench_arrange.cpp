// Nesting irregular convex footprints onto 256 mm plates of the three bed
// kinds, on all cores and on one.
#include "arrange/Arrange.hpp"
#include "platform/Logging.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace Zintra;
using namespace Zintra::arrangement;

namespace {

// Hulls of parts 5-60 mm across with 6-40 vertices, 1 mm inflation.
ArrangePolygons footprints(size_t count)
{
    std::mt19937                           rng(2024);
    std::uniform_real_distribution<double> size(5., 60.), unit(0., 1.);
    std::uniform_int_distribution<int>     vertices(6, 40);
    ArrangePolygons                        items;
    for (size_t i = 0; i < count; ++i) {
        const double        w = size(rng), h = size(rng);
        const int           n = vertices(rng);
        std::vector<double> angles;
        for (int k = 0; k < n; ++k)
            angles.push_back(2. * std::numbers::pi * unit(rng));
        std::sort(angles.begin(), angles.end());
        ArrangePolygon item;
        for (double a : angles)
            item.poly.contour.points.emplace_back(scaled(w / 2. * std::cos(a)), scaled(h / 2. * std::sin(a)));
        item.bed_idx     = 0;
        item.item_id     = int(i);
        item.inflation   = scaled(1.);
        item.extrude_ids = { 1 };
        items.push_back(std::move(item));
    }
    return items;
}

Points bed_points(int kind)
{
    const coord_t side = scaled(256.);
    if (kind == 0)
        return { { 0, 0 }, { side, 0 }, { side, side }, { 0, side } };
    Points points;
    if (kind == 1) {
        for (int i = 0; i < 128; ++i)
            points.emplace_back(side / 2 + round_coord(double(side) / 2. * std::cos(i * std::numbers::pi / 64.)),
                                side / 2 + round_coord(double(side) / 2. * std::sin(i * std::numbers::pi / 64.)));
        return points;
    }
    // A box with two corners cut off: neither a box nor a circle.
    return { { scaled(30.), 0 }, { side, 0 }, { side, side - scaled(30.) }, { side - scaled(30.), side }, { 0, side }, { 0, scaled(30.) } };
}

void BM_Arrange(benchmark::State &state)
{
    set_log_verbosity(1);
    const ArrangePolygons input = footprints(size_t(state.range(0)));
    const Points          bed   = bed_points(int(state.range(1)));
    ArrangeParams         params;
    params.accuracy = 0.65f;
    params.parallel = state.range(2) != 0;
    params.progress = nullptr;
    int plates = 0, unplaced = 0;
    for (auto _ : state) {
        ArrangePolygons items = input;
        arrange(items, {}, bed, params);
        plates = unplaced = 0;
        for (const ArrangePolygon &item : items) {
            plates = std::max(plates, item.bed_idx + 1);
            unplaced += item.bed_idx < 0;
        }
    }
    state.counters["plates"]   = plates;
    state.counters["unplaced"] = unplaced;
}

} // namespace

// Arguments: item count, bed kind (0 box, 1 circle, 2 polygon), parallel.
BENCHMARK(BM_Arrange)
    ->ArgsProduct({ { 100, 500 }, { 0, 1, 2 }, { 1, 0 } })
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
