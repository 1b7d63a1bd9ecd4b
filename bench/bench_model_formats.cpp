// OBJ and upstream 3MF files of one 1,000,000-triangle mesh, on one thread:
// loading the OBJ, storing the model as an upstream 3MF and reading it back,
// with the growth of the peak resident memory each step causes.
#include "config/ConfigSubstitution.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "format/OBJ.hpp"
#include "format/UpstreamPackageReader.hpp"
#include "format/UpstreamPackageWriter.hpp"
#include "mesh/TriangleMesh.hpp"
#include "model/Model.hpp"

#include "BenchTorus.hpp"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <malloc.h>

#include <fstream>
#include <string>

using namespace Zintra;

namespace {

namespace fs = boost::filesystem;

struct Files
{
    fs::path folder = fs::temp_directory_path() / fs::unique_path("zintra-bench-%%%%-%%%%");
    std::string obj, package;
    std::size_t mesh_bytes = 0;

    Files()
    {
        fs::create_directories(folder);
        obj     = (folder / "torus.obj").string();
        package = (folder / "torus.3mf").string();
        const TriangleMesh mesh(bench::torus(1000, 500));
        mesh_bytes = mesh.its.vertices.size() * sizeof(Vec3f) + mesh.its.indices.size() * sizeof(Vec3i);
        save_obj(obj.c_str(), mesh);
    }
    ~Files()
    {
        boost::system::error_code ec;
        fs::remove_all(folder, ec);
    }
};

const Files &files()
{
    static const Files instance;
    return instance;
}

// Returns freed heap pages to the system and resets the kernel's record of
// the peak resident memory, so that the next peak counts only new growth.
void reset_peak_rss()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

long peak_rss_kib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

long current_rss_kib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void report_peak_growth(benchmark::State &state, long before_kib, long peak_kib)
{
    state.counters["peak_growth_MiB"] = double(peak_kib - before_kib) / 1024.;
    state.counters["mesh_MiB"]        = double(files().mesh_bytes) / (1024. * 1024.);
}

void BM_load_obj(benchmark::State &state)
{
    const Files &f = files();
    for (auto _ : state) {
        TriangleMesh  mesh;
        ObjImportInfo info;
        std::string   message;
        if (!load_obj(f.obj.c_str(), &mesh, info, message))
            state.SkipWithError(message.c_str());
        benchmark::DoNotOptimize(mesh.its.indices.data());
    }
}

Model torus_model()
{
    Model model;
    model.add_object("torus", "", TriangleMesh(bench::torus(1000, 500)))->add_instance();
    return model;
}

void BM_store_upstream_3mf(benchmark::State &state)
{
    const Files &f     = files();
    const Model  model = torus_model();
    long         peak  = 0, before = 0;
    for (auto _ : state) {
        reset_peak_rss();
        before = current_rss_kib();
        if (!store_upstream_3mf(f.package.c_str(), &model, nullptr, false, nullptr, false))
            state.SkipWithError("store failed");
        peak = peak_rss_kib();
    }
    report_peak_growth(state, before, peak);
}

void BM_load_upstream_3mf(benchmark::State &state)
{
    const Files &f = files();
    {
        const Model model = torus_model();
        store_upstream_3mf(f.package.c_str(), &model, nullptr, false, nullptr, false);
    }
    long peak = 0, before = 0;
    for (auto _ : state) {
        DynamicPrintConfig        config;
        ConfigSubstitutionContext substitutions(SubstitutionRule::Silent);
        reset_peak_rss();
        before = current_rss_kib();
        {
            Model model;
            if (!load_upstream_3mf(f.package.c_str(), config, substitutions, &model, false))
                state.SkipWithError("load failed");
            peak = peak_rss_kib();
        }
    }
    report_peak_growth(state, before, peak);
}

} // namespace

BENCHMARK(BM_load_obj)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(BM_store_upstream_3mf)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
BENCHMARK(BM_load_upstream_3mf)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);
