// Storing the edited preset of a collection as a user preset, the paths of
// user preset files and the collection's user folder.
#include "preset/PresetCollection.hpp"

#include "preset/PresetFileNames.hpp"
#include "preset/PresetSettingsIdKeys.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

namespace {

namespace fs = boost::filesystem;

const char *const save_log_name = "Zintra::PresetCollection::save_current_preset";

void detach(Preset &preset, const std::string &new_name)
{
    Preset::inherits(preset.config).clear();
    BOOST_LOG_TRIVIAL(warning) << save_log_name << boost::format(": save preset %1% , with detach") % new_name;
}

// True when path lies inside folder once both are resolved.
bool is_inside(const fs::path &folder, const fs::path &path)
{
    boost::system::error_code ec;
    const fs::path resolved_folder = fs::weakly_canonical(folder, ec);
    if (ec || resolved_folder.empty())
        return false;
    const fs::path resolved_path = fs::weakly_canonical(path, ec);
    if (ec)
        return false;
    auto it = resolved_path.begin();
    for (const fs::path &part : resolved_folder) {
        if (it == resolved_path.end() || *it != part)
            return false;
        ++it;
    }
    return it != resolved_path.end();
}

} // namespace

std::string PresetCollection::file_path_for_name(const std::string &name, bool in_base) const
{
    if (name_leaves_folder(name)) {
        BOOST_LOG_TRIVIAL(error) << "Zintra::PresetCollection::file_path_for_name" << ": preset name \"" << name
                                 << "\" cannot name a file in " << m_folder_path;
        return {};
    }
    const std::string file_name = boost::iends_with(name, ".json") ? name : name + ".json";
    fs::path path(m_folder_path);
    if (in_base)
        path /= "base";
    path /= file_name;
    return path.make_preferred().string();
}

void PresetCollection::set_user_folder(const std::string &folder, const std::string &subfolder)
{
    const fs::path dir = fs::absolute(fs::path(folder) / subfolder).make_preferred();
    if (!fs::exists(dir))
        fs::create_directory(dir);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folder_path = dir.string();
}

void PresetCollection::remove_files_inside_folder(Preset &preset) const
{
    if (preset.file.empty())
        return;
    if (!is_inside(m_folder_path, preset.file)) {
        BOOST_LOG_TRIVIAL(warning) << "Zintra::PresetCollection::delete_preset" << ": " << preset.file
                                   << " lies outside the preset folder " << m_folder_path << ", not removed";
        return;
    }
    preset.remove_files();
}

void PresetCollection::save_current_preset(const std::string &new_name, bool detach_from_parent, bool save_to_project,
                                           const Preset *preset)
{
    Preset                     copy = preset != nullptr ? *preset : m_edited_preset;
    std::string                final_parent;
    std::vector<Preset *>      children;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const size_t idx = position_of(new_name);
        if (holds_name_at(idx, new_name)) {
            Preset &stored = *m_presets[idx];
            if (stored.is_default || stored.is_system)
                return;
            stored.config     = std::move(copy.config);
            stored.is_visible = true;
            if (detach_from_parent) {
                stored.vendor = nullptr;
                stored.alias.clear();
                stored.renamed_from.clear();
                detach(stored, new_name);
            }
            set_own_name_option(stored.config, stored.type, new_name);
            final_parent = Preset::inherits(stored.config);
            if (final_parent.empty())
                for (const std::unique_ptr<Preset> &record : m_presets)
                    if (Preset::inherits_of(record->config) == new_name)
                        children.push_back(record.get());
        } else {
            const std::string old_name       = copy.name;
            const bool        was_user_root  = !copy.is_default && !copy.is_project_embedded &&
                                               Preset::inherits_of(copy.config).empty();
            const bool        copied_from_system = copy.is_system;
            copy.name   = new_name;
            copy.vendor = nullptr;
            copy.alias.clear();
            copy.renamed_from.clear();
            copy.setting_id.clear();
            if (detach_from_parent)
                detach(copy, new_name);
            else if (copied_from_system || was_user_root)
                Preset::inherits(copy.config) = old_name;
            copy.is_default = copy.is_external = copy.is_system = false;
            copy.file       = file_path_for_name(new_name, !copy.is_project_embedded && Preset::inherits(copy.config).empty());
            copy.is_visible = true;
            copy.is_project_embedded = save_to_project;
            set_own_name_option(copy.config, copy.type, new_name);
            final_parent = Preset::inherits(copy.config);
            m_presets.insert(m_presets.begin() + idx, std::make_unique<Preset>(std::move(copy)));
            if (m_idx_selected != none && idx <= m_idx_selected)
                ++m_idx_selected;
        }
    }
    const Preset &stored_parent = *find_preset(new_name, false, true);
    for (Preset *child : children)
        child->refresh_from_parent(stored_parent.config);

    select_preset_by_name(new_name, true);
    Preset &selected = get_selected_preset();
    const Preset *parent = final_parent.empty() ? nullptr : find_preset(final_parent, false, true);
    if (parent != nullptr) {
        if (selected.base_id.empty()) {
            selected.base_id = parent->setting_id;
            BOOST_LOG_TRIVIAL(info) << save_log_name << " base_id: " << selected.base_id;
        }
        selected.save(&parent->config);
    } else
        selected.save(nullptr);
}

void PresetCollection::update_vendor_references(const VendorMap &vendors)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto rebind = [&vendors](Preset &preset) {
        if (preset.vendor == nullptr)
            return;
        const auto it = vendors.find(preset.vendor->id);
        preset.vendor = it == vendors.end() ? nullptr : &it->second;
    };
    for (std::unique_ptr<Preset> &record : m_presets)
        rebind(*record);
    rebind(m_edited_preset);
    rebind(m_saved_preset);
}

bool PresetCollection::only_default_presets_visible() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::unique_ptr<Preset> &record : m_presets)
        if (record->is_visible && !record->name.starts_with("Default"))
            return false;
    return true;
}

} // namespace Zintra
