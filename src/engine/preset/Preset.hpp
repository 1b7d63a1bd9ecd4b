// One stored preset: its kind, state flags, name and file, settings, the ids
// that tie it to a vendor profile and to the user's account, and the small
// operations that belong to the record itself.
#pragma once

#include "config/DynamicPrintConfig.hpp"
#include "config/Semver.hpp"
#include "preset/VendorProfile.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Zintra {

class AppConfig;
class PresetBundle;

class Preset
{
public:
    enum class Type : std::int32_t {
        Invalid         = 0,
        Print           = 1,
        SlaPrint        = 2,
        Filament        = 3,
        SlaMaterial     = 4,
        Printer         = 5,
        PhysicalPrinter = 7,
    };

    Preset() = default;
    Preset(Type type, const std::string &name, bool is_default = false)
        : type(type), is_default(is_default), name(name) {}
    Preset(const Preset &other)                = default;
    Preset(Preset &&other) noexcept            = default;
    Preset &operator=(const Preset &other)     = default;
    Preset &operator=(Preset &&other) noexcept = default;

    Type type       = Type::Invalid;
    bool is_default = false;
    // Loaded from a project, G-code or settings file outside the preset folders.
    bool is_external = false;
    // Read-only preset of a vendor profile.
    bool is_system  = false;
    bool is_visible = true;
    // The edited copy differs from the stored preset.
    bool is_dirty      = false;
    bool is_compatible = true;
    bool is_project_embedded = false;
    // Substitutions the project reader made; shared by a record and its
    // copies until the project loader takes them over.
    std::shared_ptr<ValueSubstitutions> substitutions;

    std::string name;
    std::string file;
    // Points into the preset bundle's vendor map, which outlives the presets.
    const VendorProfile *vendor = nullptr;
    bool                 loaded = false;
    DynamicPrintConfig   config;

    std::string              alias;
    std::vector<std::string> renamed_from;
    Semver                   version;

    // Account synchronisation.
    std::string  setting_id;
    std::string  filament_id;
    std::string  user_id;
    std::string  base_id;
    std::string  sync_info;
    // "1" for a preset the user defined as one of its own.
    std::string  custom_defined;
    std::string  description;
    std::int64_t updated_time = 0;
    std::map<std::string, std::string> key_values;

    bool operator<(const Preset &other) const { return name < other.name; }

    // "process", "filament", "machine", "physical_printer"; "invalid" otherwise.
    static std::string type_name(Type type);
    // "process"/"print", "filament", "machine"/"printer"; exact words only.
    static Type type_from_name(const std::string &name);

    static const std::string &suffix_modified();
    static void               set_suffix_modified(const std::string &marker);
    // The name without a leading modified marker.
    static std::string strip_modified_suffix(const std::string &name);

    // The modified marker when dirty, then the alias (or the name when the
    // alias is empty or no_alias is set).
    std::string label(bool no_alias) const;

    bool is_custom_defined() const { return custom_defined == "1"; }

    // The parent's name; an absent "inherits" is created empty first.
    static std::string &inherits(DynamicPrintConfig &config);
    std::string        &inherits() { return inherits(config); }
    // Reads without creating: empty when the configuration holds no "inherits".
    static std::string inherits_of(const ConfigBase &config);
    // The compatibility conditions, created empty when missing.
    static std::string &compatible_printers_condition(DynamicPrintConfig &config);
    static std::string &compatible_prints_condition(DynamicPrintConfig &config);

    // The type of the first filament; display_name gets the text to show.
    std::string get_filament_type(std::string &display_name) const;

    // Brings the per-filament lists of a loaded configuration to the length
    // of "filament_diameter" and splits legacy resin corrections.
    static void normalize(DynamicPrintConfig &config);
    // Erases the keys that reference lacks; returns them joined by ", ".
    static std::string drop_unknown_keys(DynamicPrintConfig &config, const DynamicPrintConfig &reference);

    // Hides vendor printers and materials the user did not enable.
    void set_visible_from_appconfig(const AppConfig &app_config);

    // The vendor's model whose id is this preset's "printer_model"; none
    // without a vendor or a model name.
    const PrinterModel *vendor_printer_model() const;
    // The model code of the model named by this preset's "printer_model";
    // empty without a bundle or a match.
    std::string printer_model_id(const PresetBundle *bundle) const;
    // The bed type number this printer defaults to.
    int         get_default_bed_type(const PresetBundle *bundle) const;
    static bool uses_cool_plate_by_default(const PresetBundle *bundle);

    // Files of this preset. Writers refuse a preset without a file path.
    // Writes the JSON file (only the options that differ from parent_config
    // when given) and then the side file.
    void save(const DynamicPrintConfig *parent_config);
    // An empty path writes beside the JSON file.
    void save_info(std::string info_path = {});
    // Reads the ".info" side file; false (logged, nothing taken) for a file
    // the INI reader refuses.
    bool load_info(const std::string &info_path);
    // Removes the JSON file and its side file; nothing for an embedded preset.
    void remove_files();
    // Rebuilds a child's settings as the parent's with its own file on top.
    void refresh_from_parent(const DynamicPrintConfig &parent_config);

    // Option keys of each kind.
    static const std::vector<std::string> &print_options();
    static const std::vector<std::string> &filament_options();
    static const std::vector<std::string> &machine_limits_options();
    static const std::vector<std::string> &nozzle_options();
    static const std::vector<std::string> &printer_options();
    static const std::vector<std::string> &sla_print_options();
    static const std::vector<std::string> &sla_material_options();
    static const std::vector<std::string> &sla_printer_options();
};

} // namespace Zintra
