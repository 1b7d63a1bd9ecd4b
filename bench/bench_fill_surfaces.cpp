// Fill-surface preparation of a 100 mm sphere at 0.2 mm (500 layers, 3 walls,
// "ensure_all"), on one thread and on 16; a second run times each sub-step
// on 16 threads to show the share of the serial ones.
#include "mesh/MeshPrimitives.hpp"
#include "print/Print.hpp"

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

#include <chrono>
#include <numbers>

using namespace Zintra;

namespace {

struct SphereScene
{
    Model              model;
    DynamicPrintConfig config;
    Print              print;

    SphereScene()
    {
        const FullPrintConfig &defaults = FullPrintConfig::defaults();
        for (const std::string &key : defaults.option_keys())
            config.set_key_value(key, defaults.find_option(key)->clone());
        config.set("layer_height", 0.2);
        config.set("initial_layer_print_height", 0.2);
        config.set("wall_loops", 3);
        config.option("ensure_vertical_shell_thickness")->deserialize("ensure_all");
        TriangleMesh sphere(its_make_sphere(50., std::numbers::pi / 180.));
        // Resting on the bed.
        sphere.translate(0.f, 0.f, 50.f);
        ModelObject *object = model.add_object("sphere", "sphere.stl", std::move(sphere));
        object->add_instance();
        print.apply(model, config);
        tbb::task_arena(16).execute([this] { object_()->make_perimeters(); });
    }

    PrintObject *object_() { return print.get_object(0); }

    void invalidate()
    {
        std::lock_guard<std::mutex> lock(print.state_mutex());
        object_()->invalidate_step(posInfillRegions);
    }
};

SphereScene &scene()
{
    static SphereScene s;
    return s;
}

void BM_GenerateInfillRegions(benchmark::State &state)
{
    SphereScene    &s = scene();
    tbb::task_arena arena(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        s.invalidate();
        state.ResumeTiming();
        arena.execute([&] { s.object_()->generate_infill_regions(); });
    }
    state.counters["layers"] = double(s.object_()->layer_count());
}
BENCHMARK(BM_GenerateInfillRegions)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Milliseconds per sub-step, in the order the preparation runs them.
void BM_PreparationSubSteps(benchmark::State &state)
{
    SphereScene    &s = scene();
    PrintObject    &o = *s.object_();
    tbb::task_arena arena(16);
    double          times[6] = {};
    const auto      timed    = [&](int slot, auto &&work) {
        const auto start = std::chrono::steady_clock::now();
        arena.execute(work);
        times[slot] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        for (Layer *layer : o.layers())
            layer->restore_untyped_slices();
        timed(0, [&] { o.detect_solid_surfaces(); });
        for (Layer *layer : o.layers())
            for (LayerRegion *region : layer->regions())
                region->adjust_fill_surface_types();
        timed(1, [&] { o.discover_vertical_shells(); });
        timed(2, [&] { o.discover_horizontal_shells(); });
        timed(3, [&] { o.process_external_surfaces(); });
        timed(4, [&] { o.bridge_over_infill(); });
        timed(5, [&] { o.combine_sparse_infill_layers(); });
    }
    const char *names[6] = { "classify_ms", "vertical_ms", "horizontal_ms", "external_ms", "bridge_over_infill_ms", "combine_ms" };
    for (int i = 0; i < 6; ++i)
        state.counters[names[i]] = times[i] / double(state.iterations());
}
BENCHMARK(BM_PreparationSubSteps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
