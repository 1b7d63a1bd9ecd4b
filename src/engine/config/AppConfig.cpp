#include "config/AppConfig.hpp"

#include "config/ConfigText.hpp"
#include "platform/Exception.hpp"
#include "platform/AppVersion.hpp"
#include "platform/DataPaths.hpp"
#include "platform/FileContents.hpp"
#include "platform/FileCopy.hpp"
#include "platform/FileRename.hpp"
#include "platform/ProcessInfo.hpp"
#include "platform/Thread.hpp"

#include <boost/filesystem.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Zintra {

namespace fs = boost::filesystem;
using nlohmann::json;

namespace {

std::string checksum_line(const std::string &text) { return "# MD5 checksum " + md5_hex(text) + "\n"; }

// The JSON document ends at the last "}"; the checksum line follows the line end after it.
struct SettingsText
{
    std::string json;
    std::string checksum;
};

SettingsText split_settings_text(const std::string &content)
{
    const std::size_t end = content.rfind('}');
    if (end == std::string::npos)
        return {};
    return {content.substr(0, end + 1), end + 2 <= content.size() ? content.substr(end + 2) : std::string()};
}

// The whole file in text mode; empty when it cannot be read.
std::string read_text_file(const std::string &path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file may hold printer access codes and the like, so only its owner
// may read it. The mode is set before anything is written.
bool write_owner_only_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out)
        return false;
    boost::system::error_code ec;
    fs::permissions(path, fs::owner_read | fs::owner_write, ec);
    if (ec)
        return false;
    out << text;
    out.close();
    return !out.fail();
}

// The reader's message without the text it read last, which may be part of a
// stored secret: the error kind, position and cause stay.
std::string parse_error_text(const json::parse_error &error)
{
    std::string       text   = error.what();
    const std::string marker = "; last read: '";
    const std::size_t begin  = text.find(marker);
    if (begin == std::string::npos)
        return text;
    const std::size_t expected = text.rfind("'; expected ");
    if (expected != std::string::npos && expected >= begin + marker.size())
        return text.erase(begin, expected + 1 - begin);
    return text.erase(begin);
}

// Far deeper than any settings file nests; copying and writing a JSON value
// recurse once per level, so deeper documents are refused as corrupt.
constexpr int max_settings_depth = 256;

std::optional<json> parse_settings_json(const std::string &text, std::string &error)
{
    try {
        bool too_deep = false;
        json document = json::parse(text, [&too_deep](int depth, json::parse_event_t, json &) {
            too_deep = too_deep || depth > max_settings_depth;
            return !too_deep;
        });
        if (too_deep) {
            error = "the settings document is nested more than " + std::to_string(max_settings_depth) + " levels deep";
            return std::nullopt;
        }
        return document;
    } catch (const json::parse_error &e) {
        error = parse_error_text(e);
        return std::nullopt;
    }
}

void remove_file_quietly(const std::string &path)
{
    boost::system::error_code ec;
    fs::remove(path, ec);
}

// "filament" for slot 0, then filament_01 .. filament_09, filament_10, ...
std::string filament_slot_key(std::size_t index)
{
    if (index == 0)
        return "filament";
    return "filament_" + std::string(index < 10 ? "0" : "") + std::to_string(index);
}

bool is_filament_slot_key(const std::string &key) { return key.rfind("filament", 0) == 0 && key != "filament_colors"; }

json value_to_json(const std::string &value)
{
    if (value == "true")
        return true;
    if (value == "false")
        return false;
    return value;
}

} // namespace

std::string AppConfig::get_value(const std::string &section, const std::string &key) const
{
    std::string value;
    find_value(section, key, value);
    return value;
}

const AppConfig::Section &AppConfig::get_section(const std::string &section) const
{
    static const Section empty;
    const auto found = m_storage.find(section);
    return found == m_storage.end() ? empty : found->second;
}

bool AppConfig::has(const std::string &section, const std::string &key) const
{
    const Section &values = get_section(section);
    const auto     found  = values.find(key);
    return found != values.end() && !found->second.empty();
}

bool AppConfig::find_value(const std::string &section, const std::string &key, std::string &out) const
{
    out.clear();
    const auto it_section = m_storage.find(section);
    if (it_section == m_storage.end())
        return false;
    const auto it = it_section->second.find(key);
    if (it == it_section->second.end())
        return false;
    out = it->second;
    return true;
}

bool AppConfig::get_bool(const std::string &section, const std::string &key) const
{
    return get_value(section, key) == "true" || get_value("app", key) == "1";
}

void AppConfig::set(const std::string &section, const std::string &key, const std::string &value)
{
    std::string &stored = m_storage[section][key];
    if (stored != value) {
        stored  = value;
        m_dirty = true;
    }
}

void AppConfig::erase_key(const std::string &section, const std::string &key)
{
    if (auto it = m_storage.find(section); it != m_storage.end())
        it->second.erase(key);
}

void AppConfig::set_section(const std::string &section, const Section &values) { m_storage[section] = values; }

std::vector<std::string> AppConfig::section_values(const std::string &section) const
{
    std::vector<std::string> values;
    if (auto it = m_storage.find(section); it != m_storage.end())
        for (const auto &[key, value] : it->second)
            values.push_back(value);
    return values;
}

std::string AppConfig::settings_file_path() const
{
    const char *name = m_mode == Mode::editor ? "TOLVAR-Slicer.conf" : "KivoSlicerGcodeViewer.conf";
    return (fs::path(data_dir()) / name).make_preferred().string();
}

std::string AppConfig::load_source_path() const
{
    return m_load_path_override.empty() ? settings_file_path() : m_load_path_override;
}

bool AppConfig::file_exists() const
{
    boost::system::error_code ec;
    return fs::exists(settings_file_path(), ec);
}

json AppConfig::to_json() const
{
    json document = json::object();
    document["header"] = m_mode == Mode::editor ? app_name_and_version() : std::string("KivoSlicer G-code Viewer ") + app_version;

    for (const auto &[name, section] : m_storage) {
        if (name.empty() || name == "presets")
            continue;
        if (name == "filaments") {
            json names; // null for an empty section
            for (const auto &entry : section)
                names.push_back(entry.first);
            document[name] = names;
        } else if (!section.empty()) {
            json object = json::object();
            for (const auto &[key, value] : section)
                object[key] = value_to_json(value);
            document[name] = object;
        }
    }
    if (!m_filament_presets.empty())
        document["app"]["filament_presets"] = m_filament_presets;
    if (!m_filament_colors.empty())
        document["app"]["filament_colors"] = m_filament_colors;

    json presets = json::object();
    json slots; // null when no filament slot is selected
    if (auto it = m_storage.find("presets"); it != m_storage.end())
        for (const auto &[key, value] : it->second) {
            if (is_filament_slot_key(key))
                slots.push_back(value);
            else
                presets[key] = value;
        }
    presets["filaments"] = slots;
    document["presets"]  = presets;

    if (!m_calibration_records.empty()) {
        json records = json::array();
        for (const PrinterCalibrationRecord &record : m_calibration_records) {
            json item = {{"dev_id", record.dev_id},
                         {"cali_finished", record.cali_finished},
                         {"cache_flow_rate_calibration_type", record.cache_flow_rate_calibration_type}};
            // A record without a flow ratio has nothing to write: a null would not read back.
            if (record.flow_ratio)
                item["flow_ratio"] = double(*record.flow_ratio);
            for (const CalibrationPresetEntry &entry : record.presets)
                item["presets"].push_back({{"tray_id", entry.tray_id},
                                           {"nozzle_diameter", double(entry.nozzle_diameter)},
                                           {"filament_id", entry.filament_id},
                                           {"setting_id", entry.setting_id},
                                           {"name", entry.name}});
            records.push_back(item);
        }
        document["calis"] = records;
    }

    json models = json::array();
    for (const auto &[vendor, vendor_models] : m_vendors)
        for (const auto &[model, variants] : vendor_models)
            if (!variants.empty())
                models.push_back({{"vendor", vendor},
                                  {"model", model},
                                  {"nozzle_diameter", join_quoted_string_list({variants.begin(), variants.end()})}});
    if (!models.empty())
        document["models"] = models;

    if (!m_printer_settings.empty()) {
        json printers = json::array();
        for (const auto &entry : m_printer_settings)
            printers.push_back(entry.second);
        document["kivo_presets"] = printers;
    }
    return document;
}

void AppConfig::save()
{
    if (!is_main_thread())
        throw CriticalException("Calling AppConfig::save() from a worker thread!");

    const std::string path = settings_file_path();
    const std::string temp = (boost::format("%1%.%2%") % path % current_process_id()).str();
    const std::string text = to_json().dump(4);

    // A file that was not written completely never replaces the settings or their backup.
    if (!write_owner_only_file(temp, text + "\n" + checksum_line(text))) {
        BOOST_LOG_TRIVIAL(error) << "Writing the configuration file " << temp << " failed. " << path << " was left unchanged.";
        remove_file_quietly(temp);
        return;
    }

    const std::string backup = path + ".bak";
    std::string       copy_error;
    if (copy_file_winapi(temp, backup, copy_error) != SUCCESS) {
        BOOST_LOG_TRIVIAL(error) << "Copying from " << temp << " to " << backup << " failed. Failed to create a backup configuration.";
    } else {
        boost::system::error_code ec;
        fs::permissions(backup, fs::owner_read | fs::owner_write, ec);
    }

    if (const std::error_code ec = rename_file(temp, path)) {
        BOOST_LOG_TRIVIAL(error) << "Renaming " << temp << " to " << path << " failed: " << ec.message();
        remove_file_quietly(temp);
        return;
    }
    m_dirty = false;
}

std::optional<json> AppConfig::recover_from_backup(const std::string &path, const std::string &parse_error) const
{
    const std::string backup = (boost::format("%1%.bak") % path).str();
    boost::system::error_code ec;
    if (!fs::exists(backup, ec)) {
        BOOST_LOG_TRIVIAL(info) << boost::format("Failed to parse configuration file \"%1%\": %2%") % path % parse_error;
        return std::nullopt;
    }
    const SettingsText backup_text = split_settings_text(read_text_file(backup));
    if (backup_text.checksum != checksum_line(backup_text.json)) {
        BOOST_LOG_TRIVIAL(error) << boost::format("Both \"%1%\" and \"%2%\" are corrupted. It isn't possible to restore configuration from the backup.") % path % backup;
        remove_file_quietly(backup);
        return std::nullopt;
    }
    std::string copy_error;
    if (copy_file_winapi(backup, path, copy_error) != SUCCESS) {
        BOOST_LOG_TRIVIAL(error) << boost::format("Configuration file \"%1%\" is corrupted. Failed to restore from backup \"%2%\": %3%") % path % backup % copy_error;
        remove_file_quietly(backup);
        return std::nullopt;
    }
    BOOST_LOG_TRIVIAL(info) << boost::format("Configuration file \"%1%\" was corrupted. It has been succesfully restored from the backup \"%2%\".") % path % backup;
    std::string         backup_error;
    std::optional<json> document = parse_settings_json(backup_text.json, backup_error);
    if (!document)
        BOOST_LOG_TRIVIAL(error) << boost::format("Failed to parse configuration file \"%1%\": %2%") % backup % backup_error;
    return document;
}

std::string AppConfig::load()
{
    const std::string  path = load_source_path();
    const SettingsText text = split_settings_text(read_text_file(path));
    if (text.checksum != checksum_line(text.json))
        BOOST_LOG_TRIVIAL(info) << "The configuration file " << path
                                << " has a wrong MD5 checksum or the checksum is missing. This may indicate a file corruption or a harmless user edit.";

    std::string         parse_error;
    std::optional<json> document = parse_settings_json(text.json, parse_error);
    if (!document) {
        document = recover_from_backup(path, parse_error);
        if (!document)
            return parse_error;
    }

    try {
        read_json(*document);
    } catch (const std::exception &e) {
        BOOST_LOG_TRIVIAL(info) << boost::format("parse app config \"%1%\", error: %2%") % path % e.what();
        return e.what();
    }
    finish_load();
    return {};
}

void AppConfig::read_json(const json &document)
{
    if (!document.is_object())
        throw std::runtime_error("the settings document is not a JSON object");
    for (const auto &[name, value] : document.items()) {
        if (name == "models") {
            for (const json &item : value) {
                const std::string vendor = item.at("vendor").get<std::string>();
                const std::string model  = item.at("model").get<std::string>();
                auto             &models = m_vendors[vendor];
                std::vector<std::string> variants;
                if (split_quoted_string_list(item.at("nozzle_diameter").get<std::string>(), variants))
                    for (const std::string &variant : variants)
                        models[model].insert(variant);
            }
        } else if (name == "filaments") {
            for (const json &item : value)
                m_storage["filaments"][item.get<std::string>()] = "true";
        } else if (name == "presets") {
            if (!value.is_object())
                throw std::runtime_error("\"presets\" is not a JSON object");
            Section &presets = m_storage["presets"];
            for (const auto &[key, member] : value.items()) {
                if (key == "filaments") {
                    std::size_t index = 0;
                    for (const json &item : member)
                        presets[filament_slot_key(index++)] = item.get<std::string>();
                } else
                    presets[key] = member.get<std::string>();
            }
        } else if (name == "calis") {
            for (const json &item : value) {
                PrinterCalibrationRecord record;
                if (item.contains("dev_id"))
                    record.dev_id = item["dev_id"].get<std::string>();
                if (item.contains("cali_finished")) {
                    const json &finished = item["cali_finished"];
                    record.cali_finished = finished.is_number() ? finished.get<double>() != 0. : finished.get<bool>();
                }
                if (item.contains("flow_ratio"))
                    record.flow_ratio = item["flow_ratio"].get<float>();
                if (item.contains("cache_flow_rate_calibration_type"))
                    record.cache_flow_rate_calibration_type = item["cache_flow_rate_calibration_type"].get<int>();
                if (item.contains("presets"))
                    for (const json &entry : item["presets"])
                        record.presets.push_back({entry.at("tray_id").get<int>(), entry.at("nozzle_diameter").get<float>(),
                                                  entry.at("filament_id").get<std::string>(), entry.at("setting_id").get<std::string>(),
                                                  entry.at("name").get<std::string>()});
                m_calibration_records.push_back(std::move(record));
            }
        } else if (name == "kivo_presets") {
            for (const json &item : value)
                m_printer_settings[item.at("machine").get<std::string>()] = item;
        } else if (value.is_object()) {
            Section &section = m_storage[name];
            for (const auto &[key, member] : value.items()) {
                if (member.is_boolean())
                    section[key] = member.get<bool>() ? "true" : "false";
                else if (key == "filament_presets")
                    m_filament_presets = member.get<std::vector<std::string>>();
                else if (key == "filament_colors")
                    m_filament_colors = member.get<std::vector<std::string>>();
                else if (member.is_string())
                    section[key] = member.get<std::string>();
                else
                    BOOST_LOG_TRIVIAL(trace) << "load config warning...";
            }
        }
    }
}

void AppConfig::finish_load()
{
    if (std::optional<Semver> version = Semver::parse(get("version")))
        m_loaded_version = std::move(version);

    if (auto extras = m_storage.find("extras"); m_mode == Mode::editor && extras != m_storage.end()) {
        if (auto printer = extras->second.find("physical_printer"); printer != extras->second.end()) {
            m_storage["presets"]["physical_printer"] = printer->second;
            extras->second.erase(printer);
        }
        if (extras->second.empty())
            m_storage.erase(extras);
    }
    apply_defaults();
    m_dirty = false;
}

} // namespace Zintra
