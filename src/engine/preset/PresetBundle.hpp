// The set of all preset collections of one run, with the state that ties them
// into one selection: the filament slots, the project options and the vendor
// profiles the system presets point into.
#pragma once

#include "config/AppConfig.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "config/Semver.hpp"
#include "preset/PhysicalPrinterCollection.hpp"
#include "preset/PresetCollection.hpp"
#include "preset/VendorProfile.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Zintra {

// What the compatibility update does with a selection that no longer suits
// the printer: keep it, replace it if it suited before, or always replace it.
using ReselectPolicy = UnselectIfIncompatible;

class PresetBundle
{
public:
    PresetBundle();
    PresetBundle(const PresetBundle &other);
    PresetBundle &operator=(const PresetBundle &other) { return copy_from(other); }
    PresetBundle &copy_from(const PresetBundle &other);

    // Creates the data folder and its "ota", "system" and "user" folders.
    // Throws RuntimeError when a folder cannot be created.
    void setup_directories();
    // The configuration version of a loaded vendor; 0.0.0 when unknown.
    Semver get_vendor_profile_version(const std::string &vendor_id) const;
    void   rebuild_name_maps();

    // The flat configuration of the current selection, for filament or resin
    // printers after the edited printer's technology.
    DynamicPrintConfig full_config() const;
    // The same without the print-host keys: the form that projects store.
    DynamicPrintConfig full_config_without_print_host() const;
    DynamicPrintConfig compose_fff_config() const;
    DynamicPrintConfig compose_sla_config() const;
    // Whether the slot names the edited filament preset and no other slot does.
    bool edited_filament_only_in_slot(size_t slot) const;

    // Re-judges prints and filaments (resin prints and materials) against the
    // edited printer, replaces selections as the policies say and sizes the
    // slots of a single-extruder multi-material printer to its colours.
    void update_compatible(ReselectPolicy print_policy, ReselectPolicy filament_policy);
    // Sizes the slots of a multi-material printer and the purge volumes to
    // the slot count.
    void update_multi_material_filament_presets();

    // Printer-model files: the vendor's copy in the data folder, else the one
    // shipped in the resources; the hotend falls back to the generic model.
    static std::string get_bed_model_path(const Preset &printer);
    static std::string get_bed_texture_path(const Preset &printer);
    static std::string get_hotend_model_path(const Preset &printer);
    std::string        hotend_model_path_for_model(const std::string &model_name) const;
    std::string        bed_model_path_for_model(const std::string &model_name) const;
    std::string        bed_texture_path_for_model(const std::string &model_name_or_id) const;
    // The model code of the edited printer's model; empty without a match.
    std::string get_printer_model_id() const;
    // The model code of the first model, by vendor id, of that name.
    std::string model_id_for_model_name(const std::string &model_name) const;
    // System printers of the model whose names contain the nozzle ("0.4" for
    // an empty or zero nozzle).
    std::set<std::string> get_printer_names_by_printer_type_and_nozzle(const std::string &printer_type,
                                                                       std::string nozzle) const;
    // The nozzle hardness the vendor's filaments of that type require, 0 when unknown.
    int required_nozzle_hardness_for_filament_type(const std::string &filament_type) const;
    // Marks the default materials of printers without an installed, suitable
    // filament as installed, and refreshes the filaments' visibility.
    void load_installed_filaments(AppConfig &app_config);

    // Loads the configuration block of a G-code file (".gcode", any letter
    // case) into the bundle; returns the values the reader had to replace.
    // Throws RuntimeError for any other file.
    ValueSubstitutions load_config_file(const std::string &path, SubstitutionRule rule);
    // Splits a full configuration, as composed above, into print, printer and
    // filament presets named after the file, finds, edits or adds each and
    // selects them with the file's slots and project options.
    void load_config_file_config(const std::string &name_or_path, DynamicPrintConfig config,
                                 const Semver &file_version);

    // Stores the selection with the selected printer's own record of print,
    // slots, colours and purge volumes.
    void export_selections(AppConfig &app_config);
    // Takes back the selected printer's stored record. Throws
    // std::invalid_argument or std::out_of_range for a malformed number.
    void restore_printer_selections(const AppConfig &app_config);
    // Sets the slot count (raised to a multi-material printer's colours);
    // new slots get the colour when it is not empty.
    void set_num_filaments(unsigned int count, const std::string &new_colour = {});
    void set_filament_preset(size_t slot, const std::string &name);

    // Checks that a project's printer and filaments derive from system presets
    // (1 printer, 2 filament) and changed no G-code (3); 0 when all is well.
    // Offending names or keys are added to the set.
    int validate_presets(const std::string &file_name, DynamicPrintConfig &config, std::set<std::string> &different);
    // 3 when the edited printer's model belongs to the networked vendor, else 0.
    int  is_uvl_vendor() const;
    bool use_uvl_network() const;
    bool use_uvl_device_tab() const;
    // The user's own printers as a vendor named "Custom".
    VendorProfile make_custom_vendor_profile() const;
    // Forwarded to the collection of the preset's type.
    int get_differed_values_to_update(const Preset &preset, std::map<std::string, std::string> &key_values);
    std::unique_ptr<Preset> get_preset_differed_for_save(const Preset &preset) const;
    std::string             get_preset_name_by_alias(Preset::Type type, const std::string &alias) const;

    // Empties the vendors and every collection down to its default presets.
    void reset_collections(bool delete_files);
    // Removes a closed project's presets, reselecting what they held.
    void drop_project_embedded_presets();
    // Saves the edited preset of that kind under the name, keeping the listed
    // options at their saved values.
    void save_preset_changes(const std::string &new_name, Preset::Type type, const std::vector<std::string> &unsaved_keys,
                             bool save_to_project);
    void suppress_default_presets(bool suppress);
    // Chooses the calibration printer and the filaments that suit it.
    void set_calibration_printer(const std::string &printer_name);

    // Hands a project's own presets to the print, filament and printer
    // collections; errors of all three are thrown together as one RuntimeError.
    std::vector<PresetSubstitutions> load_project_embedded_presets(const std::vector<Preset *> &presets,
                                                                   SubstitutionRule rule);
    // Copies of the project's own presets, differences to their parents only
    // and without print-host keys; the caller owns them.
    std::vector<std::unique_ptr<Preset>> get_current_project_embedded_presets() const;

    // Slot counts taken from files and printers never exceed this.
    static constexpr size_t max_filament_slots = 1000;

    // The keys a project contributes to project_config.
    static const std::vector<std::string> &project_option_keys();
    // Keys that name a printer's network host and its credentials.
    static const std::vector<std::string> &print_host_keys();

    PresetCollection          prints;
    PresetCollection          sla_prints;
    PresetCollection          filaments;
    PresetCollection          sla_materials;
    PrinterPresetCollection   printers;
    PhysicalPrinterCollection physical_printers;

    std::vector<std::string>                      filament_presets;
    std::map<std::int32_t, DynamicPrintConfig>    hopra_slot_configs;
    std::vector<std::vector<std::string>>         filament_multi_colours;
    const Preset                                 *calibration_printer = nullptr;
    std::set<const Preset *>                      calibration_filaments;
    DynamicPrintConfig                            project_config;
    VendorMap                                     vendors;

private:
    // The five collections in the order every bundle-wide operation walks them.
    std::vector<PresetCollection *> collections();
    PresetCollection               &collection_of(Preset::Type type);
    // The slot names, or the edited filament alone while no slot exists yet.
    std::vector<std::string> slot_names() const;
    void update_fff_compatible(const PresetWithVendorProfile &printer, ReselectPolicy print_policy,
                               ReselectPolicy filament_policy);
    void update_sla_compatible(const PresetWithVendorProfile &printer, ReselectPolicy print_policy,
                               ReselectPolicy filament_policy);
    void reselect_filament_slots(ReselectPolicy policy, const std::vector<bool> &was_compatible,
                                 const std::vector<std::string> &preferred);
    void adjust_semm_slots();
    void resize_purge_volumes();
    // The selected printer as stored; selects the first visible one first
    // when nothing valid is selected.
    const Preset &selected_printer();
    void restore_record(const AppConfig &app_config, const std::string &printer_name);
    void fit_colours_to_slots(std::vector<std::string> &colours);
    void replace_unusable_slots();
};

} // namespace Zintra
