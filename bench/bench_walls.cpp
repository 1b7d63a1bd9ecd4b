// The classic wall pass over every layer of a 1,000,000-facet torus at 0.2 mm
// (3 loops, gap fill, thin walls, overhang grading), on one thread and on 16;
// and the segment index over 1,000,000 segments: its build and 1,000,000
// nearest-segment queries on one thread.
#include "BenchTorus.hpp"

#include "geometry/LinesDistancer.hpp"
#include "mesh/TriangleMeshSlicer.hpp"
#include "perimeters/PerimeterGenerator.hpp"

#include <benchmark/benchmark.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <random>

using namespace Zintra;

namespace {

struct WallScene
{
    PrintRegionConfig       region;
    PrintObjectConfig       object;
    PrintConfig             print;
    std::vector<ExPolygons> layers;

    WallScene()
    {
        const indexed_triangle_set mesh = bench::torus(1000, 500);
        std::vector<float>         heights;
        for (double z = -14.9; z < 15.; z += 0.2)
            heights.push_back(float(z));
        layers = slice_mesh_ex(mesh, heights, MeshSliceSettingsEx{});
        print.nozzle_diameter.values = {0.4};
        print.resolution.value = 0.01;
        region.wall_loops.value = 3;
        region.gap_infill_speed.value = 30.;
        region.detect_thin_wall.value = true;
        region.detect_overhang_wall.value = true;
        region.overhang_speed_classic.value = true;
        region.enable_overhang_speed.value = true;
        region.fuzzy_skin.value = fstNone;
        object.raft_layers.value = 0;
    }

    // The walls of layer i, as the wall step makes them.
    size_t make_walls(size_t i) const
    {
        SurfaceCollection slices;
        slices.append_expolygons(layers[i], SurfaceType::internal);
        SurfaceCollection         fill_surfaces;
        ExPolygons                fill_areas;
        ExtrusionEntityCollection walls, gap_fill;
        const LayerRegionPtrs     no_regions;
        const Flow                line(0.45f, 0.2f, 0.4f);
        PerimeterGenerator g(&slices, &no_regions, 0.2, line, &region, &object, &print, false, &walls, &gap_fill,
                             &fill_surfaces, &fill_areas);
        g.layer_id = int(i);
        g.lower_islands = i > 0 ? &layers[i - 1] : nullptr;
        g.upper_islands = i + 1 < layers.size() ? &layers[i + 1] : nullptr;
        g.overhang_wall_flow = Flow(0.4f, 0.4f, Flow::bridge_extrusion_spacing(0.4f), 0.4f, true);
        g.make_classic_walls();
        return walls.items_count() + gap_fill.items_count();
    }
};

const WallScene &scene()
{
    static const WallScene s;
    return s;
}

void BM_ClassicWalls(benchmark::State &state)
{
    const WallScene &s = scene();
    tbb::task_arena  arena(int(state.range(0)));
    size_t           entities = 0;
    for (auto _ : state) {
        std::atomic<size_t> made{0};
        arena.execute([&] {
            tbb::parallel_for(tbb::blocked_range<size_t>(0, s.layers.size(), 1), [&](const tbb::blocked_range<size_t> &r) {
                for (size_t i = r.begin(); i < r.end(); ++i)
                    made += s.make_walls(i);
            });
        });
        entities = made;
    }
    state.counters["layers"] = double(s.layers.size());
    state.counters["entities"] = double(entities);
}
BENCHMARK(BM_ClassicWalls)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

Linefs random_segments(size_t count)
{
    std::mt19937                           rng(11);
    std::uniform_real_distribution<double> coord(0., 1000.), step(-1., 1.);
    Linefs                                 lines;
    lines.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const Vec2d a(coord(rng), coord(rng));
        lines.push_back({a, a + Vec2d(step(rng), step(rng))});
    }
    return lines;
}

void BM_LinesDistancerBuild(benchmark::State &state)
{
    const Linefs lines = random_segments(1000000);
    for (auto _ : state)
        benchmark::DoNotOptimize(LinesDistancer(lines));
}
BENCHMARK(BM_LinesDistancerBuild)->Unit(benchmark::kMillisecond);

// Arg 0: queries in random order; arg 1: the same points in sweep order, as
// queries along a wall or a travel come.
void BM_LinesDistancerNearest(benchmark::State &state)
{
    const LinesDistancer index(random_segments(1000000));
    std::mt19937                           rng(5);
    std::uniform_real_distribution<double> coord(0., 1000.);
    std::vector<Vec2d>                     queries(1000000);
    for (Vec2d &q : queries)
        q = Vec2d(coord(rng), coord(rng));
    if (state.range(0) == 1)
        std::sort(queries.begin(), queries.end(), [](const Vec2d &l, const Vec2d &r) { return l.x() < r.x(); });
    for (auto _ : state) {
        double sum = 0.;
        for (const Vec2d &q : queries)
            sum += index.closest_segment(q).squared_distance;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LinesDistancerNearest)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
