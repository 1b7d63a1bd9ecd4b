// The layers of an export flow through serial, ordered stages that work on
// different layers at once: generation, the post-processors and the output.
// Each stage sees every layer once and in order, so its processor needs no lock.
#include "gcode/GCode.hpp"

#include "gcode/GCodeOutputStream.hpp"
#include "gcode/ToolOrdering.hpp"
#include "gcode/WipeTowerIntegration.hpp"
#include "platform/Translation.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"

#include <boost/format.hpp>
#include <oneapi/tbb/parallel_pipeline.h>

namespace Zintra {

namespace {

constexpr size_t layers_in_flight = 12;
constexpr auto   serial_in_order  = oneapi::tbb::filter_mode::serial_in_order;

void report_layer(const Print &print, size_t number)
{
    print.set_status(80, (boost::format(translate("Generating G-code: layer %1%")) % number).str());
}

} // namespace

size_t GCode::pipeline_layers_in_flight() { return layers_in_flight; }

bool GCode::has_pressure_equalizer() const { return m_config.max_volumetric_extrusion_rate_slope.value > 0.; }

bool GCode::fan_mover_active() const
{
    return m_config.fan_speedup_time.value != 0. || m_config.fan_kickstart.value > 0.;
}

LayerResult GCode::spiral_vase_stage(LayerResult layer, bool /*last_layer*/) { return layer; }

LayerResult GCode::pressure_equalizer_stage(LayerResult layer) { return layer; }

std::string GCode::cooling_stage(LayerResult layer) { return std::move(layer.gcode); }

std::string GCode::fan_mover_stage(std::string text) { return text; }

std::string GCode::pressure_advance_stage(std::string text) { return text; }

void GCode::run_stages(const std::function<void(LayerResult &)> &generate, size_t layer_count, bool whole_plate,
                       GCodeOutputStream &output)
{
    const bool spiral   = spiral_vase_active;
    const bool equalize = has_pressure_equalizer();
    const bool fan      = fan_mover_active();
    size_t     index    = 0;
    size_t     spiral_position = 0;
    // The equalizer holds one layer back: one filler releases the last.
    const size_t stop_at = layer_count + (equalize ? 1 : 0);

    auto generator = oneapi::tbb::make_filter<void, LayerResult>(serial_in_order, [&](oneapi::tbb::flow_control &fc) {
        LayerResult result;
        if (index < layer_count) {
            generate(result);
            ++index;
            return result;
        }
        if (index == stop_at) {
            fc.stop();
            return result;
        }
        ++index;
        return LayerResult::filler();
    });
    auto spiral_filter = oneapi::tbb::make_filter<LayerResult, LayerResult>(serial_in_order, [&](LayerResult layer) {
        if (layer.is_filler)
            return layer;
        // Layers arrive in order: the last one is found by its position.
        const bool last = ++spiral_position == layer_count;
        return spiral_vase_stage(std::move(layer), last);
    });
    auto equalizer = oneapi::tbb::make_filter<LayerResult, LayerResult>(
        serial_in_order, [&](LayerResult layer) { return pressure_equalizer_stage(std::move(layer)); });
    auto cooling = oneapi::tbb::make_filter<LayerResult, std::string>(serial_in_order, [&](LayerResult layer) {
        return layer.is_filler ? std::move(layer.gcode) : cooling_stage(std::move(layer));
    });
    auto fan_mover = oneapi::tbb::make_filter<std::string, std::string>(
        serial_in_order, [&](std::string text) { return fan ? fan_mover_stage(std::move(text)) : text; });
    auto pressure_advance = oneapi::tbb::make_filter<std::string, std::string>(
        serial_in_order, [&](std::string text) { return pressure_advance_stage(std::move(text)); });
    auto write = oneapi::tbb::make_filter<std::string, void>(serial_in_order,
                                                             [&](std::string text) { output.write(text); });

    auto front = generator;
    if (spiral)
        front = front & spiral_filter;
    if (equalize)
        front = front & equalizer;
    auto back = cooling & fan_mover;
    if (whole_plate && !spiral)
        back = back & pressure_advance;
    oneapi::tbb::parallel_pipeline(layers_in_flight, front & back & write);
}

void GCode::run_layer_pipeline(const Print &print, ToolOrdering &tool_ordering,
                               const std::vector<const PrintInstance *> &ordering,
                               const std::vector<PrintHeight> &layers, GCodeOutputStream &output)
{
    size_t next = 0;
    const auto generate = [&](LayerResult &result) {
        const PrintHeight &height = layers[next++];
        LayerTools        &tools  = tool_ordering.layer_tools_at(height.print_z);
        report_layer(print, next);
        if (m_wipe_tower != nullptr && tools.tower_printed) {
            ++m_wipe_tower->layer_index;
            m_wipe_tower->tool_change_index = 0;
        }
        check_failed_templates();
        print.throw_if_canceled();
        result = generate_layer_gcode(print, height.pairs, tools, next == layers.size(), &ordering);
    };
    run_stages(generate, layers.size(), true, output);
}

void GCode::run_object_layer_pipeline(const Print &print, ToolOrdering &tool_ordering,
                                      const std::vector<ObjectLayerPair> &layers, size_t instance_index,
                                      GCodeOutputStream &output, bool /*prime_extruder*/)
{
    size_t next = 0;
    const auto generate = [&](LayerResult &result) {
        const ObjectLayerPair &pair = layers[next++];
        report_layer(print, next);
        check_failed_templates();
        print.throw_if_canceled();
        LayerTools &tools = tool_ordering.layer_tools_at(pair.print_z());
        result = generate_layer_gcode(print, { pair }, tools, next == layers.size(), nullptr, instance_index);
    };
    run_stages(generate, layers.size(), false, output);
}

} // namespace Zintra
