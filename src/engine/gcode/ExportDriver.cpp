// The whole G-code file of a sliced plate, top to bottom: header, the start
// sequence, every layer through the layer pipeline, the end sequence and the
// statistics with the configuration block.
#include "gcode/GCode.hpp"

#include "gcode/CustomGCodeScan.hpp"
#include "gcode/GCodeCommentTags.hpp"
#include "gcode/GCodeOutputStream.hpp"
#include "gcode/GCodeProcessor.hpp"
#include "gcode/ToolOrdering.hpp"
#include "gcode/WipeTowerIntegration.hpp"
#include "model/Model.hpp"
#include "platform/Exception.hpp"
#include "platform/Translation.hpp"
#include "print/Layer.hpp"
#include "print/Print.hpp"
#include "print/PrintExceptions.hpp"
#include "print/PrintObject.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <set>

namespace Zintra {

namespace {

constexpr double same_height = 1e-4;

// Distinct heights of the layers, neighbours closer than same_height counted once.
unsigned int distinct_heights(std::vector<double> zs)
{
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
    unsigned int count = unsigned(zs.size());
    for (size_t i = 1; i < zs.size(); ++i)
        if (zs[i] - zs[i - 1] < same_height)
            --count;
    return count;
}

void append_heights(const PrintObject &object, std::vector<double> &zs)
{
    for (const Layer *layer : object.layers())
        zs.push_back(layer->print_z);
    for (const SupportLayer *layer : object.support_layers())
        zs.push_back(layer->print_z);
}

std::string placeholder_line(GCodeTag tag) { return ";" + comment_tag(tag) + "\n"; }

std::string local_time_text()
{
    const std::time_t now = std::time(nullptr);
    std::tm           local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof(text), "%Y-%m-%d at %T", &local);
    return text;
}

void set_var(PlaceholderParser &parser, const std::string &key, std::unique_ptr<ConfigOption> value)
{
    parser.config().set_key_value(key, std::move(value));
}

} // namespace

unsigned int GCode::count_layer_changes(const Print &print)
{
    if (print.config().print_sequence.value == psByObject) {
        unsigned int total = 0;
        for (const PrintObject *object : print.objects()) {
            std::vector<double> zs;
            append_heights(*object, zs);
            total += distinct_heights(std::move(zs)) * unsigned(object->instances().size());
        }
        return total;
    }
    std::vector<double> zs;
    for (const PrintObject *object : print.objects())
        append_heights(*object, zs);
    return distinct_heights(std::move(zs));
}

std::string GCode::config_lines(const Print &print)
{
    static const std::set<std::string> skipped{ "compatible_printers", "compatible_prints", "print_host",
                                                "print_host_webui",    "printhost_apikey",  "printhost_cafile",
                                                "printhost_user",      "printhost_password", "printhost_port" };
    const DynamicPrintConfig &config = print.full_print_config();
    t_config_option_keys      keys   = config.option_keys();
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (const std::string &key : keys) {
        const ConfigOption *option = config.find_option(key);
        if (skipped.count(key) || option == nullptr || option->is_nil())
            continue;
        if (key == "wipe_tower_x" || key == "wipe_tower_y") {
            if (const auto *values = dynamic_cast<const ConfigOptionFloats *>(option); values != nullptr && !values->values.empty()) {
                char value[64];
                std::snprintf(value, sizeof(value), "%.3f", values->get_at(size_t(std::max(0, print.plate_index))));
                text += "; " + key + " = " + value + "\n";
            }
        }
        const ConfigOption *shown = key == "extruder_colour" && config.find_option("filament_colour") != nullptr
                                        ? config.find_option("filament_colour")
                                        : option;
        text += "; " + key + " = " + shown->serialize() + "\n";
    }
    return text;
}

void GCode::emit_first_layer_temperatures(GCodeOutputStream &file, const std::string &templ, unsigned int extruder_id,
                                          bool bed_wait, bool wait)
{
    int bed = 0;
    const int bed_temperature_value = bed_temperature(extruder_id, true, m_config.curr_bed_type.value);
    // A plate type without temperatures gets no bed command.
    if (!bed_temp_key(m_config.curr_bed_type.value).empty()) {
        const std::string bed_command = m_writer.set_bed_temperature(bed_temperature_value, bed_wait);
        if (!custom_gcode_temperature(templ, 140, 190, false, bed))
            file.write(bed_command);
    }

    int nozzle = 0;
    if (custom_gcode_temperature(templ, 104, 109, m_config.gcode_flavor.value == gcfRepRapFirmware, nozzle)) {
        const int t = nozzle >= 0 && nozzle <= 999 ? nozzle : m_config.nozzle_temperature_initial_layer.get_at(extruder_id);
        m_writer.set_nozzle_temperature(t, wait, int(extruder_id));
        return;
    }
    if (m_config.single_extruder_multi_material.value) {
        const int t = m_config.nozzle_temperature_initial_layer.get_at(extruder_id);
        if (t > 0)
            file.write(m_writer.set_nozzle_temperature(t, wait, int(extruder_id)));
        return;
    }
    for (const Extruder &extruder : m_writer.extruders()) {
        const unsigned int id = extruder.id();
        int t = m_config.nozzle_temperature_initial_layer.get_at(id);
        if (m_config.ooze_prevention.value) {
            const int idle = m_config.idle_temperature.get_at(id);
            t = idle != 0 ? idle : t + m_config.standby_temperature_delta.value;
        }
        if (t > 0)
            file.write(m_writer.set_nozzle_temperature(t, wait, int(id)));
    }
}

void GCode::set_start_template_variables(const Print &print, const ToolOrdering &tool_ordering, unsigned int initial,
                                         unsigned int initial_non_support, bool has_wipe_tower)
{
    PlaceholderParser &parser = placeholder_parser();
    set_var(parser, "initial_tool", std::make_unique<ConfigOptionInt>(int(initial)));
    set_var(parser, "initial_extruder", std::make_unique<ConfigOptionInt>(int(initial)));
    set_var(parser, "initial_no_support_tool", std::make_unique<ConfigOptionInt>(int(initial_non_support)));
    set_var(parser, "initial_no_support_extruder", std::make_unique<ConfigOptionInt>(int(initial_non_support)));
    set_var(parser, "current_extruder", std::make_unique<ConfigOptionInt>(int(initial)));
    set_var(parser, "retraction_distance_when_cut",
            std::make_unique<ConfigOptionFloat>(m_config.retraction_distances_when_cut.get_at(initial)));
    set_var(parser, "long_retraction_when_cut",
            std::make_unique<ConfigOptionBool>(m_config.long_retractions_when_cut.get_at(initial)));
    set_var(parser, "temperature", std::make_unique<ConfigOptionInts>(print.config().nozzle_temperature.values));
    set_var(parser, "total_layer_count", std::make_unique<ConfigOptionInt>(int(layer_change_count)));
    set_var(parser, "current_object_idx", std::make_unique<ConfigOptionInt>(0));
    set_var(parser, "has_wipe_tower", std::make_unique<ConfigOptionBool>(has_wipe_tower));
    set_var(parser, "num_extruders", std::make_unique<ConfigOptionInt>(int(print.config().nozzle_diameter.values.size())));
    set_var(parser, "retract_length", std::make_unique<ConfigOptionFloats>(print.config().retraction_length.values));
    std::vector<unsigned char> used(std::max<size_t>(64, print.config().filament_diameter.values.size()), 0);
    for (unsigned int id : tool_ordering.used_extruders())
        if (id < used.size())
            used[id] = 1;
    set_var(parser, "is_extruder_used", std::make_unique<ConfigOptionBools>(used));
    const int bed_type = m_config.curr_bed_type.value;
    const auto bed_list = [&](bool first_layer) {
        const std::string key = first_layer ? bed_temp_key_first_layer(bed_type) : bed_temp_key(bed_type);
        const auto *option    = key.empty() ? nullptr : dynamic_cast<const ConfigOptionInts *>(m_config.find_option(key));
        // A plate type without temperatures gives empty lists.
        return std::make_unique<ConfigOptionInts>(option != nullptr ? option->values : std::vector<int>());
    };
    set_var(parser, "bed_temperature_initial_layer", bed_list(true));
    set_var(parser, "bed_temperature", bed_list(false));
    set_var(parser, "bed_temperature_initial_layer_single",
            std::make_unique<ConfigOptionInt>(bed_temperature(initial, true, bed_type)));
    set_var(parser, "first_layer_bed_temperature", bed_list(true));
    set_var(parser, "first_layer_temperature",
            std::make_unique<ConfigOptionInts>(print.config().nozzle_temperature_initial_layer.values));
}

void GCode::_do_export(Print &print, GCodeOutputStream &file, ThumbnailRenderer thumbnail_cb)
{
    (void)thumbnail_cb;
    m_calibration_overrides = DynamicConfig();
    m_last_layer_z = m_last_height_f = 0.f;
    m_max_layer_z                    = 0.;
    m_writer.is_uvl_printer          = print.is_uvl_printer;
    layer_change_count               = count_layer_changes(print);
    m_layer_count                    = layer_change_count;
    m_layer_index                    = -1;
    print.throw_if_canceled();
    cooling_markers_enabled = true;
    static_cast<PrintConfig &>(m_config) = print.config();
    m_writer.apply_print_settings(print.config());
    spiral_vase_active = m_config.spiral_mode.value;
    role_markers_enabled = has_pressure_equalizer();
    object_labels_enabled = m_config.exclude_object.value;
    label_object_ids.clear();
    if (print.is_uvl_printer) {
        object_labels_enabled = print.calib_params().mode == 0;
        if (object_labels_enabled)
            for (const PrintObject *object : print.objects())
                for (const PrintInstance &instance : object->instances())
                    if (instance.model_instance != nullptr)
                        label_object_ids.push_back(instance.model_instance->label_id());
        std::sort(label_object_ids.begin(), label_object_ids.end());
    }
    print.throw_if_canceled();

    file.write("; HEADER_BLOCK_START\n");
    file.write_format("; generated by %s on %s\n", "KivoSlicer 2.2.7", local_time_text().c_str());
    file.write(placeholder_line(GCodeTag::TotalLayerNumberPlaceholder));
    file.write("; filament_density: " + m_config.filament_density.serialize() + "\n");
    file.write("; filament_diameter: " + m_config.filament_diameter.serialize() + "\n");
    double max_z = -1.;
    for (const PrintObject *object : print.objects())
        if (!object->layers().empty())
            max_z = std::max(max_z, object->layers().back()->print_z);
    file.write_format("; max_z_height: %.2f\n", max_z);
    file.write("; HEADER_BLOCK_END\n\n");

    file.write("; EXECUTABLE_BLOCK_START\n");
    file.write(placeholder_line(GCodeTag::FirstLineM73Placeholder));
    placeholder_parser_integration().parser = print.placeholder_parser();
    PlaceholderParser::set_timestamp_variables(placeholder_parser().config());
    placeholder_parser_integration().context.rng.seed(
        uint32_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    placeholder_parser_integration().context.global_config = std::make_unique<DynamicConfig>();

    // Seam candidates of every object, before any wall loop is written.
    m_seam_placer.prepare(print, [&print] { print.throw_if_canceled(); });

    // Tool ordering, initial extruder and instance order.
    const bool   by_object = m_config.print_sequence.value == psByObject;
    ToolOrdering tool_ordering;
    std::vector<const PrintInstance *> instances;
    for (const PrintObject *object : print.objects())
        for (const PrintInstance &instance : object->instances())
            instances.push_back(&instance);
    unsigned int initial = ToolOrdering::none, final_extruder = ToolOrdering::none;
    if (by_object) {
        for (const PrintInstance *instance : instances) {
            tool_ordering = ToolOrdering(*instance->print_object, ToolOrdering::none);
            if (tool_ordering.first_used_extruder() != ToolOrdering::none)
                break;
        }
        if (tool_ordering.first_used_extruder() == ToolOrdering::none)
            throw SlicingError(translate("No object can be printed. Maybe too small"));
        initial        = tool_ordering.first_used_extruder();
        final_extruder = tool_ordering.last_used_extruder();
        set_extruders(print.extruders());
    } else {
        tool_ordering = ToolOrdering(print, ToolOrdering::none);
        tool_ordering.attach_height_events(print);
        if (tool_ordering.used_extruders().empty())
            throw SlicingError(translate("No object can be printed. Maybe too small"));
        initial        = tool_ordering.first_used_extruder();
        final_extruder = tool_ordering.last_used_extruder();
        set_extruders(tool_ordering.used_extruders());
    }
    const bool has_wipe_tower = print.has_wipe_tower() && tool_ordering.has_wipe_tower();
    if (initial == ToolOrdering::none)
        initial = final_extruder = 0;
    unsigned int initial_non_support = initial;
    const std::vector<unsigned int> &used = tool_ordering.used_extruders();
    const auto support_filament = [this](unsigned int id) { return bool(m_config.filament_is_support.get_at(id)); };
    if (used.size() > 1 && support_filament(initial) &&
        std::any_of(used.begin(), used.end(), [&](unsigned int id) { return !support_filament(id); }))
        // The last layer with object extrusions and a model filament decides.
        for (const LayerTools &tools : tool_ordering.layer_tools())
            if (tools.object_printed)
                for (unsigned int id : tools.extruder_order)
                    if (!support_filament(id)) {
                        initial_non_support = id;
                        break;
                    }
    print.throw_if_canceled();

    emit_machine_limits(file, print.config());
    placeholder_parser_integration().reset(m_writer);
    set_start_template_variables(print, tool_ordering, initial, initial_non_support, has_wipe_tower);

    // Start sequence.
    const std::string start = evaluate_custom_gcode("machine_start_gcode", m_config.machine_start_gcode.value, initial);
    if (m_config.gcode_flavor.value != gcfKlipper)
        emit_first_layer_temperatures(file, start, initial, true, false);
    file.write(";" + comment_tag(GCodeTag::Role) + "Custom\n");
    file.writeln(start);
    m_writer.position_known = false;
    set_previous_extruder(GCodeProcessor::last_tool_in_gcode(start));
    print.throw_if_canceled();
    file.write(preamble());
    ooze_prevention.enabled = m_config.ooze_prevention.value && !m_config.single_extruder_multi_material.value;
    if (m_writer.multiple_extruders) {
        const std::vector<Vec2d> points = cutter_path(print);
        if (points.size() == 3)
            std::copy(points.begin(), points.end(), toolchange_travel_points.begin());
    }
    file.write(set_extruder(initial, 0.));
    objects_with_brim.clear();
    supports_with_brim.clear();
    for (const auto &[id, brim] : print.brim_map)
        if (!brim.empty())
            objects_with_brim.insert(id);
    for (const auto &[id, brim] : print.support_brim_map)
        if (!brim.empty())
            supports_with_brim.insert(id);

    // Layers.
    if (print.calib_params().mode == 1)
        throw RuntimeError("The pressure advance line test cannot be exported yet.");
    if (by_object && !has_wipe_tower) {
        size_t finished = 0;
        for (const PrintInstance *instance : instances) {
            const PrintObject &object = *instance->print_object;
            ToolOrdering object_ordering(const_cast<PrintObject &>(object), final_extruder);
            if (object_ordering.first_used_extruder() == ToolOrdering::none)
                continue;
            initial        = object_ordering.first_used_extruder();
            final_extruder = object_ordering.last_used_extruder();
            print.throw_if_canceled();
            set_origin(unscaled(double(instance->shift.x)), unscaled(double(instance->shift.y)));
            if (finished > 0) {
                cooling_markers_enabled = false;
                m_travel_planner.route_outside_once = true;
                if (m_writer.extruder() != nullptr && m_writer.extruder()->id() == initial)
                    file.write(retract());
                else
                    file.write(set_extruder(initial, m_config.initial_layer_print_height.value, true));
                file.write(m_writer.travel_z(m_max_layer_z, "Move to the maximum height reached"));
                file.write(travel_to(Point(0, 0), ExtrusionRole::None, "move to origin position for next object"));
                cooling_markers_enabled = true;
                set_var(placeholder_parser(), "current_object_idx", std::make_unique<ConfigOptionInt>(int(finished)));
                const std::string between =
                    evaluate_custom_gcode("printing_by_object_gcode", m_config.printing_by_object_gcode.value, initial);
                emit_first_layer_temperatures(file, between, initial, false, false);
                file.writeln(between);
            }
            run_object_layer_pipeline(print, object_ordering, collect_layer_pairs(object, &print),
                                      instance->index_in_object, file, false);
            ++finished;
            second_layer_done = false;
        }
    } else {
        const std::vector<PrintHeight> layers = collect_print_heights(print);
        std::vector<const PrintInstance *> ordering = instances;
        run_layer_pipeline(print, tool_ordering, ordering, layers, file);
    }

    // End sequence.
    file.write(retract(false, true));
    std::string pending;
    m_writer.flush_object_labels(pending);
    file.write(pending);
    file.write(m_writer.set_fan_speed(0));
    file.write(";" + comment_tag(GCodeTag::Role) + "Custom\n");
    DynamicConfig extra;
    extra.set_key_value("layer_num", std::make_unique<ConfigOptionInt>(m_layer_index));
    extra.set_key_value("layer_z", std::make_unique<ConfigOptionFloat>(m_writer.position.z() - m_config.z_offset.value));
    extra.set_key_value("max_layer_z", std::make_unique<ConfigOptionFloat>(m_max_layer_z));
    const auto filament_end = [&](unsigned int id) {
        extra.set_key_value("filament_extruder_id", std::make_unique<ConfigOptionInt>(int(id)));
        file.writeln(evaluate_custom_gcode("filament_end_gcode", m_config.filament_end_gcode.get_at(id), id, &extra));
    };
    if (m_config.single_extruder_multi_material.value)
        filament_end(current_extruder_id());
    else
        for (size_t i = 0; i < m_config.filament_end_gcode.values.size(); ++i)
            filament_end(unsigned(i));
    file.writeln(evaluate_custom_gcode("machine_end_gcode", m_config.machine_end_gcode.value, current_extruder_id(), &extra));
    file.write(m_writer.report_progress(layer_change_count, layer_change_count, true));
    file.write(m_writer.postamble());
    file.write(placeholder_line(GCodeTag::LastLineM73Placeholder));
    file.write("; EXECUTABLE_BLOCK_END\n\n");
    print.throw_if_canceled();

    // Statistics and the configuration block.
    ExtruderValueLine used_mm, used_cm3, used_g, cost;
    double total_weight = 0., total_cost = 0.;
    for (const Extruder &extruder : m_writer.extruders()) {
        const double volume = extruder.extruded_volume();
        const double weight = volume * extruder.filament_density() * 0.001;
        const double money  = weight * extruder.filament_cost() * 0.001;
        append_extruder_value(used_mm, extruder.id(), extruder.used_filament());
        append_extruder_value(used_cm3, extruder.id(), volume * 0.001);
        append_extruder_value(used_g, extruder.id(), weight);
        append_extruder_value(cost, extruder.id(), money);
        total_weight += weight;
        total_cost += money;
    }
    file.write("; filament used [mm] = " + used_mm.text + "\n");
    file.write("; filament used [cm3] = " + used_cm3.text + "\n");
    file.write("; filament used [g] = " + used_g.text + "\n");
    file.write("; filament cost = " + cost.text + "\n");
    if (!print.is_uvl_printer) {
        file.write_format("; total filament used [g] = %.2lf\n", total_weight);
        file.write_format("; total filament cost = %.2lf\n", total_cost);
        if (toolchange_count > 0)
            file.write_format("; total filament change = %i\n", int(toolchange_count));
        file.write_format("; total layers count = %i\n", int(layer_change_count));
        file.write(placeholder_line(GCodeTag::EstimatedPrintingTimePlaceholder));
        file.write("\n; CONFIG_BLOCK_START\n");
        file.write(config_lines(print));
        file.write_format("; first_layer_bed_temperature = %d\n",
                          bed_temperature(0, true, m_config.curr_bed_type.value));
        file.write("; bed_shape = " + m_config.printable_area.serialize() + "\n");
        file.write_format("; first_layer_temperature = %d\n", m_config.nozzle_temperature_initial_layer.get_at(0));
        file.write_format("; first_layer_height = %.3f\n", m_config.initial_layer_print_height.value);
        file.write("; CONFIG_BLOCK_END\n\n");
    }
    file.write("\n");
    print.throw_if_canceled();
}

} // namespace Zintra
