// The measuring engine on large meshes: construction (plane detection and
// border tracing) of a 1,000,000-facet sphere, where every facet is a plane,
// and of a subdivided box of six planes; the sphere's tracing on 1 and 16
// threads; features of a 4096-segment cylinder cap on first and later requests.
#include "measure/MeshMeasurer.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <cmath>
#include <numbers>

using namespace Zintra;
using namespace Zintra::Measure;

namespace {

const indexed_triangle_set &sphere()
{
    static const indexed_triangle_set mesh = its_make_sphere(50., std::sqrt(4. * std::numbers::pi * std::numbers::pi / 1e6));
    return mesh;
}

// A 100 mm box whose faces are grids of n x n squares, vertices shared.
const indexed_triangle_set &subdivided_box()
{
    static const indexed_triangle_set mesh = [] {
        const int            n = 289;
        indexed_triangle_set its;
        const auto coordinate = [n](int i) { return float(100. * i / n); };
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                const int base = int(its.vertices.size());
                for (int i = 0; i <= n; ++i)
                    for (int j = 0; j <= n; ++j) {
                        Vec3f p;
                        p[axis]           = side ? 100.f : 0.f;
                        p[(axis + 1) % 3] = coordinate(i);
                        p[(axis + 2) % 3] = coordinate(j);
                        its.vertices.push_back(p);
                    }
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) {
                        const int a = base + i * (n + 1) + j, b = a + (n + 1), c = b + 1, d = a + 1;
                        if (side) {
                            its.indices.emplace_back(a, b, c);
                            its.indices.emplace_back(a, c, d);
                        } else {
                            its.indices.emplace_back(a, c, b);
                            its.indices.emplace_back(a, d, c);
                        }
                    }
            }
        its_merge_vertices(its);
        its_compactify_vertices(its);
        return its;
    }();
    return mesh;
}

void BM_ConstructSphere(benchmark::State &state)
{
    std::optional<tbb::global_control> threads;
    if (state.range(0) > 0)
        threads.emplace(tbb::global_control::max_allowed_parallelism, size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MeshMeasurer(sphere()).get_num_of_planes());
    state.counters["facets"] = double(sphere().indices.size());
}

void BM_ConstructBox(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MeshMeasurer(subdivided_box()).get_num_of_planes());
    state.counters["facets"] = double(subdivided_box().indices.size());
}

void BM_CylinderCapFeature(benchmark::State &state)
{
    indexed_triangle_set its;
    const int            n = 4096;
    for (double z : {0., 10.})
        for (int i = 0; i < n; ++i) {
            const double a = 2. * std::numbers::pi * i / n;
            its.vertices.emplace_back(float(20. * std::cos(a)), float(20. * std::sin(a)), float(z));
        }
    for (int i = 1; i + 1 < n; ++i) {
        its.indices.emplace_back(0, i + 1, i);
        its.indices.emplace_back(n, n + i, n + i + 1);
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        its.indices.emplace_back(i, j, n + j);
        its.indices.emplace_back(i, n + j, n + i);
    }
    const int top_facet = 1; // the first facet of the top fan
    const bool first_request = state.range(0) == 1;
    std::unique_ptr<MeshMeasurer> m;
    for (auto _ : state) {
        if (first_request || !m) {
            state.PauseTiming();
            m = std::make_unique<MeshMeasurer>(its);
            if (!first_request)
                m->get_feature(top_facet, Vec3d(0, 0, 10));
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(m->get_feature(top_facet, Vec3d(1, 1, 10)));
    }
}

} // namespace

BENCHMARK(BM_ConstructSphere)->Arg(0)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConstructBox)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CylinderCapFeature)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
