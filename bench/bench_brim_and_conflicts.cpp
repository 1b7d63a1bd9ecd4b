// The brim step over many objects and the tool-path conflict check over many
// objects and layers.
#include "mesh/MeshPrimitives.hpp"
#include "model/Model.hpp"
#include "print/Brim.hpp"
#include "print/PathConflicts.hpp"
#include "print/Print.hpp"

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <cmath>
#include <memory>

using namespace Zintra;

namespace {

Point mm(double x, double y) { return Point(scaled(x), scaled(y)); }

Polygon square(double x0, double y0, double size)
{
    return Polygon{ mm(x0, y0), mm(x0 + size, y0), mm(x0 + size, y0 + size), mm(x0, y0 + size) };
}

ExtrusionPath path_of(const Points &points, ExtrusionRole role)
{
    ExtrusionPath path(role);
    path.polyline.points = points;
    path.width           = 0.45f;
    path.height          = 0.2f;
    return path;
}

struct Scene
{
    Model       model;
    Print       print;
    PrintRegion region;

    PrintObject *add_object(const Point &shift)
    {
        ModelObject *object = model.add_object("part", "part.stl", TriangleMesh(its_make_cube(20., 20., 100.)));
        object->add_instance();
        std::lock_guard<std::mutex> lock(print.state_mutex());
        return print.add_object(std::make_unique<PrintObject>(&print, object, Transform3d::Identity(),
                                                              PrintInstances{ { nullptr, object->instances.front(), shift } }));
    }
};

// Ten 20 mm towers of 500 layers: three walls and 15 % infill lines each; the
// last two objects cross on their top layer only, so every layer is checked.
std::unique_ptr<Scene> conflict_scene()
{
    auto scene = std::make_unique<Scene>();
    for (int k = 0; k < 10; ++k) {
        PrintObject *object = scene->add_object(mm(30. * k, 0.));
        for (int i = 0; i < 500; ++i) {
            Layer       *layer  = object->add_layer(i, 0.2, 0.2 * (i + 1), 0.2 * i + 0.1);
            LayerRegion *region = layer->add_region(&scene->region);
            for (int w = 0; w < 3; ++w) {
                Points loop = square(0.45 * w, 0.45 * w, 20. - 0.9 * w).points;
                loop.push_back(loop.front());
                region->perimeters.entities.push_back(new ExtrusionPath(path_of(loop, ExtrusionRole::OuterWall)));
            }
            for (double y = 1.6; y < 18.5; y += 2.67)
                region->fills.entities.push_back(
                    new ExtrusionPath(path_of({ mm(1.4, y), mm(18.6, y) }, ExtrusionRole::SparseInfill)));
            if (k == 9 && i == 499)
                region->fills.entities.push_back(
                    new ExtrusionPath(path_of({ mm(-15., 10.), mm(5., 10.) }, ExtrusionRole::SparseInfill)));
        }
    }
    return scene;
}

void BM_PathConflicts(benchmark::State &state)
{
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, size_t(state.range(0)));
    const std::unique_ptr<Scene>     scene = conflict_scene();
    std::vector<const PrintObject *> objects(scene->print.objects().begin(), scene->print.objects().end());
    for (auto _ : state) {
        std::optional<PathConflict> result;
        check_path_conflicts(result, objects, std::nullopt);
        if (!result || std::abs(result->height - 99.8) > 1e-3)
            state.SkipWithError("wrong conflict");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_PathConflicts)->Arg(1)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 10 x 10 grid of 12 mm squares, each with a 5 mm hole, and a 5 mm brim.
void BM_BrimOfHundredObjects(benchmark::State &state)
{
    Scene scene;
    Model::print_speed_table.bed_poly = square(-10., -10., 400.);
    ObjectBrimExtruders extruders;
    for (int k = 0; k < 100; ++k) {
        PrintObject *object                 = scene.add_object(mm(35. * (k % 10), 35. * (k / 10)));
        object->config().brim_type.value    = btOuterAndInner;
        object->config().brim_width.value   = 5.;
        object->config().brim_object_gap.value = 0.1;
        Polygon hole                        = square(3.5, 3.5, 5.);
        hole.reverse();
        Polygon outer;
        for (int i = 0; i < 64; ++i)
            outer.points.push_back(mm(6. + 6. * std::cos(2. * M_PI * i / 64.), 6. + 6. * std::sin(2. * M_PI * i / 64.)));
        const ExPolygon island(outer, { hole });
        object->add_layer(0, 0.2, 0.2, 0.1)->lslices = { island };
        object->first_layer_groups = { FirstLayerGroup{ 0, { object->model_object()->volumes.front()->id() }, { island } } };
        extruders.emplace_back(object->id(), 1);
    }
    for (auto _ : state) {
        Polygons                                      outlines;
        std::map<ObjectID, ExtrusionEntityCollection> brims, support_brims;
        generate_brims(scene.print, outlines, brims, support_brims, extruders, { 0 });
        if (brims.size() != 100)
            state.SkipWithError("missing brims");
        benchmark::DoNotOptimize(outlines);
    }
}
BENCHMARK(BM_BrimOfHundredObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
