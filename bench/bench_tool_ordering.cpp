// Tool ordering: the plan of a plate with 8 extruders over 2,000 layers, and
// one exact cheapest-order solve over 16 positions (the start and 15 extruders).
#include "gcode/ExtruderSequence.hpp"
#include "gcode/ToolOrdering.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "mesh/TriangleMesh.hpp"
#include "print/ExtrusionPath.hpp"
#include "print/Print.hpp"

#include <benchmark/benchmark.h>

#include <numeric>
#include <random>

using namespace Zintra;

namespace {

constexpr size_t extruder_count = 8;
constexpr size_t layer_count    = 2000;

// One object whose layers print walls with a changing subset of the 8 filaments.
struct EightFilamentPrint
{
    Model                                     model;
    Print                                     print;
    std::vector<std::unique_ptr<PrintRegion>> regions;

    EightFilamentPrint()
    {
        PrintConfig &config = print.config();
        config.filament_diameter.values.assign(extruder_count, 1.75);
        config.nozzle_diameter.values.assign(extruder_count, 0.4);
        config.max_layer_height.values.assign(extruder_count, 0.3);
        config.filament_soluble.values.assign(extruder_count, 0);
        config.purge_in_prime_tower.value = true;
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> volume(50., 800.);
        config.flush_volumes_matrix.values.resize(extruder_count * extruder_count);
        for (double &v : config.flush_volumes_matrix.values)
            v = volume(rng);
        for (size_t e = 1; e <= extruder_count; ++e) {
            PrintRegionConfig region;
            region.wall_filament.value = int(e);
            region.sparse_infill_filament.value = int(e);
            region.solid_infill_filament.value = int(e);
            regions.push_back(std::make_unique<PrintRegion>(region));
        }
        ModelObject *object = model.add_object("cube", "cube.stl", TriangleMesh(its_make_cube(20., 20., 20.)));
        object->add_instance();
        std::lock_guard<std::mutex> lock(print.state_mutex());
        PrintObject *print_object = print.add_object(
            std::make_unique<PrintObject>(&print, object, Transform3d::Identity(), PrintInstances{ { nullptr, object->instances.front(), Point() } }));
        ExtrusionPath wall(ExtrusionRole::OuterWall);
        wall.polyline = Polyline(Points{ { 0, 0 }, { 1000000, 0 } });
        wall.mm3_per_mm = 0.05;
        for (size_t i = 0; i < layer_count; ++i) {
            Layer *layer = print_object->add_layer(int(i), 0.2, 0.2 * double(i + 1), 0.2 * double(i) + 0.1);
            for (size_t e = 0; e < extruder_count; ++e) {
                if ((i * 7 + e * 3) % 5 == 0 && e != i % extruder_count)
                    continue;
                auto *collection = new ExtrusionEntityCollection();
                collection->entities.push_back(wall.clone());
                layer->add_region(regions[e].get())->perimeters.entities.push_back(collection);
            }
        }
    }
};

void BM_ToolOrderingEightExtrudersTwoThousandLayers(benchmark::State &state)
{
    static EightFilamentPrint fixture;
    for (auto _ : state) {
        ToolOrdering ordering(fixture.print, ToolOrdering::none);
        benchmark::DoNotOptimize(ordering.layer_tools().data());
    }
}
BENCHMARK(BM_ToolOrderingEightExtrudersTwoThousandLayers)->Unit(benchmark::kMillisecond);

void BM_CheapestSequenceSixteenPositions(benchmark::State &state)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> volume(10.f, 900.f);
    std::vector<float> table(16 * 16);
    for (float &v : table)
        v = volume(rng);
    const FlushCosts costs(16, table);
    std::vector<unsigned int> extruders(15);
    std::iota(extruders.begin(), extruders.end(), 1u);
    for (auto _ : state)
        benchmark::DoNotOptimize(cheapest_extruder_sequence(extruders, 0u, costs));
    // Cost and predecessor tables of the exact solve.
    state.counters["table_MB"] = double((size_t(1) << 16) * 16 * (sizeof(float) + sizeof(int8_t))) / (1024. * 1024.);
}
BENCHMARK(BM_CheapestSequenceSixteenPositions)->Unit(benchmark::kMillisecond);

} // namespace
