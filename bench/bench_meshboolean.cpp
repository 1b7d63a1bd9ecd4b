// Mesh Booleans of two closed 100,000-triangle spheres whose centres lie half
// a radius apart, through the cutting kit and through CGAL directly, with the
// stages of one kit run (checks, corefinement, conversions) timed apart.
#include "mesh/MeshPrimitives.hpp"
#include "meshboolean/CgalBoolean.hpp"
#include "meshboolean/CgalMesh.hpp"
#include "meshboolean/CgalMeshChecks.hpp"
#include "meshboolean/McutBoolean.hpp"

#include <benchmark/benchmark.h>

#include <CGAL/Polygon_mesh_processing/corefinement.h>

#include <cmath>
#include <numbers>

using namespace Zintra;

namespace {

constexpr double radius = 20.;

// its_make_sphere gives about 4·pi²/fa² triangles.
const TriangleMesh &sphere(double x)
{
    static const double fa = std::sqrt(4. * std::numbers::pi * std::numbers::pi / 100000.);
    static const TriangleMesh a(its_make_sphere(radius, fa));
    static const TriangleMesh b = [] {
        TriangleMesh m(its_make_sphere(radius, fa));
        m.translate(float(radius / 2.), 0.f, 0.f);
        return m;
    }();
    return x == 0. ? a : b;
}

void BM_McutBoolean(benchmark::State &state, const char *operation)
{
    const TriangleMesh &a = sphere(0.), &b = sphere(1.);
    for (auto _ : state) {
        std::vector<TriangleMesh> out;
        mcut_make_boolean(a, b, out, operation);
        benchmark::DoNotOptimize(out);
    }
    state.counters["triangles"] = double(a.its.indices.size());
}

void BM_CgalBoolean(benchmark::State &state, void (*boolean)(TriangleMesh &, const TriangleMesh &))
{
    for (auto _ : state) {
        TriangleMesh first = sphere(0.);
        boolean(first, sphere(1.));
        benchmark::DoNotOptimize(first);
    }
}

void BM_StageConversionIn(benchmark::State &state)
{
    for (auto _ : state) {
        CgalMesh m;
        its_to_cgal_mesh(sphere(0.).its, m);
        benchmark::DoNotOptimize(m);
    }
}

void BM_StageChecks(benchmark::State &state)
{
    CgalMesh m;
    its_to_cgal_mesh(sphere(0.).its, m);
    for (auto _ : state) {
        benchmark::DoNotOptimize(is_corefinement_operand(m));
        benchmark::DoNotOptimize(does_self_intersect(m));
    }
}

void BM_StageCorefinement(benchmark::State &state)
{
    CgalMesh a0, b0;
    its_to_cgal_mesh(sphere(0.).its, a0);
    its_to_cgal_mesh(sphere(1.).its, b0);
    for (auto _ : state) {
        state.PauseTiming();
        CgalMesh a = a0, b = b0, out;
        state.ResumeTiming();
        benchmark::DoNotOptimize(CGAL::Polygon_mesh_processing::corefine_and_compute_union(a.m, b.m, out.m));
    }
}

void BM_StageConversionOut(benchmark::State &state)
{
    CgalMesh m;
    its_to_cgal_mesh(sphere(0.).its, m);
    for (auto _ : state)
        benchmark::DoNotOptimize(cgal_mesh_to_mesh(m));
}

} // namespace

BENCHMARK_CAPTURE(BM_McutBoolean, union, "UNION")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_McutBoolean, difference, "A_NOT_B")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_McutBoolean, intersection, "INTERSECTION")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CgalBoolean, union, static_cast<void (*)(TriangleMesh &, const TriangleMesh &)>(cgal_boolean_union))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CgalBoolean, difference,
                  static_cast<void (*)(TriangleMesh &, const TriangleMesh &)>(cgal_boolean_difference))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CgalBoolean, intersection,
                  static_cast<void (*)(TriangleMesh &, const TriangleMesh &)>(cgal_boolean_intersection))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageConversionIn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageChecks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageCorefinement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageConversionOut)->Unit(benchmark::kMillisecond);
