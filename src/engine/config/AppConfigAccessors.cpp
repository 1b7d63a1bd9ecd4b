// Typed accessors of the application settings that have more structure than
// one key.
#include "config/AppConfig.hpp"

#include "config/ConfigText.hpp"
#include "platform/DataPaths.hpp"

#include <algorithm>

// Service addresses are chosen when the program is built; without them the
// program contacts no such service.
#ifndef ZINTRA_ERROR_CATALOGUE_HOST
#define ZINTRA_ERROR_CATALOGUE_HOST ""
#endif
#ifndef ZINTRA_LATEST_RELEASE_URL
#define ZINTRA_LATEST_RELEASE_URL ""
#endif
#ifndef ZINTRA_RELEASE_LIST_URL
#define ZINTRA_RELEASE_LIST_URL ""
#endif
#ifndef ZINTRA_PROFILE_TAGS_URL
#define ZINTRA_PROFILE_TAGS_URL ""
#endif

namespace Zintra {

namespace {

constexpr const char *mouse_device_prefix = "mouse_device:";

// Two digits at least: 01 .. 09, 10, 11, ...
std::string two_digit_key(std::size_t number) { return (number < 10 ? "0" : "") + std::to_string(number); }

} // namespace

std::string AppConfig::last_folder() const
{
    for (const char *key : {"last_opened_folder", "settings_folder"})
        if (std::string folder = get_value("recent", key); !folder.empty())
            return folder;
    return {};
}

std::string AppConfig::last_output_folder(const std::string &fallback_folder) const
{
    if (std::string folder = get("last_export_path"); !folder.empty())
        return folder;
    return is_shapes_folder(fallback_folder) ? last_folder() : fallback_folder;
}

void AppConfig::set_last_opened_folder(const std::string &folder)
{
    if (!is_shapes_folder(folder))
        set("recent", "last_opened_folder", folder);
}

void AppConfig::set_last_backup_folder(const std::string &folder)
{
    set("last_backup_path", folder);
    save();
}

void AppConfig::set_recent_projects(const std::vector<std::string> &projects)
{
    Section &section = m_storage["recent_projects"];
    section.clear();
    for (std::size_t i = 0; i < projects.size(); ++i)
        section[two_digit_key(i + 1)] = projects[i];
}

void AppConfig::set_custom_color_list(const std::vector<std::string> &colors)
{
    if (colors.empty())
        return;
    Section section;
    if (auto it = m_storage.find("custom_color_list"); it != m_storage.end())
        section = it->second;
    for (std::size_t i = 0; i < colors.size(); ++i)
        section[std::to_string(i + 10)] = colors[i];
    set_section("custom_color_list", section);
}

std::vector<std::string> AppConfig::mouse_device_names() const
{
    const std::string        prefix = mouse_device_prefix;
    std::vector<std::string> names;
    for (const auto &entry : m_storage)
        if (entry.first.size() > prefix.size() && entry.first.compare(0, prefix.size(), prefix) == 0)
            names.push_back(entry.first.substr(prefix.size()));
    return names;
}

void AppConfig::set_mouse_device(const std::string &name, double translation_speed, double translation_deadzone, float rotation_speed,
                                 float rotation_deadzone, double zoom_speed, bool swap_yz, bool invert_x, bool invert_y, bool invert_z,
                                 bool invert_yaw, bool invert_pitch, bool invert_roll)
{
    auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    set_section(mouse_device_prefix + name, {
        {"translation_speed", float_to_string_decimal_point(translation_speed)},
        {"translation_deadzone", float_to_string_decimal_point(translation_deadzone)},
        {"rotation_speed", float_to_string_decimal_point(double(rotation_speed))},
        {"rotation_deadzone", float_to_string_decimal_point(double(rotation_deadzone))},
        {"zoom_speed", float_to_string_decimal_point(zoom_speed)},
        {"swap_yz", flag(swap_yz)},
        {"invert_x", flag(invert_x)},
        {"invert_y", flag(invert_y)},
        {"invert_z", flag(invert_z)},
        {"invert_yaw", flag(invert_yaw)},
        {"invert_pitch", flag(invert_pitch)},
        {"invert_roll", flag(invert_roll)},
    });
}

bool AppConfig::has_variant(const std::string &vendor, const std::string &model, const std::string &variant) const
{
    const auto it_vendor = m_vendors.find(vendor);
    if (it_vendor == m_vendors.end())
        return false;
    const auto it_model = it_vendor->second.find(model);
    return it_model != it_vendor->second.end() && it_model->second.count(variant) != 0;
}

void AppConfig::set_variant(const std::string &vendor, const std::string &model, const std::string &variant, bool enable)
{
    if (enable == has_variant(vendor, model, variant))
        return;
    if (enable)
        m_vendors[vendor][model].insert(variant);
    else
        m_vendors[vendor][model].erase(variant);
    m_dirty = true;
}

void AppConfig::set_vendors(const AppConfig &from)
{
    m_vendors = from.m_vendors;
    m_dirty   = true;
}

void AppConfig::store_calibration_record(const PrinterCalibrationRecord &record, bool update_finished_flag)
{
    auto stored = std::find_if(m_calibration_records.begin(), m_calibration_records.end(),
                               [&record](const PrinterCalibrationRecord &r) { return r.dev_id == record.dev_id; });
    if (stored == m_calibration_records.end()) {
        m_calibration_records.push_back(record);
    } else {
        if (update_finished_flag)
            stored->cali_finished = record.cali_finished;
        stored->flow_ratio                       = record.flow_ratio;
        stored->presets                          = record.presets;
        stored->cache_flow_rate_calibration_type = record.cache_flow_rate_calibration_type;
    }
    m_dirty = true;
}

void AppConfig::clear_preset_selections()
{
    auto it = m_storage.find("presets");
    if (it == m_storage.end())
        return;
    for (const char *key : {"process", "filament", "sla_print", "sla_material", "machine", "physical_printer"})
        it->second.erase(key);
    m_dirty = true;
}

bool AppConfig::has_json_entry(const std::string &printer, const std::string &key) const
{
    const auto it = m_printer_settings.find(printer);
    return it != m_printer_settings.end() && it->second.is_object() && it->second.contains(key);
}

std::string AppConfig::get_json_entry(const std::string &printer, const std::string &key) const
{
    if (!has_json_entry(printer, key))
        return {};
    const nlohmann::json &value = m_printer_settings.at(printer).at(key);
    return value.is_string() ? value.get<std::string>() : value.dump();
}

void AppConfig::set_json_entry(const std::string &printer, const std::string &key, const std::string &value)
{
    nlohmann::json &entry = m_printer_settings[printer];
    if (!entry.is_object())
        entry = {{"machine", printer}};
    entry[key] = value;
}

void AppConfig::erase_json_entries(const std::string &printer)
{
    m_printer_settings.erase(printer);
    m_dirty = true;
}

std::string AppConfig::region_code() const
{
    const std::string name = region();
    if (name == "CHN" || name == "China")
        return "CN";
    if (name == "USA" || name == "Europe" || name == "North America")
        return "US";
    return "Others";
}

std::string AppConfig::web_language_code() const
{
    const std::string language = get("language");
    if (language == "zh_CN")
        return "zh-cn";
    return language.size() >= 2 ? language.substr(0, 2) : language;
}

bool AppConfig::stealth_mode_active() const
{
    return !get_bool("firstguide", "finish") || get_bool("app", "stealth_mode");
}

bool AppConfig::environment_below_default() const
{
    const std::string environment = get("iot_environment");
    return environment == "0" || environment == "1" || environment == "2";
}

std::string AppConfig::error_catalogue_host() const { return ZINTRA_ERROR_CATALOGUE_HOST; }

std::string AppConfig::update_check_address(bool stable_only) const
{
    if (std::string address = get("version_check_url"); !address.empty())
        return address;
    return stable_only ? ZINTRA_LATEST_RELEASE_URL : ZINTRA_RELEASE_LIST_URL;
}

std::string AppConfig::profile_update_address() const { return ZINTRA_PROFILE_TAGS_URL; }

} // namespace Zintra
