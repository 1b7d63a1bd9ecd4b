// Building, copying and the data folders of the preset bundle.
#include "preset/PresetBundle.hpp"

#include "config/PrintConfig.hpp"
#include "platform/DataPaths.hpp"
#include "platform/Exception.hpp"
#include "preset/PresetKeyLists.hpp"

#include <boost/log/trivial.hpp>

#include <filesystem>

namespace Zintra {

namespace fs = std::filesystem;

namespace {

// Creates the keys no static configuration carries, with their defined defaults.
void add_keys(Preset &preset, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        preset.config.option(key, true);
}

} // namespace

const std::vector<std::string> &PresetBundle::project_option_keys()
{
    static const std::vector<std::string> keys{"flush_volumes_vector", "flush_volumes_matrix", "filament_colour",
                                               "wipe_tower_x",         "wipe_tower_y",         "wipe_tower_rotation_angle",
                                               "curr_bed_type",        "flush_multiplier"};
    return keys;
}

const std::vector<std::string> &PresetBundle::print_host_keys()
{
    static const std::vector<std::string> keys{"print_host",      "print_host_webui",   "printhost_apikey", "printhost_cafile",
                                               "printhost_user",  "printhost_password", "printhost_port"};
    return keys;
}

PresetBundle::PresetBundle()
    : prints(Preset::Type::Print, Preset::print_options(), FullPrintConfig::defaults(), "Default Setting")
    , sla_prints(Preset::Type::SlaPrint, Preset::sla_print_options(), SLAFullPrintConfig::defaults(), "Default Setting")
    , filaments(Preset::Type::Filament, Preset::filament_options(), FullPrintConfig::defaults(), "Default Filament")
    , sla_materials(Preset::Type::SlaMaterial, Preset::sla_material_options(), SLAFullPrintConfig::defaults(),
                    "Default Setting")
    , printers(Preset::Type::Printer, Preset::printer_options(), FullPrintConfig::defaults(), "Default Printer")
    , physical_printers(physical_printer_options)
{
    add_keys(prints.preset(0), {"print_settings_id", "compatible_printers_condition", "inherits"});

    Preset &filament = filaments.preset(0);
    filament.config.set_key_value("filament_settings_id", std::make_unique<ConfigOptionStrings>(std::vector<std::string>{""}));
    add_keys(filament, {"compatible_printers_condition", "inherits"});
    filament.config.null_nullables();

    add_keys(sla_materials.preset(0), {"sla_material_settings_id", "compatible_printers_condition", "inherits"});

    Preset &sla_print = sla_prints.preset(0);
    add_keys(sla_print, {"sla_print_settings_id"});
    sla_print.config.set_key_value("filename_format", std::make_unique<ConfigOptionString>("[input_filename_base].rz1"));
    add_keys(sla_print, {"compatible_printers_condition", "inherits"});

    add_keys(printers.preset(0), {"printer_settings_id", "printer_model", "printer_variant", "thumbnails",
                                  "default_print_profile", "default_filament_profile", "inherits"});

    for (PresetCollection *collection : collections())
        collection->select_preset(0);

    project_config.copy_listed_options(FullPrintConfig::defaults(), project_option_keys());
}

PresetBundle::PresetBundle(const PresetBundle &other) : PresetBundle()
{
    copy_from(other);
}

std::vector<PresetCollection *> PresetBundle::collections()
{
    return {&prints, &sla_prints, &filaments, &sla_materials, &printers};
}

PresetBundle &PresetBundle::copy_from(const PresetBundle &other)
{
    prints        = other.prints;
    sla_prints    = other.sla_prints;
    filaments     = other.filaments;
    sla_materials = other.sla_materials;
    printers      = other.printers;
    if (&other != this) {
        physical_printers = other.physical_printers;
        filament_presets  = other.filament_presets;
        vendors           = other.vendors;
        project_config    = other.project_config;
    }
    // The copied presets still point into the other bundle's vendors.
    for (PresetCollection *collection : collections())
        collection->update_vendor_references(vendors);
    return *this;
}

void PresetBundle::setup_directories()
{
    const fs::path data = fs::path(data_dir()).make_preferred();
    for (const fs::path &folder : {data, data / "ota", data / "system", data / "user"}) {
        if (fs::is_directory(folder))
            continue;
        if (fs::create_directory(folder))
            continue;
        if (!fs::is_directory(folder))
            throw RuntimeError("Unable to create directory " + folder.string());
        BOOST_LOG_TRIVIAL(warning) << "creating directory " << folder.string()
                                   << " failed, maybe created by other instance, go on!";
    }
}

Semver PresetBundle::get_vendor_profile_version(const std::string &vendor_id) const
{
    const auto vendor = vendors.find(vendor_id);
    return vendor == vendors.end() ? Semver() : vendor->second.config_version;
}

void PresetBundle::rebuild_name_maps()
{
    for (PresetCollection *collection : collections())
        collection->rebuild_rename_table();
    for (PresetCollection *collection : {&prints, &sla_prints, &filaments, &sla_materials})
        collection->rebuild_alias_table();
}

} // namespace Zintra
