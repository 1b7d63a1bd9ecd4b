// The selection stored in the application settings, per printer, and the
// operations that change the filament slots directly.
#include "preset/PresetBundle.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/NumericLocaleGuard.hpp"

#include <boost/algorithm/string/join.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace Zintra {

namespace {

const char *const teal = "#26A69A";

std::string slot_key(size_t slot)
{
    char key[32];
    std::snprintf(key, sizeof(key), "filament_%02u", unsigned(slot));
    return key;
}

std::string format_real(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%f", value);
    return text;
}

std::string join_reals(const std::vector<double> &values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i)
        text += (i == 0 ? "" : "|") + format_real(values[i]);
    return text;
}

// A real read up to the first character that is not part of it; a text
// without a leading number or out of range throws, as the standard
// conversions do.
template<class Real> Real parse_real(const std::string &text, const char *conversion)
{
    const char *begin = text.c_str();
    char       *end   = nullptr;
    errno             = 0;
    const double value = std::strtod(begin, &end);
    if (end == begin)
        throw std::invalid_argument(std::string("invalid ") + conversion + " argument");
    if (errno == ERANGE || std::abs(value) > double(std::numeric_limits<Real>::max()))
        throw std::out_of_range(std::string(conversion) + " argument out of range");
    return Real(value);
}

std::vector<std::string> split(const std::string &text, char separator)
{
    std::vector<std::string> pieces;
    size_t                   start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::vector<double> parse_reals(const std::string &text)
{
    std::vector<double> values;
    for (const std::string &piece : split(text, '|'))
        values.push_back(parse_real<double>(piece, "stod"));
    return values;
}

std::vector<double> &reals(DynamicPrintConfig &config, const char *key)
{
    return dynamic_cast<ConfigOptionFloats *>(config.option(key, true))->values;
}

std::vector<std::string> &texts(DynamicPrintConfig &config, const char *key)
{
    return dynamic_cast<ConfigOptionStrings *>(config.option(key, true))->values;
}

std::vector<std::string> extruder_colours(const Preset &printer)
{
    const auto *colours = dynamic_cast<const ConfigOptionStrings *>(printer.config.find_option("extruder_colour"));
    return colours != nullptr ? colours->values : std::vector<std::string>();
}

bool is_semm(const Preset &printer)
{
    const ConfigOption *semm = printer.config.find_option("single_extruder_multi_material");
    return semm != nullptr && semm->getBool();
}

// Names stored by older versions may carry the suffix of their files.
std::string strip_ini_suffix(const std::string &name)
{
    return boost::algorithm::iends_with(name, ".ini") ? name.substr(0, name.size() - 4) : name;
}

} // namespace

const Preset &PresetBundle::selected_printer()
{
    if (printers.get_selected_idx() >= printers.size())
        printers.select_preset(printers.first_visible_index());
    return printers.get_selected_preset();
}

void PresetBundle::export_selections(AppConfig &app_config)
{
    const std::string printer = printers.get_selected_preset_name();
    const std::string print   = prints.get_selected_preset_name();
    const std::string first   = filament_presets.empty() ? std::string() : filament_presets.front();

    app_config.set_section("presets", {});
    app_config.set("presets", "machine", printer);
    app_config.erase_json_entries(printer);
    app_config.set_json_entry(printer, "machine", printer);
    app_config.set_json_entry(printer, "process", print);
    app_config.set_json_entry(printer, "filament", first);
    app_config.set_json_entry(printer, "curr_bed_type", app_config.get("curr_bed_type"));
    for (size_t i = 1; i < filament_presets.size(); ++i)
        app_config.set_json_entry(printer, slot_key(i), filament_presets[i]);

    NumericLocaleGuard c_locale;
    app_config.set_json_entry(printer, "filament_colors", boost::algorithm::join(texts(project_config, "filament_colour"), ","));
    app_config.set_json_entry(printer, "flush_volumes_matrix", join_reals(reals(project_config, "flush_volumes_matrix")));
    app_config.set_json_entry(printer, "flush_volumes_vector", join_reals(reals(project_config, "flush_volumes_vector")));
    const auto *multiplier = dynamic_cast<const ConfigOptionFloat *>(project_config.find_option("flush_multiplier"));
    app_config.set("flush_multiplier", format_real(multiplier != nullptr ? multiplier->value : 1.));

    BOOST_LOG_TRIVIAL(debug) << "Zintra::PresetBundle::export_selections" << ": printer " << printer << ", print "
                             << print << ", filaments[0] " << first << " ";
}

void PresetBundle::restore_printer_selections(const AppConfig &app_config)
{
    restore_record(app_config, printers.get_selected_preset_name());
}

void PresetBundle::restore_record(const AppConfig &app_config, const std::string &printer_name)
{
    prints.select_preset_by_name_strict(app_config.get_json_entry(printer_name, "process"));
    filaments.select_preset_by_name_strict(app_config.get_json_entry(printer_name, "filament"));
    filament_presets = {filaments.get_selected_preset_name()};
    for (size_t i = 1; i < max_filament_slots; ++i) {
        const std::string name = app_config.get_json_entry(printer_name, slot_key(i));
        if (name.empty())
            break;
        filament_presets.push_back(strip_ini_suffix(name));
    }

    const std::string        stored_colours = app_config.get_json_entry(printer_name, "filament_colors");
    std::vector<std::string> colours        = stored_colours.empty() ? std::vector<std::string>() : split(stored_colours, ',');
    fit_colours_to_slots(colours);
    texts(project_config, "filament_colour") = colours;

    {
        NumericLocaleGuard c_locale;
        for (const char *key : {"flush_volumes_matrix", "flush_volumes_vector"})
            if (app_config.has_json_entry(printer_name, key))
                reals(project_config, key) = parse_reals(app_config.get_json_entry(printer_name, key));
        if (const std::string multiplier = app_config.get("flush_multiplier"); !multiplier.empty())
            project_config.set("flush_multiplier", double(parse_real<float>(multiplier, "stof")), true);
    }

    update_compatible(ReselectPolicy::always, ReselectPolicy::always);
    update_multi_material_filament_presets();
    replace_unusable_slots();
}

void PresetBundle::fit_colours_to_slots(std::vector<std::string> &colours)
{
    const Preset                  &printer  = selected_printer();
    const std::vector<std::string> extruder = extruder_colours(printer);
    if (is_semm(printer)) {
        if (extruder.empty())
            return;
        const size_t count = std::min(extruder.size(), max_filament_slots);
        if (filament_presets.empty()) {
            const size_t first_visible = filaments.first_visible_index();
            filament_presets.push_back(first_visible < filaments.size() ? filaments.preset(first_visible).name : std::string());
        }
        filament_presets.resize(count, filament_presets.back());
        colours.resize(count);
    } else {
        colours.resize(filament_presets.size(), extruder.empty() ? teal : "");
    }
    if (extruder.empty())
        return;
    for (size_t i = 0; i < colours.size(); ++i)
        if (colours[i].empty())
            colours[i] = extruder[std::min(i, extruder.size() - 1)];
}

void PresetBundle::replace_unusable_slots()
{
    std::string replacement;
    for (std::string &name : filament_presets) {
        const size_t position = filaments.find_preset_position(name);
        const bool   usable   = position < filaments.size() && filaments.preset(position).name == name &&
                            filaments.preset(position).is_visible && filaments.preset(position).is_compatible;
        if (usable)
            continue;
        if (replacement.empty())
            replacement = filaments.first_compatible_preset().name;
        name = replacement;
    }
}

void PresetBundle::set_num_filaments(unsigned int count, const std::string &new_colour)
{
    const Preset                  &printer  = selected_printer();
    const std::vector<std::string> extruder = extruder_colours(printer);
    size_t                         n        = std::min<size_t>(count, max_filament_slots);
    if (is_semm(printer) && extruder.size() > n) {
        BOOST_LOG_TRIVIAL(info) << "SEMM printer: adjusting filament count from " << n << " to " << extruder.size()
                                << " based on extruder_colour array";
        n = std::min(extruder.size(), max_filament_slots);
    }
    const size_t old_count = filament_presets.size();
    filament_presets.resize(n, old_count > 0 && old_count < n ? filament_presets.back() : std::string());

    std::vector<std::string> &colours = texts(project_config, "filament_colour");
    colours.resize(n, colours.empty() ? std::string() : colours.front());
    filament_multi_colours.resize(n);
    if (old_count < n && !new_colour.empty())
        std::fill(colours.begin() + old_count, colours.end(), new_colour);
    if (is_semm(printer) && extruder.size() == n)
        for (size_t i = 0; i < n; ++i)
            if (colours[i].empty())
                colours[i] = extruder[i];
    update_multi_material_filament_presets();
    // A multi-material printer's colours may have changed the count again;
    // the colour lists stay one entry per slot.
    colours.resize(filament_presets.size());
    filament_multi_colours.resize(filament_presets.size());
}

void PresetBundle::set_filament_preset(size_t slot, const std::string &name)
{
    if (slot >= filament_presets.size()) {
        BOOST_LOG_TRIVIAL(warning) << "Warning: set_filament_preset out of range " << slot << " - " << filament_presets.size();
        return;
    }
    filament_presets[slot] = Preset::strip_modified_suffix(name);
}

} // namespace Zintra
