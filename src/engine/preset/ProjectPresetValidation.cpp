// Checks of a project's presets against the system presets, the networked
// vendor's tests, the user's printers as a vendor, and per-type dispatch.
#include "preset/PresetBundle.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigText.hpp"

#include <boost/log/trivial.hpp>

namespace Zintra {

namespace {

const char *const validate_log = "Zintra::PresetBundle::validate_presets";

const std::set<std::string> &gcode_keys()
{
    static const std::set<std::string> keys{"filament_start_gcode",   "filament_end_gcode",       "change_filament_gcode",
                                            "layer_change_gcode",     "before_layer_change_gcode", "machine_start_gcode",
                                            "machine_end_gcode",      "machine_pause_gcode",       "template_custom_gcode",
                                            "printing_by_object_gcode", "time_lapse_gcode"};
    return keys;
}

std::vector<std::string> strings_or_empty(const ConfigBase &config, const char *key)
{
    const auto *option = dynamic_cast<const ConfigOptionStrings *>(config.find_option(key));
    return option != nullptr ? option->values : std::vector<std::string>();
}

std::string text_or_empty(const ConfigBase &config, const char *key)
{
    const auto *option = dynamic_cast<const ConfigOptionString *>(config.find_option(key));
    return option != nullptr ? option->value : std::string();
}

} // namespace

int PresetBundle::validate_presets(const std::string &file_name, DynamicPrintConfig &config,
                                   std::set<std::string> &different)
{
    for (const char *key : {"inherits_group", "filament_settings_id"})
        config.option(key, true);
    const std::string printer_name = config.opt_string("printer_settings_id", true);
    const auto       *diameters    = dynamic_cast<const ConfigOptionFloats *>(config.find_option("filament_diameter"));
    const size_t      count        = std::min(diameters != nullptr ? diameters->values.size() : 0, max_filament_slots);

    std::vector<std::string> inherits = strings_or_empty(config, "inherits_group");
    std::vector<std::string> changes  = strings_or_empty(config, "different_settings_to_system");
    std::vector<std::string> names    = strings_or_empty(config, "filament_settings_id");
    inherits.resize(count + 2);
    changes.resize(count + 2);
    names.resize(count);

    int result = 0;
    if (!printers.validate_preset(printer_name, inherits[count + 1])) {
        BOOST_LOG_TRIVIAL(warning) << validate_log << ":file_name " << file_name
                                   << ", found the printer preset not inherit from system";
        different.insert(printer_name);
        result = 1;
    }
    for (size_t i = 1; i <= count; ++i)
        if (!filaments.validate_preset(names[i - 1], inherits[i])) {
            BOOST_LOG_TRIVIAL(warning) << validate_log << ":file_name " << file_name << ", found the filament " << i
                                       << " preset not inherit from system";
            different.insert(names[i - 1]);
            result = 2;
        }
    if (result != 0) {
        BOOST_LOG_TRIVIAL(warning) << validate_log << ":file_name " << file_name << ", found self defined presets, count "
                                   << different.size();
        return result;
    }

    for (size_t i = 1; i <= count + 1; ++i) {
        std::vector<std::string> keys;
        split_quoted_string_list(changes[i], keys);
        for (const std::string &key : keys)
            if (gcode_keys().count(key) > 0) {
                different.insert(key);
                BOOST_LOG_TRIVIAL(warning) << validate_log << ":preset index " << i << ", different key " << key;
            }
    }
    if (!different.empty()) {
        BOOST_LOG_TRIVIAL(warning) << validate_log << ":file_name " << file_name << ", found different gcodes count "
                                   << different.size();
        return 3;
    }
    BOOST_LOG_TRIVIAL(info) << validate_log << ":file_name " << file_name << ", validate presets success!";
    return 0;
}

int PresetBundle::is_uvl_vendor() const
{
    const std::string model_name = text_or_empty(printers.get_edited_preset().config, "printer_model");
    std::string       vendor_id;
    for (const auto &[id, vendor] : vendors)
        for (const PrinterModel &model : vendor.models)
            if (model.name == model_name) {
                vendor_id = id;
                break;
            }
    return vendor_id == "UVL" ? 3 : 0;
}

bool PresetBundle::use_uvl_network() const
{
    const ConfigOption *printhost = printers.get_edited_preset().config.find_option("uvl_use_printhost");
    return is_uvl_vendor() == 3 && (printhost == nullptr || !printhost->getBool());
}

bool PresetBundle::use_uvl_device_tab() const
{
    if (is_uvl_vendor() != 3)
        return false;
    return use_uvl_network() || text_or_empty(printers.get_edited_preset().config, "print_host_webui").empty();
}

VendorProfile PresetBundle::make_custom_vendor_profile() const
{
    VendorProfile custom("Custom");
    custom.name = "Custom";
    for (const Preset &printer : printers) {
        if (printer.is_system || printer.is_default || printers.find_base_preset(printer) != &printer)
            continue;
        const std::string model_name = text_or_empty(printer.config, "printer_model");
        auto model = std::find_if(custom.models.begin(), custom.models.end(),
                                  [&model_name](const PrinterModel &m) { return m.name == model_name; });
        if (model == custom.models.end()) {
            custom.models.emplace_back();
            model       = std::prev(custom.models.end());
            model->id   = model_name;
            model->name = model_name;
        }
        model->variants.emplace_back(text_or_empty(printer.config, "printer_variant"));
    }
    return custom;
}

int PresetBundle::get_differed_values_to_update(const Preset &preset, std::map<std::string, std::string> &key_values)
{
    switch (preset.type) {
    case Preset::Type::Print: return prints.get_differed_values_to_update(preset, key_values);
    case Preset::Type::Filament: return filaments.get_differed_values_to_update(preset, key_values);
    case Preset::Type::Printer: return printers.get_differed_values_to_update(preset, key_values);
    default:
        BOOST_LOG_TRIVIAL(info) << "Zintra::PresetBundle::get_differed_values_to_update" << " invalid type "
                                << int(preset.type) << ", return directly";
        return -1;
    }
}

std::unique_ptr<Preset> PresetBundle::get_preset_differed_for_save(const Preset &preset) const
{
    switch (preset.type) {
    case Preset::Type::Print: return prints.copy_with_differences_only(preset);
    case Preset::Type::Filament: return filaments.copy_with_differences_only(preset);
    case Preset::Type::Printer: return printers.copy_with_differences_only(preset);
    default:
        BOOST_LOG_TRIVIAL(info) << "Zintra::PresetBundle::get_preset_differed_for_save" << " invalid type "
                                << int(preset.type) << ", return directly";
        return nullptr;
    }
}

std::string PresetBundle::get_preset_name_by_alias(Preset::Type type, const std::string &alias) const
{
    switch (type) {
    case Preset::Type::Invalid:
    case Preset::Type::Printer: return alias;
    case Preset::Type::Print: return prints.get_preset_name_by_alias(alias);
    case Preset::Type::SlaPrint: return sla_prints.get_preset_name_by_alias(alias);
    case Preset::Type::Filament: return filaments.get_preset_name_by_alias(alias);
    default: return sla_materials.get_preset_name_by_alias(alias);
    }
}

} // namespace Zintra
