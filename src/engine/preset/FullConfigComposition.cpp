// Composing the flat configuration of the bundle's selection, with the
// bookkeeping keys that let a loaded configuration be split back into presets.
#include "preset/PresetBundle.hpp"

#include "config/ConfigOptionEnum.hpp"
#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "config/ConfigText.hpp"
#include "config/PrintConfig.hpp"

#include <algorithm>
#include <set>

namespace Zintra {

namespace {

// Keys that name presets; they never count as a difference to a parent.
const std::set<std::string> &ignored_difference_keys()
{
    static const std::set<std::string> keys{"inherits", "print_settings_id", "filament_settings_id", "printer_settings_id"};
    return keys;
}

std::string text_of(const ConfigBase &config, const char *key)
{
    const auto *option = dynamic_cast<const ConfigOptionString *>(config.find_option(key));
    return option != nullptr ? option->value : std::string();
}

std::string selected_name(const PresetCollection &collection)
{
    return collection.get_selected_preset_name();
}

// Keys the edited preset changed against the selected preset's parent.
std::string differences_to_parent(const PresetCollection &collection)
{
    const Preset *parent = collection.get_selected_preset_parent();
    if (parent == nullptr)
        return {};
    return join_quoted_string_list(PresetCollection::dirty_options_ignoring(&collection.get_edited_preset(), parent, false,
                                                                            ignored_difference_keys()));
}

// Keys a slot's filament configuration changed against its reference.
std::string slot_differences(const PresetCollection &filaments, const Preset &slot_preset)
{
    const Preset *reference = nullptr;
    if (slot_preset.is_system || slot_preset.is_default)
        // The selected preset's saved record, so that unsaved edits count.
        reference = slot_preset.name == selected_name(filaments) ? filaments.find_preset(slot_preset.name, false, true)
                                                                 : &slot_preset;
    else if (const std::string parent = Preset::inherits_of(slot_preset.config); !parent.empty())
        reference = filaments.find_preset(parent, false, true);
    if (reference == nullptr)
        return {};
    std::vector<std::string> keys = slot_preset.config.differing_keys(reference->config);
    std::erase_if(keys, [](const std::string &key) { return ignored_difference_keys().count(key) > 0; });
    return join_quoted_string_list(keys);
}

// The preset a slot names (the edited copy for the selected one); the first
// visible preset, else the default one, for an unknown name.
const Preset &slot_preset(const PresetCollection &filaments, const std::string &name)
{
    if (const Preset *preset = filaments.find_preset(name))
        return *preset;
    const size_t first_visible = filaments.first_visible_index();
    if (first_visible >= filaments.size())
        return filaments.preset(0);
    return first_visible == filaments.get_selected_idx() ? filaments.get_edited_preset() : filaments.preset(first_visible);
}

void store_if_any(DynamicPrintConfig &config, const char *key, const std::vector<std::string> &entries)
{
    if (std::any_of(entries.begin(), entries.end(), [](const std::string &entry) { return !entry.empty(); }))
        config.set_key_value(key, std::make_unique<ConfigOptionStrings>(entries));
}

void set_technology(DynamicPrintConfig &config, PrinterTechnology technology)
{
    config.set_key_value("printer_technology", std::make_unique<ConfigOptionEnum<PrinterTechnology>>(technology));
}

// One value per slot for every filament key; a slot lacking a key (which
// loading never produces) takes the default filament's value.
void merge_slot_configs(DynamicPrintConfig &out, const ConfigBase &defaults, const std::vector<const Preset *> &slots)
{
    for (const std::string &key : defaults.option_keys()) {
        if (key == "compatible_prints" || key == "compatible_printers")
            continue;
        ConfigOption *target = out.option(key, false);
        if (target == nullptr)
            continue;
        auto *list = dynamic_cast<ConfigOptionVectorBase *>(target);
        if (list == nullptr) {
            if (const ConfigOption *first = slots.front()->config.find_option(key))
                target->set(first);
            continue;
        }
        std::vector<const ConfigOption *> values;
        values.reserve(slots.size());
        for (const Preset *slot : slots) {
            const ConfigOption *value = slot->config.find_option(key);
            values.push_back(value != nullptr ? value : defaults.find_option(key));
        }
        list->set(values);
    }
}

void clamp_int(DynamicPrintConfig &config, const char *key, int low, int high, int fallback)
{
    if (auto *option = dynamic_cast<ConfigOptionInt *>(config.option(key, false)))
        if (option->value < low || option->value > high)
            option->value = fallback < 0 ? std::clamp(option->value, low, high) : fallback;
}

// Filament indices are 1-based with 0 meaning "any"; walls and infill need a real one.
void clamp_filament_indices(DynamicPrintConfig &config, int slot_count)
{
    for (const char *key : {"support_filament", "support_interface_filament", "wipe_tower_filament"})
        clamp_int(config, key, 0, slot_count, -1);
    for (const char *key : {"wall_filament", "sparse_infill_filament", "solid_infill_filament"})
        clamp_int(config, key, 1, slot_count, 1);
}

bool is_fff(const ConfigBase &printer_config)
{
    const ConfigOption *technology = printer_config.find_option("printer_technology");
    return technology == nullptr || technology->getInt() == ptFFF;
}

} // namespace

std::vector<std::string> PresetBundle::slot_names() const
{
    return filament_presets.empty() ? std::vector<std::string>{filaments.get_edited_preset().name} : filament_presets;
}

DynamicPrintConfig PresetBundle::full_config() const
{
    return is_fff(printers.get_edited_preset().config) ? compose_fff_config() : compose_sla_config();
}

DynamicPrintConfig PresetBundle::full_config_without_print_host() const
{
    DynamicPrintConfig config = full_config();
    for (const std::string &key : print_host_keys())
        config.erase(key);
    return config;
}

DynamicPrintConfig PresetBundle::compose_fff_config() const
{
    const Preset &print    = prints.get_edited_preset();
    const Preset &filament = filaments.get_edited_preset();
    const Preset &printer  = printers.get_edited_preset();
    const ConfigBase &filament_defaults = filaments.preset(0).config;

    DynamicPrintConfig out;
    out.copy_all_options(FullPrintConfig::defaults(), true);
    out.copy_all_options(print.config, true);
    out.copy_all_options(filament_defaults, true);
    out.copy_all_options(printer.config, true);
    out.copy_all_options(project_config, true);

    std::vector<std::string> machine_conditions{text_of(print.config, "compatible_printers_condition")};
    std::vector<std::string> process_conditions;
    std::vector<std::string> inherits{Preset::inherits_of(print.config)};
    std::vector<std::string> differences{differences_to_parent(prints)};
    std::vector<std::string> print_compatible_printers;
    if (const auto *list = dynamic_cast<const ConfigOptionStrings *>(print.config.find_option("compatible_printers")))
        print_compatible_printers = list->values;
    std::vector<std::string> filament_ids;

    const std::vector<std::string> slots = slot_names();
    if (slots.size() == 1) {
        out.copy_all_options(filament.config, true);
        machine_conditions.push_back(text_of(filament.config, "compatible_printers_condition"));
        process_conditions.push_back(text_of(filament.config, "compatible_prints_condition"));
        inherits.push_back(Preset::inherits_of(slot_preset(filaments, slots.front()).config));
        filament_ids.push_back(filament.filament_id);
        differences.push_back(differences_to_parent(filaments));
    } else {
        std::vector<const Preset *> slot_presets;
        for (const std::string &name : slots) {
            const Preset *preset = &slot_preset(filaments, name);
            slot_presets.push_back(preset);
            machine_conditions.push_back(text_of(preset->config, "compatible_printers_condition"));
            process_conditions.push_back(text_of(preset->config, "compatible_prints_condition"));
            inherits.push_back(Preset::inherits_of(preset->config));
            filament_ids.push_back(preset->filament_id);
            differences.push_back(slot_differences(filaments, *preset));
        }
        merge_slot_configs(out, filament_defaults, slot_presets);
    }
    inherits.push_back(Preset::inherits_of(printer.config));
    differences.push_back(differences_to_parent(printers));

    for (const char *key : {"compatible_prints", "compatible_prints_condition", "compatible_printers",
                            "compatible_printers_condition", "inherits", "different_settings_to_system"})
        out.erase(key);
    clamp_filament_indices(out, int(slots.size()));

    out.set_key_value("print_settings_id", std::make_unique<ConfigOptionString>(selected_name(prints)));
    out.set_key_value("filament_settings_id", std::make_unique<ConfigOptionStrings>(slots));
    out.set_key_value("printer_settings_id", std::make_unique<ConfigOptionString>(selected_name(printers)));
    out.set_key_value("filament_ids", std::make_unique<ConfigOptionStrings>(filament_ids));

    store_if_any(out, "compatible_machine_expression_group", machine_conditions);
    store_if_any(out, "compatible_process_expression_group", process_conditions);
    store_if_any(out, "inherits_group", inherits);
    store_if_any(out, "different_settings_to_system", differences);
    store_if_any(out, "print_compatible_printers", print_compatible_printers);
    set_technology(out, ptFFF);
    return out;
}

DynamicPrintConfig PresetBundle::compose_sla_config() const
{
    const Preset &print    = sla_prints.get_edited_preset();
    const Preset &material = sla_materials.get_edited_preset();
    const Preset &printer  = printers.get_edited_preset();

    DynamicPrintConfig out;
    out.copy_all_options(SLAFullPrintConfig::defaults(), true);
    out.copy_all_options(print.config, true);
    out.copy_all_options(material.config, true);
    out.copy_all_options(printer.config, true);

    const std::vector<std::string> machine_conditions{text_of(print.config, "compatible_printers_condition"),
                                                      text_of(material.config, "compatible_printers_condition")};
    const std::vector<std::string> process_conditions{text_of(material.config, "compatible_prints_condition")};
    const std::vector<std::string> inherits{Preset::inherits_of(print.config), Preset::inherits_of(material.config),
                                            Preset::inherits_of(printer.config)};

    for (const char *key : {"compatible_printers", "compatible_printers_condition", "inherits"})
        out.erase(key);
    out.set_key_value("sla_print_settings_id", std::make_unique<ConfigOptionString>(selected_name(sla_prints)));
    out.set_key_value("sla_material_settings_id", std::make_unique<ConfigOptionString>(selected_name(sla_materials)));
    out.set_key_value("printer_settings_id", std::make_unique<ConfigOptionString>(selected_name(printers)));

    store_if_any(out, "compatible_machine_expression_group", machine_conditions);
    store_if_any(out, "compatible_process_expression_group", process_conditions);
    store_if_any(out, "inherits_group", inherits);
    set_technology(out, ptSLA);
    return out;
}

bool PresetBundle::edited_filament_only_in_slot(size_t slot) const
{
    if (slot >= filament_presets.size() || filament_presets[slot] != filaments.get_edited_preset().name)
        return false;
    for (size_t other = 0; other < filament_presets.size(); ++other)
        if (other != slot && filament_presets[other] == filament_presets[slot])
            return false;
    return true;
}

} // namespace Zintra
