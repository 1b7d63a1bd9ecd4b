// The slicing step of one object: a 1,000,000-facet torus stretched to
// 100 mm, layered at 0.2 mm; alone, with a modifier over its middle third,
// and with elephant-foot compensation on three layers; on one thread, on 16
// and on all 32 cores of the reference machine; and the elephant-foot
// compensation of one such layer alone.
#include "BenchTorus.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "geometry/ElephantFootCompensation.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "print/Print.hpp"

#include <benchmark/benchmark.h>
#include <tbb/task_arena.h>

using namespace Zintra;

namespace {

enum class Variant { plain, modifier, elephant_foot };

DynamicPrintConfig default_config()
{
    DynamicPrintConfig config;
    const FullPrintConfig &defaults = FullPrintConfig::defaults();
    for (const std::string &key : defaults.option_keys())
        config.set_key_value(key, defaults.find_option(key)->clone());
    config.set("layer_height", 0.2);
    config.set("initial_layer_print_height", 0.2);
    config.set("elefant_foot_compensation", 0.);
    return config;
}

// 2 x 1000 x 500 facets, 100 mm tall.
TriangleMesh tall_torus()
{
    indexed_triangle_set its = bench::torus(1000, 500);
    for (Vec3f &v : its.vertices)
        v.z() = (v.z() + 15.f) * (100.f / 30.f);
    return TriangleMesh(std::move(its));
}

struct SlicingSetup
{
    Model              model;
    DynamicPrintConfig config = default_config();
    Print              print;

    explicit SlicingSetup(Variant variant)
    {
        ModelObject *object = model.add_object("torus", "torus.stl", tall_torus());
        object->add_instance();
        if (variant == Variant::modifier) {
            ModelVolume *modifier = object->add_volume(TriangleMesh(its_make_cube(140., 140., 100. / 3.)), ModelVolumeType::MODIFIER_PART);
            modifier->set_offset(Vec3d(0., 0., 50.));
            modifier->config.set("wall_loops", 5);
        }
        if (variant == Variant::elephant_foot) {
            config.set("elefant_foot_compensation", 0.2);
            config.set("elefant_foot_compensation_layers", 3);
        }
        print.apply(model, config);
    }

    void slice_again()
    {
        PrintObject &object = *print.get_object(0);
        {
            std::lock_guard<std::mutex> lock(print.state_mutex());
            object.invalidate_step(posSlice);
        }
        object.slice_into_layers();
    }
};

void BM_ObjectSlicing(benchmark::State &state)
{
    SlicingSetup setup(Variant(state.range(0)));
    tbb::task_arena arena(int(state.range(1)));
    for (auto _ : state)
        arena.execute([&] { setup.slice_again(); });
    state.counters["layers"] = double(setup.print.get_object(0)->layer_count());
}

// One first-layer ring of the torus (radii 35 and 65 mm, 1,000 points a side), compensated alone.
void BM_ElephantFootRing(benchmark::State &state)
{
    const auto circle = [](double radius) {
        Polygon out;
        for (int i = 0; i < 1000; ++i) {
            const double a = 2. * std::numbers::pi * i / 1000.;
            out.points.emplace_back(scaled(radius * std::cos(a)), scaled(radius * std::sin(a)));
        }
        return out;
    };
    Polygon hole = circle(35.);
    hole.make_clockwise();
    const ExPolygons ring{ ExPolygon(circle(65.), { hole }) };
    for (auto _ : state)
        benchmark::DoNotOptimize(compensate_elephant_foot(ring, 0.9, 0.2));
}

} // namespace

BENCHMARK(BM_ElephantFootRing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectSlicing)
    ->ArgsProduct({ { int(Variant::plain), int(Variant::modifier), int(Variant::elephant_foot) }, { 1, 16, 32 } })
    ->ArgNames({ "variant", "threads" })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
