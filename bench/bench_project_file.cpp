// Saving and loading project packages: one object of 1,000,000 triangles in
// the main model part, 16 objects of 250,000 triangles in per-object parts on
// 1 and on N threads, and 4 plates of large G-code with the memory it takes.
#include "format/project/ProjectExporter.hpp"
#include "format/project/ProjectImporter.hpp"
#include "config/ConfigSubstitution.hpp"
#include "model/Model.hpp"
#include "platform/DataPaths.hpp"

#include "BenchTorus.hpp"

#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <boost/filesystem.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/resource.h>

using namespace Zintra;

namespace {

using bench::torus;

namespace fs = boost::filesystem;

// A folder of its own, which also serves as the program's temporary folder;
// removed when the program ends.
const fs::path &work_folder()
{
    struct Folder
    {
        fs::path path = fs::temp_directory_path() / fs::unique_path("zintra-bench-%%%%-%%%%");
        Folder()
        {
            fs::create_directories(path);
            set_temporary_path(path.string());
        }
        ~Folder()
        {
            boost::system::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

Model &model_of(int objects, int rings)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Model>> models;
    auto &model = models[{objects, rings}];
    if (!model) {
        model = std::make_unique<Model>();
        const TriangleMesh mesh(torus(rings, 500));
        for (int i = 0; i < objects; ++i) {
            ModelObject *object = model->add_object();
            object->name = "Torus " + std::to_string(i);
            object->add_volume(mesh);
            object->add_instance();
        }
    }
    return *model;
}

bool save(Model &model, const std::string &path, std::uint32_t strategy, PlateDataPtrs plates = {})
{
    StoreParams params;
    params.path            = path.c_str();
    params.model           = &model;
    params.strategy        = strategy;
    params.plate_data_list = std::move(plates);
    return store_uvs_3mf(params);
}

bool load_into(Model &model, const std::string &path)
{
    DynamicPrintConfig        config;
    ConfigSubstitutionContext substitutions(SubstitutionRule::Report);
    PlateDataPtrs             plates;
    ProjectPresets            presets;
    bool                      from_family = false;
    Semver                    version;
    return load_uvs_3mf(path.c_str(), &config, &substitutions, &model, &plates, &presets, &from_family, &version, {},
                        LoadStrategy::LoadModel);
}

bool load(const std::string &path)
{
    Model model;
    return load_into(model, path);
}

constexpr std::uint32_t split = SaveStrategy::Zip64 | SaveStrategy::ProductionExtension | SaveStrategy::SplitModel;

void BM_SaveOneMillionTriangles(benchmark::State &state)
{
    Model &model = model_of(1, 1000);
    const std::string path = (work_folder() / "million.3mf").string();
    for (auto _ : state)
        if (!save(model, path, SaveStrategy::Zip64))
            state.SkipWithError("save failed");
}

void BM_LoadOneMillionTriangles(benchmark::State &state)
{
    const std::string path = (work_folder() / "million_load.3mf").string();
    save(model_of(1, 1000), path, SaveStrategy::Zip64);
    for (auto _ : state)
        if (!load(path))
            state.SkipWithError("load failed");
}

void BM_SaveSplit16x250k(benchmark::State &state)
{
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, std::size_t(state.range(0)));
    Model &model = model_of(16, 250);
    const std::string path = (work_folder() / "split.3mf").string();
    for (auto _ : state)
        if (!save(model, path, split))
            state.SkipWithError("save failed");
}

void BM_LoadSplit16x250k(benchmark::State &state)
{
    const std::string path = (work_folder() / "split_load.3mf").string();
    save(model_of(16, 250), path, split);
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, std::size_t(state.range(0)));
    for (auto _ : state)
        if (!load(path))
            state.SkipWithError("load failed");
}

long peak_rss_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// G-code of the given size in MiB, written once: moves with pseudo-random
// coordinates, as a slicer writes them, so that compression meets real work.
std::string gcode_file(int plate, std::size_t mib)
{
    const fs::path path = work_folder() / ("plate_" + std::to_string(plate) + "_" + std::to_string(mib) + ".gcode");
    if (!fs::exists(path)) {
        std::ofstream out(path.string(), std::ios::binary);
        std::uint32_t state = 12345u + std::uint32_t(plate);
        const auto next = [&state](std::uint32_t range) {
            state = state * 1664525u + 1013904223u;
            return (state >> 8) % range;
        };
        char line[96];
        std::size_t written = 0;
        while (written < (mib << 20)) {
            const int n = std::snprintf(line, sizeof(line), "G1 X%u.%03u Y%u.%03u E%u.%05u\n", next(250), next(1000), next(210),
                                        next(1000), next(2), next(100000));
            out.write(line, n);
            written += std::size_t(n);
        }
    }
    return path.string();
}

void BM_SaveFourPlatesOfGcode(benchmark::State &state)
{
    const std::size_t mib = std::size_t(state.range(1));
    std::vector<std::string> files;
    for (int plate = 0; plate < 4; ++plate)
        files.push_back(gcode_file(plate, mib));
    Model model;
    ModelObject *object = model.add_object();
    object->add_volume(TriangleMesh(torus(10, 10)));
    object->add_instance();
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, std::size_t(state.range(0)));
    const long before = peak_rss_kib();
    for (auto _ : state) {
        PlateData plates[4];
        for (int plate = 0; plate < 4; ++plate) {
            plates[plate].plate_index  = plate;
            plates[plate].gcode_file   = files[std::size_t(plate)];
            plates[plate].sliced_valid = true;
        }
        if (!save(model, (work_folder() / "gcode.3mf").string(), SaveStrategy::Zip64 | SaveStrategy::SaveGcode,
                  {&plates[0], &plates[1], &plates[2], &plates[3]}))
            state.SkipWithError("save failed");
    }
    state.counters["peak_rss_growth_MiB"] = double(peak_rss_kib() - before) / 1024.;
}

// Peak memory of a fresh process that loads the file, in MiB.
double peak_mib_of_load(const std::string &path)
{
    int channel[2];
    if (pipe(channel) != 0)
        return 0.;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Model model;
        load_into(model, path);
        const double mib = double(peak_rss_kib()) / 1024.;
        ssize_t      written = write(channel[1], &mib, sizeof(mib));
        _exit(written == sizeof(mib) ? 0 : 1);
    }
    close(channel[1]);
    double mib = 0.;
    if (read(channel[0], &mib, sizeof(mib)) != sizeof(mib))
        mib = 0.;
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return mib;
}

// 200 objects whose volumes share one 100,000-triangle mesh, saved with shared
// meshes: the load must give one mesh and one hull, in about one object's memory.
void BM_LoadTwoHundredSharingOneMesh(benchmark::State &state)
{
    const std::string shared_path = (work_folder() / "shared.3mf").string();
    const std::string single_path = (work_folder() / "single.3mf").string();
    {
        Model        model;
        const auto   mesh = std::make_shared<const TriangleMesh>(torus(100, 500));
        for (int i = 0; i < 200; ++i) {
            ModelObject *object = model.add_object();
            object->name        = "Shared " + std::to_string(i);
            object->add_volume(TriangleMesh(*mesh))->set_mesh(mesh);
            object->add_instance();
        }
        save(model, shared_path, split | SaveStrategy::DedupMeshes);
        save(model_of(1, 100), single_path, split | SaveStrategy::DedupMeshes);
    }
    std::size_t meshes = 0, hulls = 0;
    for (auto _ : state) {
        Model model;
        if (!load_into(model, shared_path))
            state.SkipWithError("load failed");
        state.PauseTiming();
        std::set<const void *> mesh_set, hull_set;
        for (const ModelObject *object : model.objects)
            for (const ModelVolume *volume : object->volumes) {
                mesh_set.insert(volume->mesh_ptr().get());
                hull_set.insert(volume->get_convex_hull().get());
            }
        meshes = mesh_set.size();
        hulls  = hull_set.size();
        state.ResumeTiming();
    }
    const double single_mib = peak_mib_of_load(single_path), shared_mib = peak_mib_of_load(shared_path);
    state.counters["meshes"]            = double(meshes);
    state.counters["hulls"]             = double(hulls);
    state.counters["memory_vs_one_obj"] = single_mib > 0. ? shared_mib / single_mib : 0.;
    state.counters["one_obj_MiB"]       = single_mib;
}

// The consortium's gear cube: load, save with split shared parts, load again.
void BM_CubeGearsRoundTrip(benchmark::State &state)
{
    const std::string source = std::string(ZINTRA_BENCH_TESTDATA_DIR) + "/3mf-samples/examples/core/cube_gears.3mf";
    if (!fs::exists(source)) {
        state.SkipWithError("sample missing");
        return;
    }
    const std::string path = (work_folder() / "cube_gears_round_trip.3mf").string();
    for (auto _ : state) {
        DynamicPrintConfig        config;
        ConfigSubstitutionContext substitutions(SubstitutionRule::Report);
        Model model = Model::read_from_file(source, &config, &substitutions, LoadStrategy::LoadModel | LoadStrategy::AddDefaultInstances);
        if (!save(model, path, 7220) || !load(path))
            state.SkipWithError("round trip failed");
    }
}

} // namespace

BENCHMARK(BM_LoadTwoHundredSharingOneMesh)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CubeGearsRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOneMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadOneMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveSplit16x250k)->Arg(1)->Arg(6)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_LoadSplit16x250k)->Arg(1)->Arg(6)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_SaveFourPlatesOfGcode)->Args({1, 250})->Args({4, 250})->Args({1, 40})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
