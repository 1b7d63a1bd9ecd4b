#include "preset/Preset.hpp"

#include "config/AppConfig.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "config/PrintConfig.hpp"
#include "config/PrintOptionDefs.hpp"
#include "preset/PresetKeyLists.hpp"
#include "preset/PresetModifiedMarker.hpp"
#include "preset/SettingsSectionNames.hpp"
#include "preset/VendorProfile.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

namespace {

// Grows a list with the key's default value rather than the list's own first
// value; shrinking drops the values past the count.
void resize_with_default(ConfigOptionVectorBase &list, const ConfigOption *default_option, size_t count)
{
    const size_t old_size = list.size();
    if (count <= old_size || default_option == nullptr || default_option->type() != list.type()) {
        list.resize(count, default_option);
        return;
    }
    std::unique_ptr<ConfigOption> padded      = default_option->clone();
    auto                         &padded_list = static_cast<ConfigOptionVectorBase &>(*padded);
    padded_list.resize(count, default_option);
    for (size_t i = 0; i < old_size; ++i)
        padded_list.set_at(&list, i, i);
    list.set(padded.get());
}

} // namespace

std::string Preset::type_name(Type type)
{
    switch (type) {
    case Type::Print: return "process";
    case Type::Filament: return "filament";
    case Type::Printer: return "machine";
    case Type::PhysicalPrinter: return "physical_printer";
    default: return "invalid";
    }
}

Preset::Type Preset::type_from_name(const std::string &name)
{
    if (name == "process" || name == "print")
        return Type::Print;
    if (name == "filament")
        return Type::Filament;
    if (name == "machine" || name == "printer")
        return Type::Printer;
    return Type::Invalid;
}

const std::string &Preset::suffix_modified() { return preset_suffix_modified(); }

void Preset::set_suffix_modified(const std::string &marker) { set_preset_suffix_modified(marker); }

std::string Preset::strip_modified_suffix(const std::string &name) { return Zintra::strip_modified_suffix(name); }

std::string Preset::label(bool no_alias) const
{
    std::string text = is_dirty ? suffix_modified() : std::string();
    text += (no_alias || alias.empty()) ? name : alias;
    return text;
}

std::string &Preset::inherits(DynamicPrintConfig &config) { return config.opt_string("inherits", true); }

std::string &Preset::compatible_printers_condition(DynamicPrintConfig &config)
{
    return config.opt_string("compatible_printers_condition", true);
}

std::string &Preset::compatible_prints_condition(DynamicPrintConfig &config)
{
    return config.opt_string("compatible_prints_condition", true);
}

std::string Preset::inherits_of(const ConfigBase &config)
{
    const auto *option = dynamic_cast<const ConfigOptionString *>(config.find_option("inherits"));
    return option != nullptr ? option->value : std::string();
}

std::string Preset::get_filament_type(std::string &display_name) const
{
    return config.resolve_filament_type(display_name, 0);
}

void Preset::normalize(DynamicPrintConfig &config)
{
    if (const ConfigOption *diameter = config.find_option("filament_diameter")) {
        const auto  *floats = dynamic_cast<const ConfigOptionFloats *>(diameter);
        const size_t count  = floats != nullptr ? floats->values.size() : 1;
        if (floats != nullptr)
            config.resize_filament_options(static_cast<unsigned int>(count));
        const FullPrintConfig &defaults = FullPrintConfig::defaults();
        for (const std::string &key : filament_options()) {
            if (key == "compatible_prints" || key == "compatible_printers")
                continue;
            if (auto *list = dynamic_cast<ConfigOptionVectorBase *>(config.option(key)))
                resize_with_default(*list, defaults.find_option(key), count);
        }
        if (auto *ids = dynamic_cast<ConfigOptionStrings *>(config.option("filament_settings_id")))
            ids->values.resize(count);
    }
    config.split_axis_corrections();
}

std::string Preset::drop_unknown_keys(DynamicPrintConfig &config, const DynamicPrintConfig &reference)
{
    std::string removed;
    for (const std::string &key : config.option_keys()) {
        if (reference.find_option(key) != nullptr)
            continue;
        if (!removed.empty())
            removed += ", ";
        removed += key;
        config.erase(key);
    }
    return removed;
}

namespace {

// Enabled when the section holds the name with a non-empty text.
bool enabled_in(const AppConfig &app_config, const std::string &section, const std::string &name)
{
    std::string value;
    return app_config.find_value(section, name, value) && !value.empty();
}

} // namespace

void Preset::set_visible_from_appconfig(const AppConfig &app_config)
{
    static const char *const log_name = "Zintra::Preset::set_visible_from_appconfig";
    BOOST_LOG_TRIVIAL(debug) << log_name << boost::format(": name %1%, is_visible %2%") % name % is_visible;
    if (vendor == nullptr)
        return;
    if (type == Type::Printer) {
        const auto *model   = dynamic_cast<const ConfigOptionString *>(config.find_option("printer_model"));
        const auto *variant = dynamic_cast<const ConfigOptionString *>(config.find_option("printer_variant"));
        if (model == nullptr || variant == nullptr || model->value.empty() || variant->value.empty())
            return;
        is_visible = app_config.has_variant(vendor->id, model->value, variant->value);
    } else if (type == Type::Filament || type == Type::SlaMaterial) {
        const std::string &section = type == Type::Filament ? section_filaments : section_sla_materials;
        if (!app_config.has_section(section))
            return;
        is_visible = enabled_in(app_config, section, name);
        for (size_t i = 0; !is_visible && i < renamed_from.size(); ++i)
            is_visible = enabled_in(app_config, section, renamed_from[i]);
    } else
        return;
    BOOST_LOG_TRIVIAL(debug) << log_name << boost::format(": name %1%, is_visible set to %2%") % name % is_visible;
}

const std::vector<std::string> &Preset::print_options() { return preset_print_options; }
const std::vector<std::string> &Preset::filament_options() { return preset_filament_options; }
const std::vector<std::string> &Preset::machine_limits_options() { return preset_machine_limits_options; }
const std::vector<std::string> &Preset::nozzle_options() { return print_option_defs().extruder_option_keys; }
const std::vector<std::string> &Preset::printer_options() { return composed_printer_options(); }
const std::vector<std::string> &Preset::sla_print_options() { return preset_sla_print_options; }
const std::vector<std::string> &Preset::sla_material_options() { return preset_sla_material_options; }
const std::vector<std::string> &Preset::sla_printer_options() { return preset_sla_printer_options; }

} // namespace Zintra
