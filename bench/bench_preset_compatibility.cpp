// Re-judging 3,000 filament presets against one printer: each with a
// condition of the macro language, and with name lists only.
#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "config/PrintConfig.hpp"
#include "preset/PresetCompatibility.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace Zintra;

constexpr int filaments = 3000;

std::unique_ptr<PresetCollection> make_filaments(bool with_conditions)
{
    auto collection = std::make_unique<PresetCollection>(Preset::Type::Filament, Preset::filament_options(),
                                                         FullPrintConfig::defaults(), "Default Filament");
    for (int i = 0; i < filaments; ++i) {
        Preset &preset = collection->load_preset("", "Filament " + std::to_string(i), collection->preset(0).config, false);
        if (with_conditions)
            preset.config.set_key_value("compatible_printers_condition",
                                        std::make_unique<ConfigOptionString>(
                                            "printer_notes=~/.*PRINTER_VENDOR_ZINTRA.*/ and nozzle_diameter[0]==0.4 and num_extruders >= " +
                                            std::to_string(i % 3)));
        else
            preset.config.set_key_value("compatible_printers", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{
                                                                   "Printer " + std::to_string(i % 50), "Office", "Lab"}));
    }
    return collection;
}

Preset make_printer()
{
    Preset printer(Preset::Type::Printer, "Office");
    printer.is_system = true;
    printer.config.copy_listed_options(FullPrintConfig::defaults(), Preset::printer_options(), true);
    printer.config.set_key_value("printer_notes", std::make_unique<ConfigOptionString>("PRINTER_VENDOR_ZINTRA\nPRINTER_MODEL_X1"));
    return printer;
}

void run(benchmark::State &state, bool with_conditions)
{
    const auto   collection = make_filaments(with_conditions);
    const Preset printer    = make_printer();
    for (auto _ : state)
        benchmark::DoNotOptimize(collection->update_compatibility({printer, nullptr}, nullptr, UnselectIfIncompatible::never));
    size_t compatible = 0;
    for (const Preset &preset : *collection)
        compatible += preset.is_compatible;
    state.counters["compatible"] = double(compatible);
}

void BM_UpdateCompatibilityConditions(benchmark::State &state) { run(state, true); }
void BM_UpdateCompatibilityLists(benchmark::State &state) { run(state, false); }

BENCHMARK(BM_UpdateCompatibilityConditions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateCompatibilityLists)->Unit(benchmark::kMillisecond);

} // namespace
