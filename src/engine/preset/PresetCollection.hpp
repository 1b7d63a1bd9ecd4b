// All presets of one kind with the user's choice among them: the default
// presets first, then every other preset in name order; the edited copy of
// the selected preset and its saved twin; the alias and rename tables.
//
// Threads: the collection belongs to the window thread, but the user-preset
// synchronisation thread inserts and updates presets too. Every member that
// reads or changes the sequence or the alias tables holds the collection lock
// for its whole run, and no member calls another locking member while it
// holds it (the lock is not recursive). Each record lives in its own
// allocation, so inserting, sorting and erasing other records never move it:
// a reference stays valid until that record itself is deleted or the
// collection is reset. Iterating with begin()/end() takes no lock; it is for
// the window thread while no other thread changes the collection. The edited
// and saved presets are the window thread's alone.
#pragma once

#include "preset/Preset.hpp"
#include "preset/PresetSelectionRules.hpp"
#include "preset/PresetSubstitutions.hpp"
#include "preset/VendorProfile.hpp"

#include <boost/iterator/indirect_iterator.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Zintra {

// A preset with the vendor profile found on it or its ancestors (null when none).
class PresetPreference;

struct PresetWithVendorProfile
{
    const Preset        &preset;
    const VendorProfile *vendor;
};

class PresetCollection
{
    using Records = std::deque<std::unique_ptr<Preset>>;

public:
    using iterator       = boost::indirect_iterator<Records::iterator>;
    using const_iterator = boost::indirect_iterator<Records::const_iterator>;
    // The selected index when nothing is selected.
    static constexpr size_t none = std::numeric_limits<size_t>::max();

    // One default preset named default_name holding the listed keys of
    // defaults (all of them for an empty list), selected.
    PresetCollection(Preset::Type type, const std::vector<std::string> &keys, const ConfigBase &defaults,
                     const std::string &default_name);
    virtual ~PresetCollection() = default;
    // Copies everything but the printer alias table, the error counter and the lock.
    PresetCollection &operator=(const PresetCollection &other);

    Preset::Type type() const { return m_type; }
    size_t       size() const;
    size_t       num_default_presets() const { return m_num_default_presets; }
    const Preset &preset(size_t idx) const;
    Preset       &preset(size_t idx);
    iterator       begin() { return m_presets.begin(); }
    iterator       end() { return m_presets.end(); }
    const_iterator begin() const { return m_presets.begin(); }
    const_iterator end() const { return m_presets.end(); }
    // Presets that failed to load and duplicate former names, counted for good.
    int                num_errors() const { return m_errors; }
    const std::string &folder_path() const { return m_folder_path; }

    Preset &add_default_preset(const std::vector<std::string> &keys, const ConfigBase &defaults, const std::string &name);
    // The default preset whose settings a configuration builds on. Takes no
    // lock: callers hold it or run before other threads see the collection.
    virtual const Preset &default_preset_for_config(const DynamicPrintConfig &config) const;

    // Lookups; none of them fails. The index of the record of that name, else
    // where such a record belongs (possibly size()).
    size_t find_preset_position(const std::string &name) const;
    // The record of that name (the edited copy for the selected one unless
    // real is set); else the first visible record when asked; else null.
    Preset       *find_preset(const std::string &name, bool first_visible_if_not_found = false, bool real = false);
    const Preset *find_preset(const std::string &name, bool first_visible_if_not_found = false, bool real = false) const;
    // The index of the record that carries a former name, else size().
    size_t find_preset_by_old_name(const std::string &name) const;
    size_t first_visible_index() const;

    // Selects the first visible record first when nothing is selected.
    Preset       &get_selected_preset();
    size_t        get_selected_idx() const;
    std::string   get_selected_preset_name() const;
    const Preset *get_selected_preset_parent() const;
    Preset       &get_edited_preset() { return m_edited_preset; }
    const Preset &get_edited_preset() const { return m_edited_preset; }
    const Preset &get_saved_preset() const { return m_saved_preset; }

    // Follows "inherits" to a system, default or parentless preset; null on a
    // broken link or a chain that leads back into itself.
    const Preset           *find_base_preset(const Preset &preset) const;
    const Preset           *get_preset_parent(const Preset &preset) const;
    PresetWithVendorProfile get_preset_with_vendor_profile(const Preset &preset) const;
    // The first non-default record of that model (and variant when given).
    const Preset *find_printer_preset_by_model(const std::string &model_id, const std::string &variant) const;
    const Preset *find_system_printer_preset_by_model(const std::string &model_id, const std::string &variant) const;

    // Selection discards the edited preset's changes.
    Preset &select_preset(size_t idx);
    bool    select_preset_by_name(const std::string &name, bool force);
    bool    select_preset_by_name_strict(const std::string &name);
    void    set_default_suppressed(bool suppressed);
    bool    get_default_suppressed() const { return m_default_suppressed; }

    // False for a default preset, an unknown name, or (current preset) a root
    // that others inherit from.
    bool delete_preset(const std::string &name);
    bool delete_current_preset();
    // Drops every non-default preset, their files too when asked.
    void reset(bool delete_files);
    void rebuild_alias_table();
    void rebuild_rename_table();

    // Aliases and visibility.
    std::string get_preset_name_by_alias(const std::string &alias) const;
    bool        is_alias_exist(const std::string &alias, const Preset *preset = nullptr) const;
    void        set_printer_hold_alias(const std::string &alias, const Preset &preset);
    void        set_user_filament_alias(Preset &preset);

    // Loading. Reads folder/subfolder ("base" below it first) with the side
    // files; a file that fails is logged, counted and skipped.
    void load_presets(const std::string &folder, const std::string &subfolder,
                      std::vector<PresetSubstitutions> &substitutions, SubstitutionRule rule);
    // Inserts the named preset, or replaces the settings of the one that exists.
    Preset &load_preset(const std::string &path, const std::string &name, DynamicPrintConfig &&config, bool select,
                        const Semver &file_version = {}, bool is_custom_defined = false);
    // As above over a copy of the first default preset's settings.
    Preset &load_preset(const std::string &path, const std::string &name, const DynamicPrintConfig &config,
                        bool select, const Semver &file_version = {}, bool is_custom_defined = false);
    // Moves in the presets of other that this collection lacks; returns the
    // names left behind because a preset of that name is here already.
    std::vector<std::string> merge_from(PresetCollection &other, const VendorMap &vendors);

    // Settings of a loaded project, G-code or settings file: the preset that
    // now stands for them, and whether the selected preset was overridden
    // with them and differs from its stored settings. A new preset from a
    // project (name ending in ".3mf") stays in memory; from other files it is
    // saved as a user preset. The print-host keys are never taken.
    std::pair<Preset *, bool> load_external_preset(const std::string &path, const std::string &name,
                                                   const std::string &original_name, const DynamicPrintConfig &config,
                                                   const std::set<std::string> &different_settings,
                                                   PresetSelectMode select, const Semver &file_version = {},
                                                   const std::string &filament_id = {});

    // Presets that came with the open project. Adds copies of the records of
    // the type word ("process"/"print", "filament", "machine"/"printer") that
    // are marked project-embedded, over their parents (or the default preset),
    // and takes over their substitution lists. A record that fails is skipped
    // and its error raised after the others are in.
    void load_project_embedded_presets(const std::vector<Preset *> &presets, const std::string &type_word,
                                       std::vector<PresetSubstitutions> &substitutions);
    // Copies of the project-embedded presets, each reduced to its differences.
    std::vector<std::unique_ptr<Preset>> get_project_embedded_presets() const;
    // A copy holding only the settings that differ from its parent (all of
    // them without a parent); none for a system or default preset.
    std::unique_ptr<Preset> copy_with_differences_only(const Preset &preset) const;
    // Removes them; true when the selected preset was one of them (nothing is
    // selected then).
    bool reset_project_embedded_presets();

    // Synchronisation of user presets with the user's account. Records are
    // key/value texts; print-host keys never travel in either direction.
    // The upload record of a user preset: 0, or -1 for any other preset.
    int get_differed_values_to_update(const Preset &preset, std::map<std::string, std::string> &key_values);
    // Merges a received record: true when a new preset was inserted; false
    // when it was refused, the local preset was kept or it was updated.
    bool load_user_preset(const std::string &name, const std::map<std::string, std::string> &key_values,
                          std::vector<PresetSubstitutions> &substitutions, SubstitutionRule rule);
    // Writes the received presets (state "save") into the user folder.
    void save_user_presets(const std::string &user_folder, const std::string &type_folder);
    // Records the outcome of an upload and rewrites the preset's files.
    void set_sync_info_and_save(const std::string &name, const std::string &setting_id, const std::string &sync_info,
                                std::int64_t updated_time);
    // Copies of the presets still to upload; returns their number.
    size_t collect_presets_to_upload(std::vector<Preset> &presets) const;
    // True when the account's record is to be downloaded.
    bool needs_cloud_update(const std::string &name, const std::string &setting_id, std::int64_t updated_time) const;
    // Root presets by "filament_id", in collection order.
    std::map<std::string, std::vector<const Preset *>> get_filament_presets_by_id() const;

    // Cloning. Copies the presets as fresh user presets, lets the modifier
    // rename and adjust each, and stores them all, or none when a name is
    // taken and rewrite is not set (the names go to failures).
    using CloneModifier = std::function<void(Preset &preset, Preset::Type type)>;
    bool clone_presets(const std::vector<const Preset *> &presets, std::vector<std::string> &failures,
                       const CloneModifier &modifier, bool rewrite);
    // "<filament name> @<printer>" with the filament data of the configuration.
    bool clone_presets_for_filament(const Preset *preset, std::vector<std::string> &failures,
                                    const std::string &filament_name, const std::string &filament_id,
                                    const DynamicPrintConfig &config, const std::string &printer_name, bool rewrite);
    // "<base of the name> @<printer>", compatible with that printer only.
    bool clone_presets_for_printer(const std::vector<const Preset *> &presets, std::vector<std::string> &failures,
                                   const std::string &printer_name,
                                   const std::function<std::string(const std::string &)> &create_filament_id,
                                   bool rewrite);

    // Saving. Stores the edited preset (or the one given) under new_name,
    // selects it and writes it.
    void save_current_preset(const std::string &new_name, bool detach = false, bool save_to_project = false,
                             const Preset *preset = nullptr);
    // The JSON path of a name; empty for a name that would leave the folder.
    std::string file_path_for_name(const std::string &name, bool in_base) const;
    void        set_user_folder(const std::string &folder, const std::string &subfolder);
    void        update_vendor_references(const VendorMap &vendors);
    bool        only_default_presets_visible() const;

    // Compatibility. Re-judges every non-default preset (the selected one
    // through its edited copy) against the active printer and print; returns
    // the selected index afterwards, none when the rule unselected it.
    size_t update_compatibility(const PresetWithVendorProfile &active_printer, const PresetWithVendorProfile *active_print,
                                UnselectIfIncompatible unselect);
    // True when the preset, or else its parent, is a system or default preset
    // here (the preset's former names count as well).
    bool validate_preset(const std::string &preset_name, const std::string &inherit_name) const;
    // The compatible, visible preset the rule scores highest (the earlier on a
    // tie); index 0 when there is none.
    size_t        best_compatible_index(const PresetPreference &rule) const;
    // The first compatible, visible preset; the edited copy when it is selected.
    const Preset &first_compatible_preset() const;

    // Comparison and dirty state.
    static std::vector<std::string> dirty_options(const Preset *edited, const Preset *reference, bool deep_compare);
    static std::vector<std::string> dirty_options_ignoring(const Preset *edited, const Preset *reference,
                                                           bool deep_compare, const std::set<std::string> &ignore);
    // Recomputes the edited preset's dirty flag; true when it changed.
    bool update_dirty();

protected:
    // The records, read without the lock by members that hold it.
    size_t        record_count() const { return m_presets.size(); }
    const Preset &record(size_t idx) const { return *m_presets[idx]; }

private:
    // The stored record of that name (never the edited copy), or null.
    Preset *stored_preset(const std::string &name);
    // Members below run with the lock held (or on a collection no other
    // thread sees yet) and take no lock.
    size_t        position_of(const std::string &name) const;
    bool          holds_name_at(size_t idx, const std::string &name) const;
    const Preset *lookup(const std::string &name, bool first_visible_if_not_found, bool real) const;
    size_t        first_visible() const;
    // The first visible record, without the filament "PLA" preference.
    size_t        first_visible_by_walk() const;
    Preset       &select_index(size_t idx);
    bool          select_by_name(const std::string &name, bool force);
    Preset       &selected_record();
    const Preset *base_of(const Preset &preset) const;
    const Preset *parent_of(const Preset &preset) const;
    std::unique_ptr<Preset> reduced_copy(const Preset &preset) const;
    // The vendor profile found on the preset or along its parents.
    const VendorProfile *vendor_of(const Preset &preset) const;
    bool          alias_taken(const std::string &alias, const Preset *preset) const;
    void          hold_alias(const std::string &alias, const Preset &preset);
    void          give_user_filament_alias(Preset &preset);
    void          update_default_visibility();
    // Sorts the non-default records by name, keeping the selected record selected.
    void          sort_keeping_selection();
    // Removes the files of a user preset that lie inside the collection's folder.
    void          remove_files_inside_folder(Preset &preset) const;
    void          load_presets_from(const std::string &folder, const std::string &subfolder,
                                    std::vector<PresetSubstitutions> &substitutions, SubstitutionRule rule, int depth);
    // One preset file of a folder, or none when it is skipped.
    std::unique_ptr<Preset> load_preset_file(const std::string &path, std::vector<PresetSubstitutions> &substitutions,
                                             SubstitutionRule rule);

    Preset::Type m_type;
    Records      m_presets;
    std::map<std::string, std::vector<std::string>>                  m_alias_table;
    std::unordered_map<std::string, std::unordered_set<std::string>> m_printer_alias_table;
    std::map<std::string, std::string>                               m_rename_table;
    Preset             m_edited_preset;
    Preset             m_saved_preset;
    size_t             m_idx_selected        = 0;
    bool               m_default_suppressed  = true;
    size_t             m_num_default_presets = 0;
    std::string        m_folder_path;
    mutable std::mutex m_mutex;
    // Counted from the synchronisation thread as well.
    std::atomic<int>   m_errors{0};
};

// The printer collection picks the resin default for a resin configuration.
class PrinterPresetCollection : public PresetCollection
{
public:
    using PresetCollection::PresetCollection;
    const Preset &default_preset_for_config(const DynamicPrintConfig &config) const override;
};

} // namespace Zintra
