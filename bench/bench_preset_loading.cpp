// Loading a user preset folder: 1,000 root presets in "base" and one child
// of each in the folder itself.
#include "config/PrintConfig.hpp"
#include "preset/PresetCollection.hpp"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <fstream>

namespace {

namespace fs = boost::filesystem;
using namespace Zintra;

constexpr int roots = 1000;

fs::path make_user_folder()
{
    const fs::path folder = fs::temp_directory_path() / fs::unique_path("zintra-bench-presets-%%%%-%%%%");
    fs::create_directories(folder / "process" / "base");
    for (int i = 0; i < roots; ++i) {
        const std::string root = "Root " + std::to_string(i);
        std::ofstream(folder / "process" / "base" / (root + ".json"))
            << "{\"version\": \"1.0.0.0\", \"name\": \"" << root << "\", \"inherits\": \"\", \"wall_loops\": \"" << i % 7
            << "\", \"layer_height\": \"0.2\", \"sparse_infill_density\": \"15%\"}";
        std::ofstream(folder / "process" / "base" / (root + ".info"))
            << "sync_info = \nuser_id = 1\nsetting_id = S" << i << "\nbase_id = \nupdated_time = 1700000000\n";
        const std::string child = "Child " + std::to_string(i);
        std::ofstream(folder / "process" / (child + ".json"))
            << "{\"version\": \"1.0.0.0\", \"name\": \"" << child << "\", \"inherits\": \"" << root
            << "\", \"layer_height\": \"0.28\"}";
        std::ofstream(folder / "process" / (child + ".info"))
            << "sync_info = \nuser_id = 1\nsetting_id = C" << i << "\nbase_id = S" << i << "\nupdated_time = 1700000000\n";
    }
    return folder;
}

void BM_LoadUserPresetFolder(benchmark::State &state)
{
    const fs::path folder = make_user_folder();
    for (auto _ : state) {
        PresetCollection collection(Preset::Type::Print, Preset::print_options(), FullPrintConfig::defaults(), "Default Setting");
        for (const char *key : {"print_settings_id", "compatible_printers_condition", "inherits"})
            collection.preset(0).config.option(key, true);
        std::vector<PresetSubstitutions> substitutions;
        collection.load_presets(folder.string(), "process", substitutions, SubstitutionRule::Report);
        if (collection.size() != 2 * roots + 1)
            state.SkipWithError("not every preset loaded");
        benchmark::DoNotOptimize(collection.size());
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_LoadUserPresetFolder)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
