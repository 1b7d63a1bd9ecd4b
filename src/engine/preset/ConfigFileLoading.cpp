// Loading a G-code file's or a project's full configuration back into the
// bundle: the configuration is split into one print, one printer and one
// filament preset per slot, each found, edited or added by its collection.
#include "preset/PresetBundle.hpp"

#include "config/ConfigOptionLists.hpp"
#include "config/ConfigOptionSingle.hpp"
#include "config/ConfigText.hpp"
#include "config/PrintConfig.hpp"
#include "config/PrinterTechnology.hpp"
#include "platform/Exception.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>

namespace Zintra {

namespace {

// Moves a list out of the configuration (leaving it there empty) and sizes it.
std::vector<std::string> take_list(DynamicPrintConfig &config, const std::string &key)
{
    auto *option = dynamic_cast<ConfigOptionStrings *>(config.option(key, true));
    if (option == nullptr)
        return {};
    std::vector<std::string> values = std::move(option->values);
    option->values.clear();
    return values;
}

std::vector<std::string> take_list(DynamicPrintConfig &config, const std::string &key, size_t size)
{
    std::vector<std::string> values = take_list(config, key);
    values.resize(size);
    return values;
}

// The bookkeeping lists of a composed configuration, one entry per preset.
struct LoadedBookkeeping
{
    std::vector<std::string> machine_conditions;
    std::vector<std::string> process_conditions;
    std::vector<std::string> inherits;
    std::vector<std::string> differences;
    std::vector<std::string> filament_ids;
    std::vector<std::string> print_compatible_printers;
};

// Where the loaded presets come from.
struct LoadSource
{
    std::string name_or_path;
    std::string name;
    Semver      file_version;
};

// The keys a preset keeps from the file; the preset's names never count.
std::set<std::string> difference_set(const std::string &joined_keys)
{
    std::vector<std::string> keys;
    split_quoted_string_list(joined_keys, keys);
    std::set<std::string> result(keys.begin(), keys.end());
    result.insert({"inherits", "print_settings_id", "filament_settings_id", "printer_settings_id"});
    return result;
}

std::string list_entry(const std::vector<std::string> &list, size_t index)
{
    return index < list.size() ? list[index] : std::string();
}

// The print or printer preset of entry k, selected in its collection.
void load_entry_preset(PresetCollection &collection, const LoadSource &source, const LoadedBookkeeping &lists,
                       DynamicPrintConfig &config, size_t k, const std::string &id_key)
{
    const std::string inherits                   = list_entry(lists.inherits, k);
    config.opt_string("inherits", true)          = inherits;
    config.opt_string("compatible_printers_condition", true) = list_entry(lists.machine_conditions, k);
    if (k > 0 && k - 1 < lists.process_conditions.size())
        config.opt_string("compatible_prints_condition", true) = lists.process_conditions[k - 1];
    BOOST_LOG_TRIVIAL(info) << __FUNCTION__ << ": , name " << source.name << ", is_external true, inherits " << inherits;
    const std::string stored_name = config.opt_string(id_key, true);
    collection.load_external_preset(source.name_or_path, source.name, stored_name, config,
                                    difference_set(list_entry(lists.differences, k)), PresetSelectMode::select,
                                    source.file_version);
}

// One configuration per slot over the default filament: single values are
// shared, slot i takes element i of every list (the first when it is short).
std::vector<DynamicPrintConfig> split_filament_slots(const DynamicPrintConfig &loaded, const DynamicPrintConfig &base,
                                                     size_t slot_count)
{
    std::vector<DynamicPrintConfig> slots(slot_count, base);
    for (const std::string &key : base.option_keys()) {
        const ConfigOption *value = loaded.find_option(key);
        if (value == nullptr)
            continue;
        if (value->is_scalar()) {
            for (DynamicPrintConfig &slot : slots)
                slot.set_key_value(key, value->clone());
            continue;
        }
        if (key == "compatible_printers" || key == "compatible_prints")
            continue;
        for (size_t i = 0; i < slot_count; ++i) {
            auto *target = dynamic_cast<ConfigOptionVectorBase *>(slots[i].option(key));
            // A default list without entries gets one to take the slot's value.
            if (target->empty() && !static_cast<const ConfigOptionVectorBase *>(value)->empty())
                target->resize(1, value);
            target->set_at(value, 0, i);
        }
    }
    return slots;
}

} // namespace

ValueSubstitutions PresetBundle::load_config_file(const std::string &path, SubstitutionRule rule)
{
    if (!boost::algorithm::iends_with(path, ".gcode")) {
        BOOST_LOG_TRIVIAL(error) << __FUNCTION__ << " can not load config file " << path << " not from gcode";
        throw RuntimeError("Unknown configuration file: " + path);
    }
    BOOST_LOG_TRIVIAL(info) << __FUNCTION__ << " enter, gcodefile " << path << ", compatibility_rule "
                            << static_cast<int>(rule);
    DynamicPrintConfig config;
    config.copy_all_options(FullPrintConfig::defaults(), true);
    ValueSubstitutions substitutions = config.load_from_gcode_file(path, rule);
    Preset::normalize(config);
    load_config_file_config(path, std::move(config), Semver());
    return substitutions;
}

void PresetBundle::load_config_file_config(const std::string &name_or_path, DynamicPrintConfig config,
                                           const Semver &file_version)
{
    const ConfigOption *technology_option = config.find_option("printer_technology");
    const bool is_fff = technology_option == nullptr || technology_option->getInt() == ptFFF;
    if (auto *compatible = dynamic_cast<ConfigOptionStrings *>(config.option("compatible_printers")))
        compatible->values.clear();

    // A file without colours still has one slot, and no file more than the
    // selection can store.
    const auto  *colours     = dynamic_cast<const ConfigOptionStrings *>(config.find_option("filament_colour"));
    const size_t file_slots  = colours != nullptr ? colours->values.size() : 0;
    const size_t slot_count  = std::clamp<size_t>(file_slots, 1, max_filament_slots);
    const LoadSource source{name_or_path, boost::filesystem::path(name_or_path).filename().string(), file_version};
    BOOST_LOG_TRIVIAL(info) << __FUNCTION__ << ": , name_or_path " << name_or_path << ", is_external true, num_filaments "
                            << file_slots;

    LoadedBookkeeping lists;
    lists.machine_conditions        = take_list(config, "compatible_machine_expression_group", slot_count + 2);
    lists.process_conditions        = take_list(config, "compatible_process_expression_group", slot_count);
    lists.inherits                  = take_list(config, "inherits_group", slot_count + 2);
    lists.differences               = take_list(config, "different_settings_to_system", slot_count + 2);
    lists.filament_ids              = take_list(config, "filament_ids", slot_count);
    lists.print_compatible_printers = take_list(config, "print_compatible_printers");

    for (const char *key : is_fff ? std::vector<const char *>{"default_print_profile", "default_filament_profile"}
                                  : std::vector<const char *>{"default_sla_print_profile", "default_sla_material_profile"})
        config.option(key, true);

    if (is_fff) {
        if (!lists.print_compatible_printers.empty())
            config.set_key_value("compatible_printers",
                                 std::make_unique<ConfigOptionStrings>(lists.print_compatible_printers));
        BOOST_LOG_TRIVIAL(info) << __FUNCTION__ << ": load print preset from print_settings_id";
        load_entry_preset(prints, source, lists, config, 0, "print_settings_id");
        if (auto *compatible = dynamic_cast<ConfigOptionStrings *>(config.option("compatible_printers")))
            compatible->values.clear();

        BOOST_LOG_TRIVIAL(info) << __FUNCTION__ << ": load printer preset from printer_settings_id";
        load_entry_preset(printers, source, lists, config, slot_count + 1, "printer_settings_id");

        auto *stored_names = dynamic_cast<ConfigOptionStrings *>(config.option("filament_settings_id", true));
        stored_names->values.resize(slot_count);
        if (slot_count >= 2) {
            std::vector<DynamicPrintConfig> slots = split_filament_slots(config, filaments.preset(0).config, slot_count);
            filament_presets.assign(slot_count, std::string());
            BOOST_LOG_TRIVIAL(info) << __FUNCTION__ << ": load multiple filament preset from filament_settings_id";
            // The last slot first, so that a preset added for a later slot
            // cannot displace the first slot's selection.
            for (size_t i = slot_count; i-- > 0;) {
                DynamicPrintConfig &slot = slots[i];
                slot.opt_string("compatible_printers_condition", true) = lists.machine_conditions[i + 1];
                slot.opt_string("compatible_prints_condition", true)   = lists.process_conditions[i];
                slot.opt_string("inherits", true)                      = lists.inherits[i + 1];
                const PresetSelectMode mode = i == 0 ? PresetSelectMode::select : PresetSelectMode::no_select;
                const auto loaded = filaments.load_external_preset(name_or_path, source.name, stored_names->values[i], slot,
                                                                   difference_set(lists.differences[i + 1]), mode,
                                                                   file_version, lists.filament_ids[i]);
                filament_presets[i] = loaded.first->name;
            }
        } else {
            config.opt_string("inherits", true)                      = lists.inherits[1];
            config.opt_string("compatible_printers_condition", true) = lists.machine_conditions[1];
            config.opt_string("compatible_prints_condition", true)   = lists.process_conditions[0];
            BOOST_LOG_TRIVIAL(info) << __FUNCTION__ << ": load single filament preset from filament_settings_id";
            const auto loaded = filaments.load_external_preset(name_or_path, source.name, stored_names->values[0], config,
                                                               difference_set(lists.differences[1]),
                                                               PresetSelectMode::select, file_version,
                                                               lists.filament_ids[0]);
            filament_presets = {loaded.first->name};
        }
        for (const std::string &key : project_option_keys())
            if (const ConfigOption *value = config.find_option(key))
                project_config.set_key_value(key, value->clone());
    }

    update_compatible(ReselectPolicy::never, ReselectPolicy::never);
    update_multi_material_filament_presets();
    physical_printers.unselect_printer();
    BOOST_LOG_TRIVIAL(info) << __FUNCTION__ << ": finished";
}

} // namespace Zintra
