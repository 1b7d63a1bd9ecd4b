// Collections built the way the preset bundle builds them, and preset files
// written into a test folder.
#pragma once

#include "config/PrintConfig.hpp"
#include "preset/PresetCollection.hpp"

#include "helpers/TempFolder.hpp"

#include <memory>
#include <string>

namespace Zintra::test {

// The default preset also holds the bookkeeping keys that the preset bundle adds.
inline std::unique_ptr<PresetCollection> make_collection(Preset::Type type)
{
    const ConfigBase                 &defaults = FullPrintConfig::defaults();
    std::unique_ptr<PresetCollection> collection;
    std::vector<std::string>          extra_keys;
    switch (type) {
    case Preset::Type::Filament:
        collection = std::make_unique<PresetCollection>(type, Preset::filament_options(), defaults, "Default Filament");
        extra_keys = {"filament_settings_id", "compatible_printers_condition", "inherits"};
        break;
    case Preset::Type::Printer:
        collection = std::make_unique<PrinterPresetCollection>(type, Preset::printer_options(), defaults, "Default Printer");
        extra_keys = {"printer_settings_id", "printer_model", "printer_variant", "thumbnails", "default_print_profile",
                      "default_filament_profile", "inherits"};
        break;
    default:
        collection = std::make_unique<PresetCollection>(type, Preset::print_options(), defaults, "Default Setting");
        extra_keys = {"print_settings_id", "compatible_printers_condition", "inherits"};
        break;
    }
    for (const std::string &key : extra_keys)
        collection->preset(0).config.option(key, true);
    collection->select_preset(0);
    return collection;
}

// A configuration of the collection's first preset with one value changed.
inline DynamicPrintConfig config_with(const PresetCollection &collection, const std::string &key, const std::string &value)
{
    DynamicPrintConfig config = collection.preset(0).config;
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    config.set_from_text(key, value, context);
    return config;
}

// Sets one option from its text form, refusing values that do not parse.
inline void set_option_text(DynamicPrintConfig &config, const std::string &key, const std::string &value)
{
    ConfigSubstitutionContext context(SubstitutionRule::Reject);
    config.set_from_text(key, value, context);
}

inline int    int_of(const ConfigBase &config, const char *key) { return config.find_option(key)->getInt(); }
inline double float_of(const ConfigBase &config, const char *key) { return config.find_option(key)->getFloat(); }

// A user preset file: "version" plus the given members (JSON text without braces).
inline std::string write_preset_file(const TempFolder &folder, const std::string &relative_path, const std::string &members)
{
    return folder.write(relative_path, "{\n\"version\": \"1.2.3.4\"" + (members.empty() ? std::string() : ",\n" + members) + "\n}\n");
}

} // namespace Zintra::test
