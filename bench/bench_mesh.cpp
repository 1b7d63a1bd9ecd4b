// Loading a large binary STL: read, repair and shared-vertex conversion of a
// generated closed torus of 1,000,000 facets, on one thread.
#include "mesh/StlReader.hpp"
#include "mesh/StlToIndexed.hpp"
#include "mesh/StlWriter.hpp"
#include "mesh/TriangleMesh.hpp"
#include "mesh/TriangleMeshSlicer.hpp"

#include "BenchTorus.hpp"

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <thread>

using namespace Zintra;

namespace {

using bench::torus;

// The generated file, written once per process.
const std::string &million_facet_stl()
{
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "zintra_bench_torus_1m.stl").string();
        const indexed_triangle_set its = torus(1000, 500);
        its_write_stl_binary(p.c_str(), nullptr, its.indices, its.vertices);
        return p;
    }();
    return path;
}

void BM_StlReadRepairIndex(benchmark::State &state)
{
    const std::string &path = million_facet_stl();
    tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
    for (auto _ : state) {
        stl_mesh stl;
        stl_load_file(stl, path);
        TriangleMesh::repair(stl);
        indexed_triangle_set its;
        stl_to_indexed(stl, its);
        benchmark::DoNotOptimize(its.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_StlReadRepairIndex)->Unit(benchmark::kMillisecond);

// The same plus the triangle mesh's statistics (neighbours, parts, volume).
void BM_TriangleMeshReadStl(benchmark::State &state)
{
    const std::string &path = million_facet_stl();
    tbb::global_control one_thread(tbb::global_control::max_allowed_parallelism, 1);
    for (auto _ : state) {
        TriangleMesh mesh;
        mesh.read_stl_file(path);
        benchmark::DoNotOptimize(mesh.its.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_TriangleMeshReadStl)->Unit(benchmark::kMillisecond);

// slice_mesh_ex of the million-facet torus at 1,000 heights through its whole
// height, on the given number of threads (0 = all cores).
void BM_SliceMeshEx(benchmark::State &state)
{
    static const indexed_triangle_set its = torus(1000, 500);
    std::vector<float> heights;
    for (int i = 0; i < 1000; ++i)
        heights.push_back(-15.f + 30.f * (float(i) + 0.5f) / 1000.f);
    const size_t threads = state.range(0) > 0 ? size_t(state.range(0)) : std::thread::hardware_concurrency();
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    for (auto _ : state) {
        std::vector<ExPolygons> layers = slice_mesh_ex(its, heights, MeshSliceSettingsEx{});
        benchmark::DoNotOptimize(layers.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SliceMeshEx)->Arg(1)->Arg(16)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
