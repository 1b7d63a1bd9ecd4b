// Turning the settings stored in a loaded project, G-code or settings file
// into a preset of the collection: an existing preset with the same values
// is reused, the preset the file names is selected and overridden, or a new
// preset is made (kept in memory for a project, saved as a user file else).
#include "preset/PresetCollection.hpp"

#include "platform/Exception.hpp"
#include "preset/ExternalPresetKeys.hpp"
#include "preset/PresetComparison.hpp"
#include "preset/PresetSettingsIdKeys.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

namespace {

const char *const external_log_name = "Zintra::PresetCollection::load_external_preset";

// base(name), then base-1(name), base-2(name) ...; without a base 1(name) ...
std::string candidate_name(const std::string &base, const std::string &name, size_t counter)
{
    std::string candidate = base;
    if (counter > 0)
        candidate += (base.empty() ? "" : "-") + std::to_string(counter);
    return candidate + "(" + name + ")";
}

} // namespace

Preset *PresetCollection::stored_preset(const std::string &name)
{
    return find_preset(name, false, true);
}

std::pair<Preset *, bool> PresetCollection::load_external_preset(const std::string &path, const std::string &name,
                                                                 const std::string &original_name,
                                                                 const DynamicPrintConfig &config,
                                                                 const std::set<std::string> &different_settings,
                                                                 PresetSelectMode select, const Semver &file_version,
                                                                 const std::string &filament_id)
{
    DynamicPrintConfig working;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        working = default_preset_for_config(config).config;
    }
    t_config_option_keys keys = working.option_keys();
    remove_print_host_keys(keys);
    working.copy_listed_options(config, keys);
    std::string &inherits = Preset::inherits(working);

    Preset *found = stored_preset(original_name);
    if (found == nullptr) {
        const size_t renamed = find_preset_by_old_name(original_name);
        if (renamed < size())
            found = &preset(renamed);
    }

    if (!different_settings.empty()) {
        const Preset *reference = !inherits.empty() ? stored_preset(inherits)
                                  : found != nullptr && found->is_system ? found
                                                                         : nullptr;
        for (const std::string &key : keys) {
            const ConfigOption *theirs = reference != nullptr ? reference->config.find_option(key) : nullptr;
            const ConfigOption *mine   = working.find_option(key);
            // The parent's own parent is no value of this preset.
            if (key == "inherits" || different_settings.count(key) || theirs == nullptr || mine == nullptr || *mine == *theirs)
                continue;
            if (!inherits.empty())
                BOOST_LOG_TRIVIAL(debug) << external_log_name
                                         << boost::format(" change key %1% from old_value %2% to inherit's value %3%, preset_name %4%, inherits_name %5%") %
                                                key % mine->serialize() % theirs->serialize() % original_name % inherits;
            else
                BOOST_LOG_TRIVIAL(debug) << external_log_name
                                         << boost::format(" change key %1% from old_value %2% to new_value %3%, preset_name %4%") %
                                                key % mine->serialize() % theirs->serialize() % original_name;
            working.set_key_value(key, theirs->clone());
        }
    }
    const std::string type_word = Preset::type_name(m_type);
    BOOST_LOG_TRIVIAL(debug) << external_log_name
                             << boost::format(" enter, type %1% , path %2%, name %3%, original_name %4%, inherits %5%") %
                                    type_word % path % name % original_name % inherits;

    const auto reuse_matching = [this, select](Preset &reused, const char *found_by, const std::string &name_found) {
        if (select == PresetSelectMode::select)
            select_preset(find_preset_position(reused.name));
        reused.is_visible = true;
        BOOST_LOG_TRIVIAL(debug) << external_log_name
                                 << boost::format(" The preset exists and it matches the values stored inside config. using %1% %2%") %
                                        found_by % name_found;
        return std::pair<Preset *, bool>(&reused, false);
    };

    if (select == PresetSelectMode::reuse_edited &&
        (m_edited_preset.name == original_name || m_edited_preset.name == inherits) &&
        configs_equal_for_slicing(m_edited_preset.config, working)) {
        BOOST_LOG_TRIVIAL(debug) << external_log_name
                                 << boost::format(" Just point to that already selected and edited profile %1%") % m_edited_preset.name;
        return {stored_preset(m_edited_preset.name), false};
    }

    Preset *differing = nullptr;
    if (found != nullptr) {
        if (configs_equal_for_slicing(found->config, working))
            return reuse_matching(*found, "original_name", original_name);
        differing = found;
    } else if (select != PresetSelectMode::reuse_edited && !inherits.empty()) {
        if (Preset *parent = stored_preset(inherits)) {
            if (configs_equal_for_slicing(parent->config, working))
                return reuse_matching(*parent, "inherits", inherits);
            differing = parent;
        }
    }

    if (differing != nullptr) {
        if (select == PresetSelectMode::select) {
            Preset &selected = select_preset(find_preset_position(differing->name));
            m_edited_preset.config.copy_listed_options(working, keys);
            const bool dirty = presets_differ(&m_edited_preset, &selected);
            selected.is_dirty = m_edited_preset.is_dirty = dirty;
            m_saved_preset = m_edited_preset;
            differing->is_visible = true;
            BOOST_LOG_TRIVIAL(debug) << external_log_name
                                     << boost::format(" Select the existing preset %1% and override it with new values") %
                                            differing->name;
            return {differing, dirty};
        }
        if (differing->is_project_embedded) {
            std::lock_guard<std::mutex> lock(m_mutex);
            differing->config.copy_listed_options(working, keys);
            differing->is_dirty = false;
            return {differing, false};
        }
        if (inherits.empty())
            inherits = differing->vendor != nullptr ? differing->name : Preset::inherits_of(differing->config);
    }

    const std::string base = !original_name.empty() ? original_name : inherits;
    std::string       new_name;
    // Each candidate is a different name, so at most size() of them are taken.
    for (size_t counter = 0; new_name.empty(); ++counter) {
        const std::string candidate = candidate_name(base, name, counter);
        Preset           *holder    = stored_preset(candidate);
        if (holder == nullptr) {
            new_name = candidate;
        } else if (configs_equal_for_slicing(holder->config, working)) {
            if (select == PresetSelectMode::select)
                select_preset(find_preset_position(candidate));
            BOOST_LOG_TRIVIAL(debug) << external_log_name
                                     << boost::format(" The preset %1% exists and it matches the values stored inside config.") %
                                            candidate;
            return {holder, false};
        }
    }

    const bool        from_project = boost::iends_with(name, ".3mf");
    const std::string parent_name  = inherits;
    set_own_name_option(working, m_type, new_name);
    Preset &added = load_preset(path, new_name, std::move(working), select == PresetSelectMode::select, Semver(), false);
    added.is_external = true;
    added.version     = file_version;
    if (!filament_id.empty())
        added.filament_id = filament_id;
    else if (const Preset *parent = parent_name.empty() ? nullptr : stored_preset(parent_name); parent != nullptr && parent != &added)
        added.filament_id = parent->filament_id;
    BOOST_LOG_TRIVIAL(info) << external_log_name << " " << added.name << " filament_id: " << added.filament_id
                            << " base_id: " << added.base_id;
    if (from_project)
        added.is_project_embedded = true;
    else {
        added.file = file_path_for_name(added.name, added.is_system || (!added.is_default && parent_name.empty()));
        if (added.file.empty())
            throw RuntimeError("The settings of " + path + " cannot be saved: the preset name \"" + added.name +
                               "\" cannot name a file");
        added.save(nullptr);
    }
    if (get_selected_idx() >= size())
        select_preset(first_visible_index());
    if (get_selected_idx() == find_preset_position(added.name))
        m_edited_preset.is_external = true;
    BOOST_LOG_TRIVIAL(debug) << external_log_name
                             << boost::format(", type %1% added a preset, name %2%, path %3%, is_system %4%, is_default %5% is_external %6%") %
                                    type_word % added.name % added.file % added.is_system % added.is_default % added.is_external;
    return {&added, false};
}

} // namespace Zintra
