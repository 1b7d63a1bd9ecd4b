// Automatic orientation of large meshes: one 1,000,000-facet mesh (tables and
// hull, the direction evaluations, the whole search) and a batch of 32
// meshes of 100,000 facets, sequential against parallel.
#include "BenchTorus.hpp"
#include "arrange/Orient.hpp"
#include "arrange/Orienter.hpp"

#include <benchmark/benchmark.h>
#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/trivial.hpp>

#include <iostream>
#include <sstream>

using namespace Zintra;
using namespace Zintra::orientation;

namespace {

// The search writes a line per candidate to the standard output and the log.
struct QuietOutput
{
    std::ostringstream sink;
    std::streambuf    *saved;
    QuietOutput() : saved(std::cout.rdbuf(sink.rdbuf()))
    {
        boost::log::core::get()->set_filter(boost::log::trivial::severity >= boost::log::trivial::warning);
    }
    ~QuietOutput() { std::cout.rdbuf(saved); }
};

const TriangleMesh &million_facets()
{
    static const TriangleMesh mesh(bench::torus(1000, 500));
    return mesh;
}

void BM_OrientHull(benchmark::State &state)
{
    const TriangleMesh &mesh = million_facets();
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh.convex_hull_3d());
}
BENCHMARK(BM_OrientHull)->Unit(benchmark::kMillisecond);

void BM_OrientDirectionEvaluations(benchmark::State &state)
{
    QuietOutput quiet;
    Orienter    orienter(&million_facets());
    orienter.process();
    const std::vector<Vec3f> candidates = orienter.candidates();
    for (auto _ : state)
        for (const Vec3f &c : candidates) {
            orienter.project_vertices(-c);
            benchmark::DoNotOptimize(orienter.compute_unprintability(orienter.get_features(-c, false), false));
        }
    state.counters["directions"] = double(candidates.size());
}
BENCHMARK(BM_OrientDirectionEvaluations)->Unit(benchmark::kMillisecond);

void BM_OrientMillionFacets(benchmark::State &state)
{
    QuietOutput quiet;
    for (auto _ : state) {
        Orienter orienter(&million_facets());
        benchmark::DoNotOptimize(orienter.process());
    }
}
BENCHMARK(BM_OrientMillionFacets)->Unit(benchmark::kMillisecond);

void BM_OrientBatch(benchmark::State &state)
{
    QuietOutput  quiet;
    OrientMeshes batch(32);
    for (size_t i = 0; i < batch.size(); ++i) {
        batch[i].mesh = TriangleMesh(bench::torus(250, 200));
        batch[i].mesh.transform(Matrix3d(Eigen::AngleAxisd(0.1 * double(i), Vec3d(1., 0.5, 0.).normalized()).toRotationMatrix()));
    }
    OrientParams params;
    params.parallel    = state.range(0) != 0;
    params.progress_fn = [](unsigned, std::string) {};
    for (auto _ : state) {
        OrientMeshes meshes = batch;
        orient(meshes, {}, params);
        benchmark::DoNotOptimize(meshes.back().orientation);
    }
}
BENCHMARK(BM_OrientBatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
