// The variable-width wall planner on one outline: Voronoi build, graph and
// wall planning together, with the 0.4 mm two-wall stack. Outlines: a comb of
// narrow teeth, a 0.8 mm wide ring, and a plate with a grid of holes.
#include "perimeters/arachne/BeadingStrategy/BeadingStrategyFactory.hpp"
#include "perimeters/arachne/SkeletalTrapezoidation.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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
