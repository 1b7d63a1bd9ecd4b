// Filling a preset collection: the user's preset folders with their side
// files, single presets from configurations, and the presets of another
// collection.
#include "preset/PresetCollection.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "platform/Exception.hpp"
#include "platform/FileNames.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>
#include <climits>

namespace Zintra {

namespace {

namespace fs = boost::filesystem;

const char *const load_presets_log = "Zintra::PresetCollection::load_presets";

// A "base" folder holds the roots; one inside it holds roots again. A
// folder linked back into itself would otherwise be read without end.
constexpr int max_base_depth = 16;

bool is_valid_file_version(const Semver &version)
{
    return !(version == Semver()) && !(version == Semver(INT_MAX, INT_MAX, INT_MAX)) && !(version == Semver(-1, 0, 0));
}

} // namespace

void PresetCollection::load_presets(const std::string &folder, const std::string &subfolder,
                                    std::vector<PresetSubstitutions> &substitutions, SubstitutionRule rule)
{
    load_presets_from(folder, subfolder, substitutions, rule, 0);
}

void PresetCollection::load_presets_from(const std::string &folder, const std::string &subfolder,
                                         std::vector<PresetSubstitutions> &substitutions, SubstitutionRule rule, int depth)
{
    const fs::path dir = fs::absolute(fs::path(folder) / subfolder).make_preferred();
    if (depth < max_base_depth && fs::is_directory(dir / "base"))
        load_presets_from(dir.string(), "base", substitutions, rule, depth + 1);

    const std::string type_word = Preset::type_name(m_type);
    BOOST_LOG_TRIVIAL(info) << load_presets_log
                            << boost::format(" enter, load presets from %1%, current type %2%") % dir.string() % type_word;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_folder_path = dir.string();
    }
    if (!fs::exists(dir)) {
        fs::create_directory(dir);
        return;
    }

    Records loaded;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
        const std::string file_name = entry.path().filename().string();
        if (!is_json_file_name(file_name))
            continue;
        if (std::unique_ptr<Preset> preset = load_preset_file(entry.path().string(), substitutions, rule))
            loaded.push_back(std::move(preset));
    }
    const size_t count = loaded.size();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::move(loaded.begin(), loaded.end(), std::back_inserter(m_presets));
        sort_keeping_selection();
    }
    BOOST_LOG_TRIVIAL(debug) << load_presets_log
                             << boost::format(": loaded %1% presets from %2%, type %3%") % count % dir.string() % type_word;
}

std::unique_ptr<Preset> PresetCollection::load_preset_file(const std::string &path,
                                                           std::vector<PresetSubstitutions> &substitutions,
                                                           SubstitutionRule rule)
{
    const std::string name = fs::path(path).filename().string();
    const std::string preset_name = name.substr(0, name.size() - 5);
    if (find_preset(preset_name, false, true) != nullptr) {
        BOOST_LOG_TRIVIAL(warning) << "Preset already present, not loading: " << preset_name;
        return nullptr;
    }
    auto preset  = std::make_unique<Preset>(m_type, preset_name, false);
    preset->file = path;
    try {
        const std::string info_path = fs::path(path).replace_extension(".info").string();
        if (fs::exists(info_path) && !preset->load_info(info_path))
            ++m_errors;

        DynamicPrintConfig                 file_config;
        std::map<std::string, std::string> key_values;
        std::string                        reason;
        ValueSubstitutions replaced = file_config.load_from_json(path, rule, key_values, reason);
        if (!replaced.empty())
            substitutions.push_back({preset_name, m_type, PresetSubstitutions::Source::UserFile, path, std::move(replaced)});
        if (!reason.empty()) {
            BOOST_LOG_TRIVIAL(error) << boost::format("parse config %1% failed") % path;
            ++m_errors;
            return nullptr;
        }
        const std::optional<Semver> version = Semver::parse(key_values["version"]);
        if (!version)
            return nullptr;
        preset->version = *version;
        if (const auto it = key_values.find("filament_id"); it != key_values.end())
            preset->filament_id = it->second;
        if (const auto it = key_values.find("is_custom_defined"); it != key_values.end())
            preset->custom_defined = it->second;
        if (const auto it = key_values.find("description"); it != key_values.end())
            preset->description = it->second;
        if (const auto it = key_values.find("instantiation"); it != key_values.end())
            preset->is_visible = it->second != "false";

        const std::string parent_name    = Preset::inherits_of(file_config);
        const Preset     *default_preset = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const Preset *parent = file_config.find_option("inherits") != nullptr ? lookup(parent_name, false, true) : nullptr;
            default_preset       = &default_preset_for_config(file_config);
            if (parent != nullptr) {
                preset->config      = parent->config;
                preset->filament_id = parent->filament_id;
            } else if (!parent_name.empty() && !preset->is_custom_defined()) {
                BOOST_LOG_TRIVIAL(error) << boost::format("can not find parent for config %1%!") % path;
                ++m_errors;
                return nullptr;
            } else
                preset->config = default_preset->config;
        }
        BOOST_LOG_TRIVIAL(info) << load_presets_log << " load preset: " << preset_name
                                << " and filament_id: " << preset->filament_id << " and base_id: " << preset->base_id;
        preset->config.copy_listed_options(file_config, file_config.option_keys());
        Preset::normalize(preset->config);
        if (const std::string removed = Preset::drop_unknown_keys(preset->config, default_preset->config); !removed.empty()) {
            ++m_errors;
            BOOST_LOG_TRIVIAL(error) << "Error in a preset file: The preset \"" << path
                                     << "\" contains the following incorrect keys: " << removed << ", which were removed";
        }
        preset->loaded = true;
        if (!preset->setting_id.empty() && preset->setting_id == preset->base_id)
            preset->setting_id.clear();
        BOOST_LOG_TRIVIAL(debug) << load_presets_log
                                 << boost::format(", preset type %1%, name %2%, path %3%, is_system %4%, is_default %5% is_visible %6%") %
                                        Preset::type_name(m_type) % preset_name % path % preset->is_system %
                                        preset->is_default % preset->is_visible;
        set_user_filament_alias(*preset);
    } catch (const IOError &err) {
        ++m_errors;
        BOOST_LOG_TRIVIAL(error) << boost::format("The user-config cannot be loaded: %1%. Reason: %2%") % path % err.what();
        return nullptr;
    } catch (const std::exception &err) {
        ++m_errors;
        BOOST_LOG_TRIVIAL(error) << boost::format("Failed loading the user-config file: %1%. Reason: %2%") % path % err.what();
        return nullptr;
    }
    BOOST_LOG_TRIVIAL(info) << load_presets_log << __LINE__ << " load config successful and preset name is:" << preset_name;
    return preset;
}

Preset &PresetCollection::load_preset(const std::string &path, const std::string &name, DynamicPrintConfig &&config,
                                      bool select, const Semver &file_version, bool is_custom_defined)
{
    Preset *preset = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t idx = position_of(name);
        if (!holds_name_at(idx, name)) {
            m_presets.insert(m_presets.begin() + idx, std::make_unique<Preset>(m_type, name, false));
            if (m_idx_selected != none && idx <= m_idx_selected)
                ++m_idx_selected;
        }
        preset                 = m_presets[idx].get();
        preset->file           = path;
        preset->config         = std::move(config);
        preset->loaded         = true;
        preset->is_dirty       = false;
        preset->custom_defined = is_custom_defined ? "1" : "0";
        if (is_valid_file_version(file_version))
            preset->version = file_version;
        if (select)
            select_by_name(name, true);
    }
    BOOST_LOG_TRIVIAL(debug) << "Zintra::PresetCollection::load_preset"
                             << boost::format(", preset type %1%, name %2%, path %3%, is_system %4%, is_default %5% is_visible %6%") %
                                    Preset::type_name(m_type) % name % path % preset->is_system % preset->is_default %
                                    preset->is_visible;
    return *preset;
}

Preset &PresetCollection::load_preset(const std::string &path, const std::string &name, const DynamicPrintConfig &config,
                                      bool select, const Semver &file_version, bool is_custom_defined)
{
    DynamicPrintConfig over_default;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        over_default = m_presets.front()->config;
    }
    over_default.copy_listed_options(config, over_default.option_keys());
    return load_preset(path, name, std::move(over_default), select, file_version, is_custom_defined);
}

std::vector<std::string> PresetCollection::merge_from(PresetCollection &other, const VendorMap &vendors)
{
    std::vector<std::string>     left_behind;
    std::lock_guard<std::mutex> lock(m_mutex);
    const Preset *selected = m_idx_selected < m_presets.size() ? m_presets[m_idx_selected].get() : nullptr;
    for (std::unique_ptr<Preset> &incoming : other.m_presets) {
        if (incoming->is_default || incoming->is_external)
            continue;
        const auto first = m_presets.begin() + m_num_default_presets;
        const auto at    = std::lower_bound(first, m_presets.end(), incoming,
                                            [](const std::unique_ptr<Preset> &a, const std::unique_ptr<Preset> &b) { return *a < *b; });
        if (at != m_presets.end() && (*at)->name == incoming->name) {
            left_behind.push_back(incoming->name);
            continue;
        }
        if (incoming->vendor != nullptr) {
            const auto vendor = vendors.find(incoming->vendor->id);
            if (vendor == vendors.end()) {
                BOOST_LOG_TRIVIAL(error) << "Zintra::PresetCollection::merge_from" << ": no vendor " << incoming->vendor->id
                                         << " for preset " << incoming->name << ", not merged";
                continue;
            }
            incoming->vendor = &vendor->second;
        }
        m_presets.insert(at, std::move(incoming));
    }
    std::erase_if(other.m_presets, [](const std::unique_ptr<Preset> &record) { return record == nullptr; });
    if (selected != nullptr)
        m_idx_selected = size_t(std::find_if(m_presets.begin(), m_presets.end(),
                                             [selected](const std::unique_ptr<Preset> &record) { return record.get() == selected; }) -
                                m_presets.begin());
    return left_behind;
}

} // namespace Zintra
