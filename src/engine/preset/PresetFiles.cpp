// A preset's own files: its JSON settings file and the ".info" side file with
// the account synchronisation state.
#include "preset/Preset.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "platform/Exception.hpp"
#include "platform/Time.hpp"
#include "preset/OwnedFileWriting.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>
#include <boost/nowide/fstream.hpp>
#include <boost/property_tree/ini_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstdlib>

namespace Zintra {

namespace {

namespace fs = boost::filesystem;

std::string info_path_of(const std::string &file) { return fs::path(file).replace_extension(".info").string(); }

// Printer presets can hold print-host credentials.
bool is_owner_only(Preset::Type type) { return type == Preset::Type::Printer; }

std::string info_text(const Preset &preset)
{
    return "sync_info = " + (preset.sync_info == "hold" ? std::string() : preset.sync_info) + "\n" +
           "user_id = " + preset.user_id + "\n" + "setting_id = " + preset.setting_id + "\n" +
           "base_id = " + preset.base_id + "\n" + "updated_time = " + std::to_string(preset.updated_time) + "\n";
}

} // namespace

void Preset::save(const DynamicPrintConfig *parent_config)
{
    if (is_project_embedded)
        return;
    if (file.empty()) {
        BOOST_LOG_TRIVIAL(error) << "Zintra::Preset::save" << ": preset " << name << " has no valid file path, not saved";
        return;
    }
    const std::string from = is_system ? "System" : is_default ? "Default" : "User";
    fs::create_directories(fs::path(file).parent_path());

    DynamicPrintConfig differences;
    DynamicPrintConfig with_filament_id;
    const DynamicPrintConfig *to_write = &config;
    if (parent_config != nullptr) {
        for (const std::string &key : config.differing_keys(*parent_config))
            differences.set_key_value(key, config.find_option(key)->clone());
        to_write = &differences;
    } else if (!filament_id.empty() && inherits_of(config).empty()) {
        with_filament_id = config;
        with_filament_id.set_key_value("filament_id", std::make_unique<ConfigOptionString>(filament_id));
        to_write = &with_filament_id;
    }
    replace_owned_file(file, is_owner_only(type), [&](const std::string &path) {
        to_write->save_to_json(path, name, from, version.to_string(), custom_defined);
    });
    BOOST_LOG_TRIVIAL(info) << "Zintra::Preset::save" << " save config for: " << name << " and filament_id: " << filament_id
                            << " and base_id: " << base_id;
    save_info(info_path_of(file));
}

void Preset::save_info(std::string info_path)
{
    if (is_project_embedded)
        return;
    if (info_path.empty()) {
        if (file.empty()) {
            BOOST_LOG_TRIVIAL(error) << "Zintra::Preset::save_info" << ": preset " << name << " has no valid file path";
            return;
        }
        info_path = info_path_of(file);
    }
    const std::string text = info_text(*this);
    try {
        replace_owned_file(info_path, is_owner_only(type), [&text](const std::string &path) {
            boost::nowide::ofstream out(path, std::ios::trunc);
            out << text;
            out.close();
            if (!out)
                throw FileIOError("Failed to write " + path);
        });
    } catch (const std::exception &err) {
        BOOST_LOG_TRIVIAL(error) << "Zintra::Preset::save_info" << ": " << err.what();
    }
}

bool Preset::load_info(const std::string &info_path)
{
    namespace pt = boost::property_tree;
    pt::ptree tree;
    try {
        boost::nowide::ifstream in(info_path);
        pt::ini_parser::read_ini(in, tree);
    } catch (const pt::ptree_error &err) {
        BOOST_LOG_TRIVIAL(error) << "Zintra::Preset::load_info" << ": " << info_path << " not read: " << err.what();
        return false;
    }
    if (tree.empty())
        return true;
    for (const auto &[key, node] : tree) {
        if (!node.empty())
            continue;
        const std::string &value = node.data();
        if (key == "sync_info")
            sync_info = value;
        else if (key == "user_id")
            user_id = value;
        else if (key == "setting_id")
            setting_id = value == "null" ? std::string() : value;
        else if (key == "base_id") {
            BOOST_LOG_TRIVIAL(info) << "Zintra::Preset::load_info" << " load info from: " << info_path
                                    << " and base_id: " << value;
            base_id = value == "null" ? std::string() : value;
        } else if (key == "updated_time")
            updated_time = std::strtoll(value.c_str(), nullptr, 10);
    }
    if (updated_time == 0) {
        updated_time = seconds_since_epoch();
        BOOST_LOG_TRIVIAL(info) << "Zintra::Preset::load_info" << boost::format("old info file, updated time to %1%") % updated_time;
        save_info();
    }
    return true;
}

void Preset::remove_files()
{
    if (is_project_embedded || file.empty())
        return;
    boost::system::error_code ignored;
    fs::remove(file, ignored);
    const std::string info_path = info_path_of(file);
    if (fs::exists(info_path, ignored))
        fs::remove(info_path, ignored);
}

void Preset::refresh_from_parent(const DynamicPrintConfig &parent_config)
{
    try {
        DynamicPrintConfig                 own;
        std::map<std::string, std::string> key_values;
        std::string                        reason;
        own.load_from_json(file, SubstitutionRule::Reject, key_values, reason);
        if (!reason.empty())
            throw RuntimeError(reason);
        DynamicPrintConfig refreshed = parent_config;
        refreshed.copy_all_options(own);
        config = std::move(refreshed);
    } catch (const std::exception &err) {
        BOOST_LOG_TRIVIAL(error) << boost::format("Failed loading the user-config file: %1%. Reason: %2%") % file % err.what();
    }
}

} // namespace Zintra
