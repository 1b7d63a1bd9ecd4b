#include "config/PrintConfigValidate.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigText.hpp"
#include "config/PrintConfig.hpp"

#include <algorithm>

namespace Zintra {

namespace {

using Messages = std::map<std::string, std::string>;

// "%f" in the classic locale.
std::string number_text(double value) { return float_to_string_decimal_point(value, 6); }

// A key keeps its first message.
void report(Messages &messages, const std::string &key, std::string message)
{
    messages.try_emplace(key, std::move(message));
}

void report_invalid(Messages &messages, const std::string &key, const std::string &value_text)
{
    report(messages, key, "invalid value " + value_text);
}

template<class T, class Pred> bool any_of(const std::vector<T> &values, Pred pred)
{
    return std::any_of(values.begin(), values.end(), pred);
}

bool is_known_enum_text(const ConfigOption &opt, const std::string &key)
{
    const ConfigOptionDef *def = print_option_defs().find(key);
    return def != nullptr && def->has_enum_value(opt.serialize());
}

// Flavours whose firmware cannot retract on its own.
bool lacks_firmware_retraction(GCodeFlavor flavor)
{
    return (flavor >= gcfTeacup && flavor <= gcfMach3) || flavor >= gcfNoExtrusion;
}

void check_spiral_vase(const FullPrintConfig &config, Messages &messages)
{
    const std::string prefix = "Invalid value when spiral vase mode is enabled: ";
    if (config.wall_loops.value != 1)
        report(messages, "wall_loops", prefix + std::to_string(config.wall_loops.value));
    if (config.sparse_infill_density.value > 0)
        report(messages, "sparse_infill_density", prefix + number_text(config.sparse_infill_density.value));
    if (config.top_shell_layers.value > 0)
        report(messages, "top_shell_layers", prefix + std::to_string(config.top_shell_layers.value));
    if (config.enable_support.value)
        report(messages, "enable_support", prefix + "1");
    if (config.enforce_support_layers.value > 0)
        report(messages, "enforce_support_layers", prefix + std::to_string(config.enforce_support_layers.value));
}

void check_line_widths(const FullPrintConfig &config, Messages &messages)
{
    const std::vector<double> &nozzles = config.nozzle_diameter.values;
    const double nozzle = nozzles.empty() ? 0. : *std::max_element(nozzles.begin(), nozzles.end());
    for (const char *key : {"outer_wall_line_width", "inner_wall_line_width", "sparse_infill_line_width",
                            "internal_solid_infill_line_width", "top_surface_line_width", "support_line_width",
                            "initial_layer_line_width"}) {
        const double width = config.get_abs_value(key, nozzle);
        if (width > 2.5 * nozzle)
            report(messages, key, "too large line width " + number_text(width));
    }
}

// Nil entries of nullable lists hold no value and are never out of range.
template<class T> bool vector_out_of_range(const ConfigOption &opt, double lower, double upper)
{
    const auto &list = static_cast<const ConfigOptionVector<T> &>(opt);
    for (size_t i = 0; i < list.values.size(); ++i)
        if (!list.is_nil(i) && (double(list.values[i]) < lower || double(list.values[i]) > upper))
            return true;
    return false;
}

bool out_of_range(const ConfigOption &opt, const ConfigOptionDef &def)
{
    const double lower = def.min;
    const double upper = def.max;
    switch (opt.type()) {
    case coFloat:
    case coPercent:
    case coFloatOrPercent: {
        const double value = static_cast<const ConfigOptionFloat &>(opt).value;
        return value < lower || value > upper;
    }
    case coInt: {
        const int value = static_cast<const ConfigOptionInt &>(opt).value;
        return value < lower || value > upper;
    }
    case coFloats:
    case coPercents: return vector_out_of_range<double>(opt, lower, upper);
    case coInts: return vector_out_of_range<int>(opt, lower, upper);
    default: return false;
    }
}

void check_ranges(const FullPrintConfig &config, Messages &messages)
{
    const ConfigOptionDefTable &defs = print_option_defs();
    for (const std::string &key : config.cached_keys()) {
        if (messages.count(key) != 0)
            continue;
        const ConfigOption    *opt = config.find_option(key);
        const ConfigOptionDef *def = defs.find(key);
        if (opt == nullptr || def == nullptr || !out_of_range(*opt, *def))
            continue;
        report(messages, key,
               opt->serialize() + " not in range [" + std::to_string(def->min) + "," + std::to_string(def->max) + "]");
    }
}

} // namespace

Messages validate_full_print_config(const FullPrintConfig &config, bool from_command_line)
{
    Messages messages;

    if (config.get_abs_value("layer_height") <= 0)
        report_invalid(messages, "layer_height", number_text(config.get_abs_value("layer_height")));
    if (config.initial_layer_print_height.value <= 0)
        report_invalid(messages, "initial_layer_print_height", number_text(config.initial_layer_print_height.value));
    if (any_of(config.filament_diameter.values, [](double d) { return d < 1.; }))
        report_invalid(messages, "filament_diameter", config.filament_diameter.serialize());
    if (any_of(config.nozzle_diameter.values, [](double d) { return d < 0.005; }))
        report_invalid(messages, "nozzle_diameter", config.nozzle_diameter.serialize());
    for (const auto &[key, count] : {std::pair{"wall_loops", &config.wall_loops},
                                     std::pair{"top_shell_layers", &config.top_shell_layers},
                                     std::pair{"bottom_shell_layers", &config.bottom_shell_layers}})
        if (count->value < 0)
            report_invalid(messages, key, std::to_string(count->value));

    if (config.use_firmware_retraction.value) {
        if (lacks_firmware_retraction(config.gcode_flavor.value))
            report(messages, "use_firmware_retraction",
                   "--use-firmware-retraction is only supported by Klipper, Marlin, Smoothie, RepRapFirmware, "
                   "Repetier and Machinekit firmware");
        if (any_of(config.wipe.values, [](unsigned char on) { return on != 0; }))
            report(messages, "use_firmware_retraction", "--use-firmware-retraction is not compatible with --wipe");
    }

    for (const auto &[key, opt] :
         {std::pair<const char *, const ConfigOption *>{"gcode_flavor", &config.gcode_flavor},
          {"sparse_infill_pattern", &config.sparse_infill_pattern},
          {"top_surface_pattern", &config.top_surface_pattern},
          {"bottom_surface_pattern", &config.bottom_surface_pattern},
          {"internal_solid_infill_pattern", &config.internal_solid_infill_pattern}})
        if (!is_known_enum_text(*opt, key))
            report_invalid(messages, key, opt->serialize());

    if (config.skirt_height.value < 0)
        report_invalid(messages, "skirt_height", std::to_string(config.skirt_height.value));
    for (const auto &[key, length] :
         {std::pair{"bridge_flow", &config.bridge_flow}, std::pair{"internal_bridge_flow", &config.internal_bridge_flow},
          std::pair{"extruder_clearance_radius", &config.extruder_clearance_radius},
          std::pair{"extruder_clearance_height_to_rod", &config.extruder_clearance_height_to_rod},
          std::pair{"extruder_clearance_height_to_lid", &config.extruder_clearance_height_to_lid},
          std::pair{"nozzle_height", &config.nozzle_height}})
        if (length->value <= 0)
            report_invalid(messages, key, number_text(length->value));
    if (any_of(config.filament_flow_ratio.values, [](double r) { return r <= 0.; }))
        report_invalid(messages, "filament_flow_ratio", config.filament_flow_ratio.serialize());

    if (config.spiral_mode.value && from_command_line)
        check_spiral_vase(config, messages);
    check_line_widths(config, messages);
    check_ranges(config, messages);
    return messages;
}

std::map<std::string, std::string> DynamicPrintConfig::validate(bool from_command_line) const
{
    const ConfigOption *technology = find_option("printer_technology");
    if (technology != nullptr && technology->getInt() != ptFFF)
        return {};
    FullPrintConfig full;
    full.copy_listed_options(*this, option_keys(), true);
    return validate_full_print_config(full, from_command_line);
}

} // namespace Zintra
