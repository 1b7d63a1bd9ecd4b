// Infill on one core: rectilinear lines on a 200 mm island with 100 holes,
// the infill of one layer of 400 and 1,600 separate top islands, the
// narrow-solid split of a 200 mm solid area with 400 holes; and the infill of
// 500 hand-built layers on one thread and on 32.
#include "fill/FillRectilinear.hpp"
#include "fill/NarrowSolidFill.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "model/Model.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"
#include "print/PrintObject.hpp"

#include <benchmark/benchmark.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <memory>

using namespace Zintra;

namespace {

ExPolygon rect_mm(double x0, double y0, double x1, double y1)
{
    return ExPolygon(Polygon{ { scaled(x0), scaled(y0) }, { scaled(x1), scaled(y0) }, { scaled(x1), scaled(y1) }, { scaled(x0), scaled(y1) } });
}

// A square plate of the size with a grid of square holes, side by side per row.
ExPolygon perforated_plate(double size_mm, int holes_per_row, double hole_mm)
{
    ExPolygon plate = rect_mm(0, 0, size_mm, size_mm);
    const double pitch = size_mm / holes_per_row;
    for (int r = 0; r < holes_per_row; ++r)
        for (int c = 0; c < holes_per_row; ++c) {
            const double x = (c + 0.5) * pitch - hole_mm / 2., y = (r + 0.5) * pitch - hole_mm / 2.;
            plate.holes.push_back(Polygon{ { scaled(x), scaled(y) }, { scaled(x), scaled(y + hole_mm) },
                                           { scaled(x + hole_mm), scaled(y + hole_mm) }, { scaled(x + hole_mm), scaled(y) } });
        }
    return plate;
}

void BM_RectilinearPlateWithHoles(benchmark::State &state)
{
    const ExPolygon plate = perforated_plate(200., 10, 4.);
    FillRectilinear fill;
    fill.angle    = 0.7f;
    fill.layer_id = 3;
    FillParams params;
    params.density           = float(state.range(0)) / 100.f;
    params.infill_anchor_max = 1000.f;
    size_t lines = 0;
    for (auto _ : state) {
        fill.spacing = 0.45;
        lines        = fill.fill_surface(Surface(SurfaceType::internal, plate), params).size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["polylines"] = double(lines);
}
BENCHMARK(BM_RectilinearPlateWithHoles)->Arg(15)->Arg(100)->Unit(benchmark::kMillisecond);

// A print object with hand-built layers of one region whose fill surfaces the benchmark sets.
struct LayerScene
{
    Model        model;
    Print        print;
    PrintObject *object = nullptr;
    PrintRegion  region;

    LayerScene() : region(region_config())
    {
        print.config().nozzle_diameter.values = { 0.4 };
        ModelObject *mo = model.add_object("plate", "plate.stl", TriangleMesh(its_make_cube(250., 250., 10.)));
        mo->add_instance();
        std::lock_guard<std::mutex> lock(print.state_mutex());
        object = print.add_object(std::make_unique<PrintObject>(&print, mo, Transform3d::Identity(),
                                                                PrintInstances{ { nullptr, mo->instances.front(), Point() } }));
        object->config().layer_height.value = 0.2;
        object->config().line_width         = ConfigOptionFloatOrPercent(0.45, false);
        object->config().gap_fill_target.value = gftNowhere;
        // The internal concentric fill of narrow areas is not built yet.
        object->config().detect_narrow_internal_solid_infill.value = false;
    }

    static PrintRegionConfig region_config()
    {
        PrintRegionConfig config;
        config.sparse_infill_pattern.value         = ipRectilinear;
        config.top_surface_pattern.value           = ipRectilinear;
        config.bottom_surface_pattern.value        = ipRectilinear;
        config.internal_solid_infill_pattern.value = ipRectilinear;
        config.sparse_infill_density.value         = 15.;
        return config;
    }

    Layer *add_layer(const Surfaces &surfaces, const ExPolygons &no_overlap)
    {
        const size_t id = object->layer_count();
        Layer *layer = object->add_layer(int(id), 0.2, 0.2 * double(id + 1), 0.2 * double(id) + 0.1);
        LayerRegion *layerm = layer->add_region(&region);
        layerm->fill_surfaces.surfaces    = surfaces;
        layerm->fill_no_overlap_expolygons = no_overlap;
        return layer;
    }
};

// Separate 5 mm top islands on a square grid, their own no-overlap areas.
Layer *add_island_layer(LayerScene &scene, int per_row)
{
    Surfaces   surfaces;
    ExPolygons no_overlap;
    for (int r = 0; r < per_row; ++r)
        for (int c = 0; c < per_row; ++c) {
            const ExPolygon island = rect_mm(c * 6., r * 6., c * 6. + 5., r * 6. + 5.);
            surfaces.emplace_back(SurfaceType::top, island);
            no_overlap.push_back(island);
        }
    return scene.add_layer(surfaces, no_overlap);
}

void BM_BuildFillsSeparateTopIslands(benchmark::State &state)
{
    LayerScene scene;
    Layer     *layer = add_island_layer(scene, int(state.range(0)));
    for (auto _ : state)
        layer->build_fills(nullptr, nullptr, nullptr);
    state.counters["islands"] = double(state.range(0) * state.range(0));
}
BENCHMARK(BM_BuildFillsSeparateTopIslands)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_SplitNarrowSolidFill(benchmark::State &state)
{
    FillGroupParams params;
    params.pattern = ipRectilinear;
    params.spacing = 0.45;
    params.angle   = 0.3f;
    FillGroup group(params);
    group.surface.surface_type = SurfaceType::internal_solid;
    group.expolygons           = { perforated_plate(200., 20, 2.) };
    size_t narrow = 0;
    for (auto _ : state) {
        narrow = split_narrow_solid_fill(1, group).second.size();
        benchmark::DoNotOptimize(narrow);
    }
    state.counters["narrow_islands"] = double(narrow);
}
BENCHMARK(BM_SplitNarrowSolidFill)->Unit(benchmark::kMillisecond);

// 500 layers alternating sparse plates, top islands and solid areas.
void BM_BuildFillsLayersInParallel(benchmark::State &state)
{
    LayerScene scene;
    for (int l = 0; l < 500; ++l) {
        const ExPolygon plate = perforated_plate(100., 4, 6.);
        switch (l % 3) {
        case 0: scene.add_layer({ Surface(SurfaceType::internal, plate) }, { plate }); break;
        case 1: add_island_layer(scene, 8); break;
        default: scene.add_layer({ Surface(SurfaceType::internal_solid, plate) }, { plate }); break;
        }
    }
    tbb::task_arena arena(int(state.range(0)));
    for (auto _ : state)
        arena.execute([&] {
            tbb::parallel_for(size_t(0), scene.object->layer_count(), [&](size_t i) {
                scene.object->layers()[i]->build_fills(nullptr, nullptr, nullptr);
            });
        });
    state.counters["threads"] = double(state.range(0));
}
BENCHMARK(BM_BuildFillsLayersInParallel)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
