// Configuration of the analysis: from the print settings on the export road,
// from the configuration block read back from a file on the preview road,
// and the recognition of files this program's family wrote.
#include "gcode/GCodeProcessor.hpp"

#include "config/DynamicPrintConfig.hpp"
#include "gcode/GCodeProducerTags.hpp"

#include <cmath>

namespace Zintra {

namespace {

template<class Option> const Option *typed_option(const DynamicPrintConfig &config, const char *key)
{
    return dynamic_cast<const Option *>(config.find_option(key));
}

std::optional<int> enum_option(const DynamicPrintConfig &config, const char *key)
{
    const ConfigOption *option = config.find_option(key);
    if (option == nullptr || option->type() != coEnum)
        return std::nullopt;
    return option->getInt();
}

template<class Value, class Option> void read_option(const DynamicPrintConfig &config, const char *key, Value &target)
{
    if (const Option *option = typed_option<Option>(config, key))
        target = Value(option->value);
}

// Values of a list option, padded with `fallback` up to count entries.
template<class Value, class Option>
void read_padded_list(const DynamicPrintConfig &config, const char *key, size_t count, Value fallback,
                      std::vector<Value> &target)
{
    if (const Option *option = typed_option<Option>(config, key)) {
        target.clear();
        for (const auto &value : option->values)
            target.push_back(Value(value));
    }
    if (target.size() < count)
        target.resize(count, fallback);
}

template<class List> auto entry_or_first(const List &list, size_t index)
{
    using Value = std::decay_t<decltype(list.values.front())>;
    if (list.values.empty())
        return Value{};
    return list.values[index < list.values.size() ? index : 0];
}

} // namespace

bool GCodeProcessor::detect_producer(std::string_view comment)
{
    const std::optional<int> producer = Zintra::detect_producer(comment);
    if (!producer)
        return false;
    m_producer = *producer;
    return true;
}

void GCodeProcessor::configure_timer_accelerations(bool travel_limit_from_list)
{
    const MachineEnvelopeConfig &limits = m_time_processor.machine_limits;
    for (size_t mode = 0; mode < time_mode_count; ++mode) {
        MotionTimer &timer             = m_time_processor.machines[mode];
        timer.max_acceleration         = machine_limit(limits.machine_max_acceleration_extruding, mode);
        timer.acceleration             = timer.max_acceleration > 0.f ? timer.max_acceleration : default_print_acceleration;
        timer.max_retract_acceleration = machine_limit(limits.machine_max_acceleration_retracting, mode);
        timer.retract_acceleration     = timer.max_retract_acceleration > 0.f ? timer.max_retract_acceleration
                                                                              : default_retract_acceleration;
        timer.max_travel_acceleration  = travel_limit_from_list ? machine_limit(limits.machine_max_acceleration_travel, mode) : 0.f;
        timer.travel_acceleration      = timer.max_travel_acceleration > 0.f ? timer.max_travel_acceleration
                                                                             : default_travel_acceleration;
    }
}

void GCodeProcessor::apply_print_config(const PrintConfig &config)
{
    m_parser.apply_config(static_cast<const GCodeConfig &>(config));
    m_flavor                         = uint8_t(config.gcode_flavor.value);
    m_single_extruder_multi_material = config.single_extruder_multi_material.value;
    const size_t n                   = config.filament_diameter.values.size();
    m_result.extruders_count         = n;

    const std::string &notes = config.printer_notes.value;
    m_rv_printer    = notes.find("PRINTER_VENDOR_DRAVO3D") != std::string::npos && notes.find("PRINTER_MODEL_RV") != std::string::npos;
    m_preheat_time  = float(config.preheat_time.value);
    m_preheat_steps = std::max(1, config.preheat_steps.value);
    m_result.preheat_backtrace_enabled = m_preheat_time > 0.f && (m_rv_printer || (!m_single_extruder_multi_material && n >= 2));

    m_extruder_offsets.resize(n);
    m_extruder_color_ids.resize(n);
    m_result.filament_diameters.resize(n);
    m_result.required_nozzle_hrc.resize(n);
    m_result.filament_densities.resize(n);
    m_result.filament_vitrification_temperatures.resize(n);
    m_result.filament_costs.resize(n);
    m_extruder_temps.resize(n);
    m_nozzle_temps.resize(n);
    m_first_layer_nozzle_temps.resize(n);
    m_result.nozzle_hrc  = config.nozzle_hrc.value;
    m_result.nozzle_type = int(config.nozzle_type.value);

    for (size_t i = 0; i < n; ++i) {
        const Vec2d offset          = entry_or_first(config.extruder_offset, i);
        m_extruder_offsets[i]       = Vec3f(float(offset.x()), float(offset.y()), 0.f);
        m_extruder_color_ids[i]     = uint8_t(std::min<size_t>(i, 255));
        m_first_layer_nozzle_temps[i] = float(entry_or_first(config.nozzle_temperature_initial_layer, i));
        const float temperature     = float(entry_or_first(config.nozzle_temperature, i));
        m_nozzle_temps[i]           = temperature == 0.f ? m_first_layer_nozzle_temps[i] : temperature;
        m_result.filament_diameters[i]  = float(entry_or_first(config.filament_diameter, i));
        m_result.required_nozzle_hrc[i] = entry_or_first(config.required_nozzle_HRC, i);
        m_result.filament_densities[i]  = float(entry_or_first(config.filament_density, i));
        m_result.filament_vitrification_temperatures[i] = entry_or_first(config.temperature_vitrification, i);
        m_result.filament_costs[i]      = float(entry_or_first(config.filament_cost, i));
    }

    const GCodeFlavor flavor = config.gcode_flavor.value;
    MachineEnvelopeConfig &limits = m_time_processor.machine_limits;
    if (flavor == gcfMarlinLegacy || flavor == gcfKlipper || flavor == gcfRepRapFirmware || flavor == gcfMarlinFirmware) {
        limits = static_cast<const MachineEnvelopeConfig &>(config);
        if (flavor == gcfMarlinLegacy || flavor == gcfKlipper)
            limits.machine_max_acceleration_travel.values = limits.machine_max_acceleration_extruding.values;
        if (flavor == gcfRepRapFirmware) {
            std::fill(limits.machine_min_travel_rate.values.begin(), limits.machine_min_travel_rate.values.end(), 0.);
            std::fill(limits.machine_min_extruding_rate.values.begin(), limits.machine_min_extruding_rate.values.end(), 0.);
        }
    }
    m_time_processor.filament_load_time   = float(config.machine_load_filament_time.value);
    m_time_processor.filament_unload_time = float(config.machine_unload_filament_time.value);
    m_time_processor.tool_change_time     = float(config.machine_tool_change_time.value);
    configure_timer_accelerations(flavor == gcfRepRapFirmware || flavor == gcfMarlinFirmware || flavor == gcfRepetier);
    m_time_processor.disable_m73 = config.disable_m73.value;
    m_first_layer_height         = float(std::abs(config.initial_layer_print_height.value));
    m_result.printable_height    = float(config.printable_height.value);
    m_layer_z_from_tags          = config.spiral_mode.value || config.has_scarf_joint_seam.value;
    m_manual_filament_change     = config.manual_filament_change.value;
    m_z_offset                   = float(config.z_offset.value);

    m_retraction_length     = config.retraction_length.values;
    m_retract_restart_extra = config.retract_restart_extra.values;
    m_retraction_speed      = config.retraction_speed.values;
    m_deretraction_speed    = config.deretraction_speed.values;
}

void GCodeProcessor::apply_embedded_config(const DynamicPrintConfig &config)
{
    m_parser.apply_config(config);
    read_option<float, ConfigOptionFloat>(config, "nozzle_volume", m_nozzle_volume);
    read_option<int, ConfigOptionInt>(config, "nozzle_hrc", m_result.nozzle_hrc);
    if (const auto type = enum_option(config, "nozzle_type"))
        m_result.nozzle_type = *type;
    if (const auto flavor = enum_option(config, "gcode_flavor"); flavor && *flavor >= 0 && *flavor <= gcfNoExtrusion)
        m_flavor = uint8_t(*flavor);

    if (const auto *area = typed_option<ConfigOptionPoints>(config, "printable_area"))
        m_result.printable_area = area->values;
    if (const auto *area = typed_option<ConfigOptionPoints>(config, "bed_exclude_area"))
        m_result.bed_exclude_area = area->values;
    read_option<std::string, ConfigOptionString>(config, "print_settings_id", m_result.settings_ids.print);
    if (const auto *ids = typed_option<ConfigOptionStrings>(config, "filament_settings_id"))
        m_result.settings_ids.filament = ids->values;
    read_option<std::string, ConfigOptionString>(config, "printer_settings_id", m_result.settings_ids.printer);

    const auto  *diameters = typed_option<ConfigOptionFloats>(config, "filament_diameter");
    const size_t n         = diameters != nullptr ? diameters->values.size() : 0;
    m_result.extruders_count = n;
    read_padded_list<float, ConfigOptionFloats>(config, "filament_diameter", n, 1.75f, m_result.filament_diameters);
    read_padded_list<int, ConfigOptionInts>(config, "required_nozzle_HRC", n, 0, m_result.required_nozzle_hrc);
    read_padded_list<float, ConfigOptionFloats>(config, "filament_density", n, 1.245f, m_result.filament_densities);
    read_padded_list<float, ConfigOptionFloats>(config, "filament_cost", n, 29.99f, m_result.filament_costs);
    read_padded_list<int, ConfigOptionInts>(config, "temperature_vitrification", n, 0,
                                            m_result.filament_vitrification_temperatures);

    if (const auto *offsets = typed_option<ConfigOptionPoints>(config, "extruder_offset")) {
        const auto *semm = typed_option<ConfigOptionBool>(config, "single_extruder_multi_material");
        m_extruder_offsets.clear();
        const auto as_vec3 = [](const Vec2d &p) { return Vec3f(float(p.x()), float(p.y()), 0.f); };
        if (semm != nullptr && semm->value) {
            if (!offsets->values.empty())
                m_extruder_offsets.assign(n, as_vec3(offsets->values.front()));
        } else
            for (const Vec2d &offset : offsets->values)
                m_extruder_offsets.push_back(as_vec3(offset));
        if (m_extruder_offsets.size() < n)
            m_extruder_offsets.resize(n, Vec3f::Zero());
    }

    std::vector<std::string> &colors = m_result.extruder_colors;
    if (const auto *filament_colors = typed_option<ConfigOptionStrings>(config, "filament_colour");
        filament_colors != nullptr && !colors.empty() && filament_colors->values.size() == colors.size())
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i].empty())
                colors[i] = filament_colors->values[i];
    if (colors.size() < n)
        colors.resize(n);
    for (std::string &color : colors)
        if (color.empty())
            color = "#FF8000";
    m_extruder_color_ids.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
        m_extruder_color_ids[i] = uint8_t(std::min<size_t>(i, 255));
    m_extruder_temps.resize(n);

    read_option<float, ConfigOptionFloat>(config, "machine_load_filament_time", m_time_processor.filament_load_time);
    read_option<float, ConfigOptionFloat>(config, "machine_unload_filament_time", m_time_processor.filament_unload_time);
    read_option<float, ConfigOptionFloat>(config, "machine_tool_change_time", m_time_processor.tool_change_time);

    MachineEnvelopeConfig &limits = m_time_processor.machine_limits;
    if (m_flavor == gcfMarlinLegacy || m_flavor == gcfKlipper || m_flavor == gcfMarlinFirmware) {
        const auto read_list = [&config](const char *key, ConfigOptionFloats &target) {
            if (const auto *option = typed_option<ConfigOptionFloats>(config, key))
                target.values = option->values;
        };
        read_list("machine_max_acceleration_x", limits.machine_max_acceleration_x);
        read_list("machine_max_acceleration_y", limits.machine_max_acceleration_y);
        read_list("machine_max_acceleration_z", limits.machine_max_acceleration_z);
        read_list("machine_max_acceleration_e", limits.machine_max_acceleration_e);
        read_list("machine_max_speed_x", limits.machine_max_speed_x);
        read_list("machine_max_speed_y", limits.machine_max_speed_y);
        read_list("machine_max_speed_z", limits.machine_max_speed_z);
        read_list("machine_max_speed_e", limits.machine_max_speed_e);
        read_list("machine_max_jerk_x", limits.machine_max_jerk_x);
        read_list("machine_max_jerk_y", limits.machine_max_jerk_y);
        read_list("machine_max_jerk_z", limits.machine_max_jerk_z);
        read_list("machine_max_jerk_e", limits.machine_max_jerk_e);
        read_list("machine_max_acceleration_extruding", limits.machine_max_acceleration_extruding);
        read_list("machine_max_acceleration_retracting", limits.machine_max_acceleration_retracting);
        read_list(m_flavor == gcfMarlinFirmware ? "machine_max_acceleration_travel" : "machine_max_acceleration_extruding",
                  limits.machine_max_acceleration_travel);
        read_list("machine_min_extruding_rate", limits.machine_min_extruding_rate);
        read_list("machine_min_travel_rate", limits.machine_min_travel_rate);
    }
    configure_timer_accelerations(true);
    if (m_flavor == gcfMarlinLegacy || m_flavor == gcfMarlinFirmware) {
        const auto *silent = typed_option<ConfigOptionBool>(config, "silent_mode");
        if (silent != nullptr && silent->value && limits.machine_max_acceleration_x.values.size() >= 2)
            enable_silent_estimate(true);
    }

    if (const auto *height = typed_option<ConfigOptionFloat>(config, "initial_layer_print_height"))
        m_first_layer_height = float(std::abs(height->value));
    read_option<float, ConfigOptionFloat>(config, "printable_height", m_result.printable_height);
    read_option<bool, ConfigOptionBool>(config, "spiral_mode", m_layer_z_from_tags);
    if (const auto *scarf = typed_option<ConfigOptionBool>(config, "has_scarf_joint_seam"))
        m_layer_z_from_tags = m_layer_z_from_tags || scarf->value;
    if (const auto bed = enum_option(config, "curr_bed_type"))
        m_result.bed_type = *bed;
    read_option<float, ConfigOptionFloat>(config, "z_offset", m_z_offset);

    const auto read_doubles = [&config](const char *key, std::vector<double> &target) {
        if (const auto *option = typed_option<ConfigOptionFloats>(config, key))
            target = option->values;
    };
    read_doubles("retraction_length", m_retraction_length);
    read_doubles("retract_restart_extra", m_retract_restart_extra);
    read_doubles("retraction_speed", m_retraction_speed);
    read_doubles("deretraction_speed", m_deretraction_speed);
}

} // namespace Zintra
