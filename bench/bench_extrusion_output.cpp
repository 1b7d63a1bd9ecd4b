// The generator's extrusion output over a million straight segments: constant
// speeds with mixed roles, and per-point overhang speeds measured against a
// previous layer of a hundred thousand segments.
#include "gcode/GCode.hpp"
#include "print/Layer.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

using namespace Zintra;

namespace {

constexpr size_t paths_per_run     = 1000;
constexpr size_t segments_per_path = 1000;
// The previous layer: a 10 x 10 grid of round islands of 1000 segments each,
// 0.1 mm long, as finely sliced cylinders give.
constexpr size_t islands             = 100;
constexpr size_t segments_per_island = 1000;
constexpr double island_radius       = 15.9;

Point on_circle(size_t island, double radius_mm, double angle)
{
    const double cx = 20. + 40. * double(island % 10), cy = 20. + 40. * double(island / 10);
    return Point(scaled(cx + radius_mm * std::cos(angle)), scaled(cy + radius_mm * std::sin(angle)));
}

// Paths round and round the islands at the given radius, in segments of about
// half a millimetre, 1000 segments each, ten paths per island.
std::vector<ExtrusionPath> circle_paths(double radius_mm, const std::vector<ExtrusionRole> &roles)
{
    std::vector<ExtrusionPath> paths;
    const double step = 0.5 / radius_mm;
    for (size_t p = 0; p < paths_per_run; ++p) {
        ExtrusionPath path(roles[p % roles.size()]);
        path.mm3_per_mm = 0.05;
        path.width      = 0.45f;
        path.height     = 0.2f;
        for (size_t i = 0; i <= segments_per_path; ++i)
            path.polyline.points.push_back(
                on_circle(p / (paths_per_run / islands), radius_mm, step * double(p * segments_per_path + i)));
        paths.push_back(std::move(path));
    }
    return paths;
}

struct Setup
{
    GCode                  gcode;
    std::unique_ptr<Layer> below;
    std::unique_ptr<Layer> layer;

    explicit Setup(bool overhangs)
    {
        FullPrintConfig &config = gcode.full_config();
        config.gcode_flavor.value             = gcfMarlinFirmware;
        config.use_relative_e_distances.value = true;
        config.default_acceleration.value     = 0;
        config.enable_overhang_speed.value    = overhangs;
        config.overhang_speed_classic.value   = false;
        config.filament_max_volumetric_speed.values = {0.};
        gcode.writer().apply_print_settings(config);
        gcode.writer().set_extruders({0});
        gcode.writer().change_extruder(0);
        gcode.writer().position_known = true;

        below = std::make_unique<Layer>(2, nullptr, 0.2, 0.6, 0.5);
        for (size_t island = 0; island < islands; ++island) {
            Polygon outline;
            for (size_t i = 0; i < segments_per_island; ++i)
                outline.points.push_back(
                    on_circle(island, island_radius, 2. * std::numbers::pi * double(i) / double(segments_per_island)));
            below->lslices.emplace_back(outline);
        }
        layer = std::make_unique<Layer>(3, nullptr, 0.2, 0.8, 0.7);
        layer->layer_below = below.get();
        gcode.set_layer(layer.get());
        gcode.set_nominal_z(0.8);
        gcode.overhang_estimator().prepare_layer(*layer);
    }
};

void run(benchmark::State &state, bool overhangs, const std::vector<ExtrusionRole> &roles, double radius_mm)
{
    Setup setup(overhangs);
    const std::vector<ExtrusionPath> paths = circle_paths(radius_mm, roles);
    size_t bytes = 0;
    for (auto _ : state) {
        setup.gcode.set_last_pos(paths.front().first_point());
        for (const ExtrusionPath &path : paths)
            bytes += setup.gcode.emit_extrusion(path, "bench").size();
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(int64_t(state.iterations() * paths_per_run * segments_per_path));
}

void BM_EmitExtrusionConstantSpeed(benchmark::State &state)
{
    run(state, false,
        {ExtrusionRole::OuterWall, ExtrusionRole::InnerWall, ExtrusionRole::SparseInfill,
         ExtrusionRole::InternalSolidInfill, ExtrusionRole::TopSurface},
        island_radius - 0.1);
}
BENCHMARK(BM_EmitExtrusionConstantSpeed)->Unit(benchmark::kMillisecond);

// Walls half a line width outside the previous layer's outline.
void BM_EmitExtrusionOverhangSpeeds(benchmark::State &state)
{
    run(state, true, {ExtrusionRole::OuterWall, ExtrusionRole::InnerWall}, island_radius + 0.2);
}
BENCHMARK(BM_EmitExtrusionOverhangSpeeds)->Unit(benchmark::kMillisecond);

} // namespace
