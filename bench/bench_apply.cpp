// Print::apply: an unchanged second call over 100 objects x 10 instances, a
// call after one region setting changed, and the first call on a
// 1,000,000-facet object with four layer ranges.
#include "BenchTorus.hpp"

#include "mesh/MeshPrimitives.hpp"
#include "mesh/TriangleMesh.hpp"
#include "print/Print.hpp"

#include <benchmark/benchmark.h>

using namespace Zintra;

namespace {

DynamicPrintConfig full_default_config()
{
    DynamicPrintConfig     config;
    const FullPrintConfig &defaults = FullPrintConfig::defaults();
    for (const std::string &key : defaults.option_keys())
        config.set_key_value(key, defaults.find_option(key)->clone());
    return config;
}

void add_grid_of_cubes(Model &model)
{
    const TriangleMesh cube(its_make_cube(10., 10., 10.));
    for (int o = 0; o < 100; ++o) {
        ModelObject *object = model.add_object("cube", "cube.stl", cube);
        for (int i = 0; i < 10; ++i)
            object->add_instance()->set_offset(Vec3d(15. * i, 15. * o, 0.));
    }
}

void BM_SecondApplyUnchanged(benchmark::State &state)
{
    Model model;
    add_grid_of_cubes(model);
    const DynamicPrintConfig config = full_default_config();
    Print print;
    print.apply(model, config);
    for (auto _ : state)
        benchmark::DoNotOptimize(print.apply(model, config));
}
BENCHMARK(BM_SecondApplyUnchanged)->Unit(benchmark::kMillisecond);

void BM_ApplyChangedRegionKey(benchmark::State &state)
{
    Model model;
    add_grid_of_cubes(model);
    DynamicPrintConfig config = full_default_config();
    Print print;
    print.apply(model, config);
    int loops = 2;
    for (auto _ : state) {
        loops = loops == 2 ? 3 : 2;
        config.set_key_value("wall_loops", std::make_unique<ConfigOptionInt>(loops));
        benchmark::DoNotOptimize(print.apply(model, config));
    }
}
BENCHMARK(BM_ApplyChangedRegionKey)->Unit(benchmark::kMillisecond);

void BM_FirstApplyLargeObjectWithRanges(benchmark::State &state)
{
    Model model;
    // 2 x 1000 x 500 facets.
    ModelObject *object = model.add_object("torus", "torus.stl", TriangleMesh(bench::torus(1000, 500)));
    object->add_instance()->set_offset(Vec3d(0., 0., 15.));
    for (int r = 0; r < 4; ++r)
        object->layer_config_ranges[{ 5. * r + 1., 5. * r + 5. }].set("wall_loops", r + 2);
    const DynamicPrintConfig config = full_default_config();
    for (auto _ : state) {
        Print print;
        benchmark::DoNotOptimize(print.apply(model, config));
    }
}
BENCHMARK(BM_FirstApplyLargeObjectWithRanges)->Unit(benchmark::kMillisecond);

} // namespace
