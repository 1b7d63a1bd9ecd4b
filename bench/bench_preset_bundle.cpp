// Composing the full configuration with 16 filament slots, and the
// compatibility update over 3,000 filaments with conditions and 16 slots.
#include "config/ConfigOptionSingle.hpp"
#include "preset/PresetBundle.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace Zintra;

constexpr int slots     = 16;
constexpr int filaments = 3000;

std::unique_ptr<PresetBundle> make_bundle(int filament_count, bool with_conditions)
{
    auto bundle = std::make_unique<PresetBundle>();
    bundle->printers.get_edited_preset().config.set_key_value("single_extruder_multi_material",
                                                              std::make_unique<ConfigOptionBool>(false));
    for (int i = 0; i < filament_count; ++i) {
        Preset &preset = bundle->filaments.load_preset("", "Filament " + std::to_string(i),
                                                       bundle->filaments.preset(0).config, false);
        if (with_conditions)
            preset.config.set_key_value("compatible_printers_condition",
                                        std::make_unique<ConfigOptionString>(
                                            "nozzle_diameter[0]==0.4 and num_extruders >= " + std::to_string(i % 3)));
    }
    for (int i = 0; i < slots; ++i)
        bundle->filament_presets.push_back("Filament " + std::to_string(i * 7 % filament_count));
    bundle->update_multi_material_filament_presets();
    return bundle;
}

void BM_FullConfig16Slots(benchmark::State &state)
{
    const std::unique_ptr<PresetBundle> bundle = make_bundle(64, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(bundle->full_config());
}
BENCHMARK(BM_FullConfig16Slots)->Unit(benchmark::kMillisecond);

void BM_UpdateCompatible3000Filaments16Slots(benchmark::State &state)
{
    const std::unique_ptr<PresetBundle> bundle = make_bundle(filaments, true);
    for (auto _ : state)
        bundle->update_compatible(ReselectPolicy::only_if_was_compatible, ReselectPolicy::only_if_was_compatible);
}
BENCHMARK(BM_UpdateCompatible3000Filaments16Slots)->Unit(benchmark::kMillisecond);

} // namespace
