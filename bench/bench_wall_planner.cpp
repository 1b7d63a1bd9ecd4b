// The variable-width wall planner on one outline: Voronoi build, graph and
// wall planning together, with the 0.4 mm two-wall stack. Outlines: a comb of
// narrow teeth, a 0.8 mm wide ring, and a plate with a grid of holes.
// Then the whole wall pipeline (preparation, planning, stitching) on every
// island of a sliced thin-walled enclosure, one copy or a 4 x 4 grid of them.
#include "geometry/ExPolygon.hpp"
#include "mesh/TriangleMesh.hpp"
#include "mesh/TriangleMeshSlicer.hpp"
#include "platform/Logging.hpp"
#include "perimeters/arachne/BeadingStrategy/BeadingStrategyFactory.hpp"
#include "perimeters/arachne/SkeletalTrapezoidation.hpp"
#include "perimeters/arachne/WallToolPaths.hpp"

#include <benchmark/benchmark.h>
#include <oneapi/tbb/enumerable_thread_specific.h>
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

using namespace Zintra;
using namespace Zintra::Arachne;

namespace {

Polygon circle(double radius_mm, size_t points, bool clockwise)
{
    Polygon p;
    for (size_t i = 0; i < points; ++i) {
        const double a = (clockwise ? -2. : 2.) * std::numbers::pi * double(i) / double(points);
        p.points.emplace_back(coord_t(scaled(radius_mm) * std::cos(a)), coord_t(scaled(radius_mm) * std::sin(a)));
    }
    return p;
}

// A comb of n/4 teeth, 0.5 mm wide, 3 mm long and 0.5 mm apart, on a 2 mm bar:
// narrow enough for single centre beads and bead-count transitions, and
// growing in length only, so the work grows with the vertex count.
Polygons comb(size_t n)
{
    const size_t teeth = std::max<size_t>(n / 4, 1);
    Polygon      outline;
    for (size_t i = 0; i < teeth; ++i) {
        const coord_t x = scaled(1.) * coord_t(i);
        outline.points.emplace_back(x, scaled(2.));
        outline.points.emplace_back(x, scaled(5.));
        outline.points.emplace_back(x + scaled(0.5), scaled(5.));
        outline.points.emplace_back(x + scaled(0.5), scaled(2.));
    }
    // The bar under the teeth closes the outline clockwise; reverse it to run counter-clockwise.
    outline.points.emplace_back(scaled(1.) * coord_t(teeth), scaled(2.));
    outline.points.emplace_back(scaled(1.) * coord_t(teeth), 0);
    outline.points.emplace_back(0, 0);
    std::reverse(outline.points.begin(), outline.points.end());
    // Centred, so that long combs stay inside the Voronoi builder's 32-bit range.
    for (Point &p : outline.points)
        p.x -= scaled(0.5) * coord_t(teeth);
    return { outline };
}

Polygons ring(size_t n) { return { circle(20., n / 2, false), circle(19.2, n / 2, true) }; }

// 100 x 100 mm with a 20 x 20 grid of octagonal holes 2 mm across.
Polygons plate_with_holes()
{
    Polygons ret{ Polygon{ { 0, 0 }, { scaled(100.), 0 }, { scaled(100.), scaled(100.) }, { 0, scaled(100.) } } };
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            Polygon hole = circle(1., 8, true);
            for (Point &p : hole.points)
                p += Point(scaled(2.5 + 5. * i), scaled(2.5 + 5. * j));
            ret.push_back(hole);
        }
    return ret;
}

void run_planner(benchmark::State &state, const Polygons &outline)
{
    const BeadingStrategyPtr strategy = make_beading_strategy(scaled(0.4), scaled(0.4), scaled(0.4), float(10. * std::numbers::pi / 180.),
                                                              false, scaled(0.1), scaled(0.1), 0.5, 0.5, 4, 0, 2, 0.5);
    size_t vertices = 0;
    for (const Polygon &p : outline)
        vertices += p.size();
    for (auto _ : state) {
        SkeletalTrapezoidation planner(outline, *strategy, strategy->get_transitioning_angle(), scaled(0.8), scaled(100.),
                                       scaled(0.025), scaled(0.4));
        WallLinesPerInset lines;
        planner.plan_walls(lines, false);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(vertices));
}

void BM_WallPlannerComb(benchmark::State &state) { run_planner(state, comb(size_t(state.range(0)))); }
void BM_WallPlannerRing(benchmark::State &state) { run_planner(state, ring(size_t(state.range(0)))); }
void BM_WallPlannerPlateWithHoles(benchmark::State &state) { run_planner(state, plate_with_holes()); }

} // namespace

BENCHMARK(BM_WallPlannerComb)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallPlannerRing)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallPlannerPlateWithHoles)->Unit(benchmark::kMillisecond);

namespace {

// rear_case.stl stood on its 22 mm side, copied copies_per_side^2 times in a
// grid and sliced every 0.2 mm: the islands of every layer.
std::vector<ExPolygons> rear_case_layers(int copies_per_side)
{
    const std::string path = std::string(ZINTRA_BENCH_TESTDATA_DIR) + "/stl-cases/stl_binary/rear_case.stl";
    TriangleMesh      part;
    if (!std::filesystem::exists(path) || !part.read_stl_file(path))
        return {};
    // Turn the axis nearest 22 mm long upright.
    const Vec3d size = part.bounding_box().size();
    int         axis = 2;
    for (int i = 0; i < 3; ++i)
        if (std::abs(size[i] - 22.) < std::abs(size[axis] - 22.))
            axis = i;
    if (axis != 2) {
        Transform3d turn = Transform3d::Identity();
        turn.rotate(Eigen::AngleAxisd(std::numbers::pi / 2., axis == 0 ? Vec3d::UnitY() : Vec3d::UnitX()));
        part.transform(turn);
    }
    const BoundingBoxf3 box = part.bounding_box();
    part.translate(-float(box.min.x()), -float(box.min.y()), -float(box.min.z()));
    const Vec3d  extent = box.size();
    TriangleMesh all;
    for (int i = 0; i < copies_per_side; ++i)
        for (int j = 0; j < copies_per_side; ++j) {
            TriangleMesh copy = part;
            copy.translate(float(i * (extent.x() + 5.)), float(j * (extent.y() + 5.)), 0.f);
            all.merge(copy);
        }
    std::vector<float> heights;
    for (double z = 0.1; z < extent.z(); z += 0.2)
        heights.push_back(float(z));
    return slice_mesh_ex(all.its, heights, MeshSliceSettingsEx{});
}

Polygons island_outline(const ExPolygon &island)
{
    Polygons outline{ island.contour };
    outline.insert(outline.end(), island.holes.begin(), island.holes.end());
    return outline;
}

size_t vertex_count(const std::vector<ExPolygons> &layers)
{
    size_t n = 0;
    for (const ExPolygons &layer : layers)
        for (const ExPolygon &island : layer)
            n += count_points(island);
    return n;
}

size_t plan_walls(const ExPolygon &island)
{
    const Polygons outline = island_outline(island);
    Arachne::WallPlannerSettings settings;
    settings.min_bead_width                   = 0.34f;
    settings.min_feature_size                 = 0.1f;
    settings.wall_transition_length           = 0.4f;
    settings.wall_transition_angle            = 10.f;
    settings.wall_transition_filter_deviation = 0.1f;
    settings.wall_distribution_count          = 1;
    Arachne::WallToolPaths planner(outline, scaled(0.45), scaled(0.45), 2, 0, 0.2, settings);
    return planner.getWallLines().size() + planner.getInnerOutline().size();
}

// Every island of every layer, on range(1) threads.
void BM_RearCaseWalls(benchmark::State &state)
{
    // The planner's notes on hard spots would flood the measurement.
    set_log_verbosity(1);
    static const std::vector<ExPolygons> one     = rear_case_layers(1);
    static const std::vector<ExPolygons> sixteen = rear_case_layers(4);
    const std::vector<ExPolygons>       &layers  = state.range(0) == 16 ? sixteen : one;
    if (layers.empty()) {
        state.SkipWithError("rear_case.stl not found");
        return;
    }
    std::vector<const ExPolygon *> islands;
    for (const ExPolygons &layer : layers)
        for (const ExPolygon &island : layer)
            islands.push_back(&island);
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, size_t(state.range(1)));
    for (auto _ : state) {
        tbb::enumerable_thread_specific<size_t> sink;
        tbb::parallel_for(size_t(0), islands.size(), [&](size_t i) { sink.local() += plan_walls(*islands[i]); });
        benchmark::DoNotOptimize(sink.combine(std::plus<>()));
    }
    state.counters["vertices"] = double(vertex_count(layers));
    state.counters["islands"]  = double(islands.size());
    state.SetItemsProcessed(state.iterations() * int64_t(vertex_count(layers)));
}

} // namespace

BENCHMARK(BM_RearCaseWalls)->Args({ 1, 1 })->Args({ 16, 1 })->Args({ 16, 6 })->Unit(benchmark::kMillisecond)->UseRealTime();
