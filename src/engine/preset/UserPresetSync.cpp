// The collection's side of mirroring user presets to the user's account:
// upload records, merging received records, writing received presets, the
// outcome of an upload and the questions the synchronisation thread asks.
// Records come from the network: print-host keys never travel, and names
// reach the disk only through file_path_for_name.
#include "preset/PresetCollection.hpp"

#include "platform/Exception.hpp"
#include "preset/ExternalPresetKeys.hpp"
#include "preset/PresetFileNames.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <cstdlib>

namespace Zintra {

namespace {

const char *const upload_log_name  = "Zintra::PresetCollection::get_differed_values_to_update";
const char *const receive_log_name = "Zintra::PresetCollection::load_user_preset";
const char *const save_user_log    = "Zintra::PresetCollection::save_user_presets";

const char *upload_type_word(Preset::Type type)
{
    switch (type) {
    case Preset::Type::Print: return "print";
    case Preset::Type::Filament: return "filament";
    case Preset::Type::Printer: return "printer";
    default: return "invalid";
    }
}

bool is_user_preset(const Preset &preset)
{
    return !preset.is_default && !preset.is_system && !preset.is_project_embedded;
}

const std::string *value_of(const std::map<std::string, std::string> &key_values, const char *key)
{
    const auto it = key_values.find(key);
    return it == key_values.end() ? nullptr : &it->second;
}

// The fields a received record carries beside its settings.
struct ReceivedIdentity
{
    Semver       version;
    std::string  setting_id;
    std::string  user_id;
    std::string  base_id;
    std::string  filament_id;
    std::int64_t updated_time = 0;
};

void take_identity(Preset &preset, const ReceivedIdentity &identity)
{
    preset.updated_time = identity.updated_time;
    preset.sync_info    = "save";
    preset.version      = identity.version;
    preset.user_id      = identity.user_id;
    preset.setting_id   = identity.setting_id;
    preset.base_id      = identity.base_id;
    preset.filament_id  = identity.filament_id;
}

} // namespace

int PresetCollection::get_differed_values_to_update(const Preset &preset, std::map<std::string, std::string> &key_values)
{
    if (!is_user_preset(preset)) {
        BOOST_LOG_TRIVIAL(error) << upload_log_name
                                 << boost::format(" Error: not a user preset! Should not happen, name %1%") % preset.name;
        ++m_errors;
        return -1;
    }
    const std::string parent_name = Preset::inherits_of(preset.config);
    const Preset     *parent      = parent_name.empty() ? nullptr : find_preset(parent_name, false, true);
    const t_config_option_keys keys = parent != nullptr ? preset.config.differing_keys(parent->config) : preset.config.option_keys();
    for (const std::string &key : keys)
        if (const ConfigOption *option = preset.config.find_option(key); option != nullptr && !is_print_host_key(key))
            key_values[key] = option->serialize();
    key_values["version"] = preset.version.to_string();
    if (!preset.base_id.empty())
        key_values["base_id"] = preset.base_id;
    else {
        key_values.erase("base_id");
        if (find_base_preset(preset) == &preset && !preset.filament_id.empty())
            key_values["filament_id"] = preset.filament_id;
    }
    BOOST_LOG_TRIVIAL(info) << upload_log_name << " uploading user preset name is: " << preset.name
                            << "and create filament_id is: " << preset.filament_id << " and base_id is: " << preset.base_id;
    key_values["updated_time"] = std::to_string(preset.updated_time);
    key_values["type"]         = upload_type_word(preset.type);
    return 0;
}

bool PresetCollection::load_user_preset(const std::string &name, const std::map<std::string, std::string> &key_values,
                                        std::vector<PresetSubstitutions> &substitutions, SubstitutionRule rule)
{
    BOOST_LOG_TRIVIAL(info) << receive_log_name
                            << boost::format(" enter, name %1% , total value counts %2%") % name % key_values.size();
    const auto refuse = [&name](const char *why) {
        BOOST_LOG_TRIVIAL(warning) << receive_log_name << boost::format(why) % name;
        return false;
    };
    if (name.empty() || name_leaves_folder(name))
        return refuse("invalid name, not loading for user preset %1%");
    const std::string *version_text = value_of(key_values, "version");
    if (version_text == nullptr)
        return refuse("can not find version, not loading for user preset %1%");
    ReceivedIdentity identity;
    if (const std::optional<Semver> version = Semver::parse(*version_text))
        identity.version = *version;
    else {
        BOOST_LOG_TRIVIAL(warning) << receive_log_name
                                   << boost::format("invalid version %1%, not loading for user preset %2%") % *version_text % name;
        return false;
    }
    const std::string *setting_id = value_of(key_values, "setting_id");
    if (setting_id == nullptr)
        return refuse("can not find setting_id, not loading for user preset %1%");
    identity.setting_id = *setting_id;
    if (const std::string *time = value_of(key_values, "updated_time"))
        identity.updated_time = std::strtoll(time->c_str(), nullptr, 10);
    const std::string *user_id = value_of(key_values, "user_id");
    if (user_id == nullptr)
        return refuse("can not find user_id, not loading for user preset %1%");
    identity.user_id = *user_id;

    std::map<std::string, std::string> settings = key_values;
    std::erase_if(settings, [](const auto &entry) { return is_print_host_key(entry.first); });

    std::string errors;
    bool        inserted = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const size_t idx   = position_of(name);
        Preset      *local = holds_name_at(idx, name) ? m_presets[idx].get() : nullptr;
        if (local != nullptr) {
            BOOST_LOG_TRIVIAL(info) << "Found the Preset locally: " << name;
            if (identity.updated_time == 0 || local->updated_time >= identity.updated_time) {
                local->sync_info  = local->updated_time > identity.updated_time ? "update" : "";
                local->setting_id = identity.setting_id;
                local->save_info();
                BOOST_LOG_TRIVIAL(info) << boost::format("preset %1%'s update_time is eqaul or newer, cloud  update_time %2%, local update_time %3%") %
                                               name % identity.updated_time % local->updated_time;
                return false;
            }
        }
        const std::string *base_id = value_of(key_values, "base_id");
        if (base_id == nullptr)
            return refuse("can not find base_id, not loading for user preset %1%");
        identity.base_id = *base_id;
        if (const std::string *filament_id = value_of(key_values, "filament_id"); filament_id != nullptr && m_type == Preset::Type::Filament) {
            identity.filament_id = *filament_id;
            BOOST_LOG_TRIVIAL(info) << receive_log_name << " " << name << " filament_id: " << identity.filament_id
                                    << " base_id: " << identity.base_id;
        }
        try {
            DynamicPrintConfig received;
            ValueSubstitutions replaced = received.load_key_values(settings, rule);
            if (!replaced.empty())
                substitutions.push_back({name, m_type, PresetSubstitutions::Source::UserAccount, name, std::move(replaced)});
            const std::string parent_name    = Preset::inherits_of(received);
            const Preset     *parent         = received.find_option("inherits") != nullptr ? lookup(parent_name, false, true) : nullptr;
            const Preset     &default_preset = default_preset_for_config(received);
            DynamicPrintConfig working;
            if (parent != nullptr) {
                working = parent->config;
                if (identity.filament_id == "null")
                    identity.filament_id = parent->filament_id;
            } else if (!parent_name.empty())
                return refuse(", can not find inherit preset for user preset %1%, just skip");
            else
                working = default_preset.config;
            working.copy_all_options(received);
            Preset::normalize(working);
            if (const std::string removed = Preset::drop_unknown_keys(working, default_preset.config); !removed.empty()) {
                ++m_errors;
                BOOST_LOG_TRIVIAL(error) << "Error in a preset file: The preset \"" << name
                                         << "\" contains the following incorrect keys: " << removed << ", which were removed";
            }
            Preset *target = local;
            if (local != nullptr) {
                if (m_edited_preset.name == name && m_edited_preset.is_dirty)
                    working.copy_listed_options(m_edited_preset.config, m_edited_preset.config.differing_keys(local->config));
            } else {
                auto created    = std::make_unique<Preset>(m_type, name, false);
                created->loaded = true;
                target          = created.get();
                m_presets.insert(m_presets.begin() + idx, std::move(created));
                inserted = true;
            }
            target->config = std::move(working);
            take_identity(*target, identity);
            BOOST_LOG_TRIVIAL(info) << receive_log_name
                                    << boost::format(inserted ? ", insert a new user preset %1%, type %2%, setting_id %3%, base_id %4%, sync_info %5% inherits %6%, filament_id %7%"
                                                              : ", update the user preset %1% from cloud, type %2%, setting_id %3%, base_id %4%, sync_info %5% inherits %6%, filament_id %7%") %
                                           name % Preset::type_name(m_type) % target->setting_id % target->base_id %
                                           target->sync_info % Preset::inherits_of(target->config) % target->filament_id;
            if (inserted && m_idx_selected != none && m_idx_selected >= idx) {
                ++m_idx_selected;
                BOOST_LOG_TRIVIAL(debug) << receive_log_name
                                         << boost::format(", increase m_idx_selected to %1%, due to user preset inserted") % m_idx_selected;
            }
        } catch (const std::runtime_error &err) {
            errors += err.what();
            errors += "\n";
        }
    }
    if (!errors.empty())
        throw RuntimeError(errors);
    BOOST_LOG_TRIVIAL(debug) << receive_log_name
                             << boost::format(" finished, load user preset %1% , type %2%, errors_cummulative %3%") % name %
                                    Preset::type_name(m_type) % errors;
    return inserted;
}

void PresetCollection::save_user_presets(const std::string &user_folder, const std::string &type_folder)
{
    set_user_folder(user_folder, type_folder);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::unique_ptr<Preset> &record : m_presets) {
        Preset &preset = *record;
        if (!is_user_preset(preset) || preset.sync_info != "save")
            continue;
        const std::string parent_name = Preset::inherits_of(preset.config);
        const Preset     *parent      = nullptr;
        if (!preset.is_custom_defined() && !parent_name.empty()) {
            parent = lookup(parent_name, false, true);
            if (parent == nullptr) {
                preset.sync_info.clear();
                ++m_errors;
                BOOST_LOG_TRIVIAL(error) << save_user_log
                                         << boost::format(" can not find parent preset for %1% , inherits %2%") % preset.name % parent_name;
                continue;
            }
        }
        const std::string file = file_path_for_name(preset.name, parent_name.empty());
        if (file.empty()) {
            ++m_errors;
            continue;
        }
        preset.sync_info.clear();
        preset.file = file;
        if (parent != nullptr) {
            if (preset.base_id.empty())
                preset.base_id = parent->setting_id;
            BOOST_LOG_TRIVIAL(info) << save_user_log << " " << preset.name << " filament_id: " << preset.filament_id
                                    << " base_id: " << preset.base_id;
        }
        try {
            preset.save(parent != nullptr ? &parent->config : nullptr);
        } catch (const std::exception &err) {
            // Kept for the next pass rather than lost.
            preset.sync_info = "save";
            ++m_errors;
            BOOST_LOG_TRIVIAL(error) << save_user_log << " " << preset.name << ": " << err.what();
        }
    }
}

void PresetCollection::set_sync_info_and_save(const std::string &name, const std::string &setting_id,
                                              const std::string &sync_info, std::int64_t updated_time)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t idx = position_of(name);
    if (!holds_name_at(idx, name))
        return;
    Preset &preset   = *m_presets[idx];
    preset.sync_info = sync_info;
    if (base_of(preset) == &preset)
        for (const std::unique_ptr<Preset> &child : m_presets)
            if (Preset::inherits_of(child->config) == name) {
                child->base_id = setting_id;
                child->save_info();
            }
    preset.setting_id = setting_id;
    if (updated_time > 0)
        preset.updated_time = updated_time;
    if (preset.sync_info == "update")
        preset.save(nullptr);
    else
        preset.save_info();
}

size_t PresetCollection::collect_presets_to_upload(std::vector<Preset> &presets) const
{
    presets.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::unique_ptr<Preset> &record : m_presets) {
        const Preset &preset = *record;
        const bool    parent_unknown_to_account = preset.base_id.empty() && !Preset::inherits_of(preset.config).empty();
        const bool    in_agreement = !preset.setting_id.empty() && preset.sync_info.empty();
        if (is_user_preset(preset) && !parent_unknown_to_account && !in_agreement && preset.sync_info != "hold")
            presets.push_back(preset);
    }
    return presets.size();
}

bool PresetCollection::needs_cloud_update(const std::string &name, const std::string &setting_id,
                                          std::int64_t updated_time) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Preset *stored = lookup(name, false, true);
    return stored == nullptr || stored->setting_id != setting_id || stored->updated_time < updated_time;
}

std::map<std::string, std::vector<const Preset *>> PresetCollection::get_filament_presets_by_id() const
{
    std::map<std::string, std::vector<const Preset *>> by_id;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::unique_ptr<Preset> &record : m_presets) {
        const Preset &preset = *record;
        const bool    root   = is_user_preset(preset) ? Preset::inherits_of(preset.config).empty() : base_of(preset) == &preset;
        if (root)
            by_id[preset.filament_id].push_back(&preset);
    }
    return by_id;
}

} // namespace Zintra
