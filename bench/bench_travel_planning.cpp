// Travel planning: point properties of 1,000,000 path points against a
// previous layer of 100,000 segments, and planned travels across a layer of 50
// islands with holes once the layer's boundary exists (median per travel).
#include "gcode/AvoidCrossingPerimeters.hpp"
#include "gcode/PathPointProperties.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "mesh/TriangleMesh.hpp"
#include "print/Print.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>

using namespace Zintra;

namespace {

void BM_PointPropertiesMillionPoints(benchmark::State &state)
{
    // A wavy ring of 100,000 segments, about 40 mm across.
    Linefs outline;
    constexpr size_t segment_count = 100000;
    auto ring_point = [](size_t i) {
        const double a = 2. * std::numbers::pi * double(i % segment_count) / double(segment_count);
        const double r = 20. * (1. + 0.05 * std::sin(40. * a));
        return Vec2d(r * std::cos(a), r * std::sin(a));
    };
    for (size_t i = 0; i < segment_count; ++i)
        outline.push_back({ ring_point(i), ring_point(i + 1) });
    const LinesDistancer previous(outline);
    // A wall of the next layer: 1,000,000 points along the ring, wandering
    // across its edge now and then.
    Points path;
    path.reserve(1000000);
    for (size_t i = 0; i < 1000000; ++i) {
        const double a = 2. * std::numbers::pi * double(i) / 1000000.;
        const double r = 20. * (1. + 0.05 * std::sin(40. * a)) + 0.3 * std::sin(7. * a);
        path.emplace_back(scaled(r * std::cos(a)), scaled(r * std::sin(a)));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(estimate_point_properties(path, previous, 0.45, -1., 0.));
}
BENCHMARK(BM_PointPropertiesMillionPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

Polygon square_mm(double x0, double y0, double side)
{
    return Polygon(Points{ { scaled(x0), scaled(y0) }, { scaled(x0 + side), scaled(y0) }, { scaled(x0 + side), scaled(y0 + side) },
                           { scaled(x0), scaled(y0 + side) } });
}

void BM_PlannedTravelFiftyIslands(benchmark::State &state)
{
    Model model;
    Print print;
    print.config().nozzle_diameter.values = { 0.4 };
    print.config().filament_diameter.values = { 1.75 };
    ModelObject *object = model.add_object("cube", "cube.stl", TriangleMesh(its_make_cube(20., 20., 20.)));
    object->add_instance();
    PrintRegion region;
    PrintObject *print_object = nullptr;
    {
        std::lock_guard<std::mutex> lock(print.state_mutex());
        print_object = print.add_object(
            std::make_unique<PrintObject>(&print, object, Transform3d::Identity(), PrintInstances{ { nullptr, object->instances.front(), Point() } }));
    }
    Layer *layer = print_object->add_layer(0, 0.2, 0.2, 0.1);
    layer->add_region(&region);
    // 10 x 5 islands of 8 mm with a 3 mm hole each, 10 mm apart.
    for (int k = 0; k < 50; ++k) {
        ExPolygon island(square_mm(10. * (k % 10), 10. * (k / 10), 8.));
        Polygon hole = square_mm(10. * (k % 10) + 2.5, 10. * (k / 10) + 2.5, 3.);
        hole.reverse();
        island.holes.push_back(hole);
        layer->lslices.push_back(island);
    }
    AvoidCrossingPerimeters planner;
    planner.prepare_layer(*layer);
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> pick(0, 49);
    std::vector<std::pair<Point, Point>> travels;
    for (int i = 0; i < 1000; ++i) {
        const int a = pick(rng), b = pick(rng);
        travels.emplace_back(Point(scaled(10. * (a % 10) + 1.), scaled(10. * (a / 10) + 4.)),
                             Point(scaled(10. * (b % 10) + 7.), scaled(10. * (b / 10) + 4.)));
    }
    TravelContext context;
    context.layer = layer;
    bool skip = false;
    // The first travel builds the layer's boundary.
    context.last_pos = travels.front().first;
    planner.plan_travel(context, travels.front().second, skip);

    std::vector<double> micros;
    size_t next = 0;
    for (auto _ : state) {
        const auto &[from, to] = travels[next++ % travels.size()];
        context.last_pos = from;
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(planner.plan_travel(context, to, skip));
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(micros.begin(), micros.begin() + ptrdiff_t(micros.size() / 2), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
}
BENCHMARK(BM_PlannedTravelFiftyIslands)->Unit(benchmark::kMicrosecond);

} // namespace
