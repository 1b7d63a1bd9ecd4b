// The macro language: a layer-change template of 30 lines (conditionals,
// arithmetic, list reads) over a full print configuration, on one and on
// several threads (one persistent state each), and a typical preset
// compatibility condition.
#include "config/ConfigOptionLists.hpp"
#include "config/PlaceholderParser.hpp"
#include "config/PrintOptionDefs.hpp"

#include <benchmark/benchmark.h>

using namespace Zintra;

namespace {

// Every print option at its default, as the print hands it to the expander.
DynamicConfig full_default_config()
{
    DynamicConfig config;
    for (const auto &[key, definition] : print_option_defs().options)
        if (auto option = definition.create_default_option())
            config.set_key_value(key, std::move(option));
    config.set_key_value("printer_notes",
                         std::make_unique<ConfigOptionString>("PRINTER_VENDOR_TOLVAR\nPRINTER_MODEL_T1\nSTOCK_HOTEND"));
    return config;
}

const std::string layer_change_template =
    ";LAYER_CHANGE\n"
    ";Z:{layer_z}\n"
    ";HEIGHT:{layer_z - previous_layer_z}\n"
    "{local first = layer_num == 1}\n"
    "{local progress = int(100 * layer_num / total_layer_count)}\n"
    "M73 P{progress} R{max(0, total_layer_count - layer_num)}\n"
    "{if first}M104 S{nozzle_temperature[current_extruder]} ; first layer\n"
    "{elsif layer_num == 2}M104 S{nozzle_temperature[current_extruder] - 5}\n"
    "{else}; keep temperature\n"
    "{endif}"
    "{local fan = fan_max_speed[current_extruder]}\n"
    "{if layer_num < 4}M106 S{int(fan * 2.55 * (layer_num - 1) / 3)}\n"
    "{else}M106 S{int(fan * 2.55)}\n"
    "{endif}"
    "G1 Z{layer_z + z_hop[current_extruder]} F{travel_speed * 60}\n"
    "G1 E-{retraction_length[current_extruder]} F2400\n"
    "{local area = 3.14159 * (filament_diameter[current_extruder] / 2) * (filament_diameter[current_extruder] / 2)}\n"
    "; filament area {digits(area, 6, 3)} mm2\n"
    "; max speed {filament_max_volumetric_speed[current_extruder] / area} mm/s\n"
    "{if filament_type[current_extruder] == \"PLA\" or filament_type[current_extruder] == \"PETG\"}"
    "; common filament {filament_type[current_extruder]}\n"
    "{endif}"
    "{if layer_z > printable_height - 1}; close to the top\n{endif}"
    "{local slow = slow_down_layer_time[current_extruder]}\n"
    "; slow down below {slow} s\n"
    "{if layer_num % 10 == 0}G4 P{zdigits(layer_num / 10, 3)}\n{endif}"
    "{local nozzle = nozzle_diameter[current_extruder]}\n"
    "; layer ratio {layer_height / nozzle}\n"
    "{if layer_height > nozzle * 0.75}; thick layers\n{else}; fine layers\n{endif}"
    "G1 E{retraction_length[current_extruder]} F2400\n"
    "; extruder {current_extruder + 1} of {size(nozzle_diameter)}\n";

const std::string compatibility_condition =
    "printer_notes=~/.*PRINTER_VENDOR_TOLVAR.*/ and printer_notes=~/.*PRINTER_MODEL_T1.*/ and "
    "nozzle_diameter[0]==0.4 and layer_height <= 0.28";

void set_layer(PlaceholderParser &parser, int layer)
{
    DynamicConfig &config = parser.config();
    config.set_key_value("layer_num", std::make_unique<ConfigOptionInt>(layer));
    config.set_key_value("layer_z", std::make_unique<ConfigOptionFloat>(0.2 * layer));
    config.set_key_value("previous_layer_z", std::make_unique<ConfigOptionFloat>(0.2 * (layer - 1)));
    config.set_key_value("total_layer_count", std::make_unique<ConfigOptionInt>(500));
    config.set_key_value("current_extruder", std::make_unique<ConfigOptionInt>(0));
}

const DynamicConfig &shared_config()
{
    static const DynamicConfig config = full_default_config();
    return config;
}

} // namespace

// 10,000 expansions per thread; every thread has its own expander copy and state.
static void BM_LayerChangeTemplate(benchmark::State &state)
{
    PlaceholderParser parser(&shared_config());
    set_layer(parser, 7);
    PlaceholderParser::PersistentState persistent;
    persistent.global_config = std::make_unique<DynamicConfig>();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string gcode = parser.process(layer_change_template, 0, nullptr, nullptr, &persistent);
        bytes += gcode.size();
        benchmark::DoNotOptimize(gcode.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_LayerChangeTemplate)->Iterations(10000)->Threads(1)->Threads(16)->UseRealTime()->Unit(benchmark::kMillisecond);

static void BM_CompatibilityCondition(benchmark::State &state)
{
    const DynamicConfig &config = shared_config();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlaceholderParser::evaluate_condition(compatibility_condition, config));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompatibilityCondition)->Iterations(3000)->Unit(benchmark::kMillisecond);
