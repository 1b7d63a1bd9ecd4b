// The project's full configuration and its embedded presets: one JSON
// document per entry, staged through a temporary file of the backup folder.
#include "format/project/ProjectExporter.hpp"
#include "format/project/ProjectImporter.hpp"

#include "config/ConfigSubstitution.hpp"
#include "format/ZipArchive.hpp"
#include "format/project/ModelPartElements.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "format/project/StagingFile.hpp"
#include "model/Model.hpp"
#include "platform/AppVersion.hpp"
#include "platform/TextEncoding.hpp"
#include "preset/Preset.hpp"

#include <boost/filesystem.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <map>

namespace Zintra {

namespace fs = boost::filesystem;

namespace {

const std::string project_settings_name = "project_settings";
const std::string project_origin        = "project";

// The entry name pattern of an embedded preset kind; empty for kinds that get no entry.
std::string embedded_preset_entry_pattern(Preset::Type type)
{
    switch (type) {
    case Preset::Type::Print: return process_settings_prefix + "%1%.config";
    case Preset::Type::Filament: return filament_settings_prefix + "%1%.config";
    case Preset::Type::Printer: return machine_settings_prefix + "%1%.config";
    default: return {};
    }
}

// The name an embedded preset is recreated under, carried in its own configuration.
std::optional<std::string> embedded_preset_name(const DynamicPrintConfig &config, Preset::Type type)
{
    if (type == Preset::Type::Filament) {
        const auto *ids = dynamic_cast<const ConfigOptionStrings *>(config.find_option("filament_settings_id"));
        if (!ids || ids->values.empty())
            return std::nullopt;
        return ids->values.front();
    }
    const auto *id = dynamic_cast<const ConfigOptionString *>(config.find_option(type == Preset::Type::Print ? "print_settings_id" : "printer_settings_id"));
    if (!id)
        return std::nullopt;
    return id->value;
}

const char *embedded_preset_id_key(Preset::Type type)
{
    return type == Preset::Type::Filament ? "filament_settings_id"
                                          : type == Preset::Type::Print ? "print_settings_id" : "printer_settings_id";
}

} // namespace

bool _UVS_3MF_Exporter::_add_project_config_file_to_archive(mz_zip_archive &archive, const DynamicPrintConfig &config, Model &model)
{
    const StagingFile &staged = *m_staging_files.emplace_back(std::make_unique<StagingFile>(model.get_backup_path()));
    if (staged.path().empty()) {
        add_error("Unable to add file " + project_settings_path + " to archive: no temporary folder");
        return false;
    }
    config.save_to_json(staged.path(), project_settings_name, project_origin, app_version);
    return _add_file_to_archive(archive, project_settings_path, staged.path());
}

bool _UVS_3MF_Exporter::_add_project_embedded_presets_to_archive(mz_zip_archive &archive, Model &model, const ProjectPresets &presets)
{
    std::map<Preset::Type, int> counters;
    for (Preset *preset : presets) {
        if (!preset)
            continue;
        const std::string pattern = embedded_preset_entry_pattern(preset->type);
        if (pattern.empty())
            continue;
        const StagingFile &staged = *m_staging_files.emplace_back(std::make_unique<StagingFile>(model.get_backup_path()));
        if (staged.path().empty()) {
            add_error("Unable to add file " + preset->name + " to archive: no temporary folder");
            continue;
        }
        preset->file = staged.path();
        preset->config.save_to_json(staged.path(), preset->name, project_origin, preset->version.to_string());
        // A failed entry is recorded by the file adding and does not end the save.
        _add_file_to_archive(archive, (boost::format(pattern) % ++counters[preset->type]).str(), staged.path());
    }
    return true;
}

bool _UVS_3MF_Importer::_extract_config_entry_to_file(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat,
                                                      const std::string &path)
{
    // The document is read from disk afterwards; an oversized entry is refused before it is written.
    if (path.empty() || stat.m_uncomp_size > max_xml_entry_size)
        return false;
    const bool extracted = mz_zip_reader_extract_to_file(&archive, stat.m_file_index, utf8_to_local_8bit(path.c_str()), 0);
    BOOST_LOG_TRIVIAL(info) << "Zintra::_UVS_3MF_Importer::_extract_config_entry_to_file"
                            << boost::format(", extract  %1% from 3mf %2%, ret %3%\n") % path % stat.m_filename % extracted;
    return extracted;
}

void _UVS_3MF_Importer::_extract_project_config_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat,
                                                             DynamicPrintConfig &config,
                                                             ConfigSubstitutionContext &config_substitutions, Model &)
{
    if (stat.m_uncomp_size == 0)
        return;
    StagingFile staged(m_backup_path);
    if (!_extract_config_entry_to_file(archive, stat, staged.path())) {
        add_error("Error while extract project config file to file");
        return;
    }
    std::map<std::string, std::string> key_values;
    std::string                        reason;
    config.load_from_json(staged.path(), config_substitutions, true, key_values, reason);
    if (reason.empty())
        BOOST_LOG_TRIVIAL(info) << boost::format(", load project config file successfully from %1%\n") % staged.path();
    else
        add_error("Error load config from json:" + reason);
}

void _UVS_3MF_Importer::_extract_project_embedded_presets_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat,
                                                                       ProjectPresets &presets, Model &, Preset::Type type, bool json)
{
    if (stat.m_uncomp_size == 0)
        return;
    StagingFile staged(m_backup_path);
    if (!_extract_config_entry_to_file(archive, stat, staged.path())) {
        add_error("Error while extract auxiliary file to file");
        return;
    }
    DynamicPrintConfig                 config;
    std::map<std::string, std::string> key_values;
    std::string                        reason;
    ValueSubstitutions substitutions = json ? config.load_from_json(staged.path(), SubstitutionRule::Report, key_values, reason)
                                            : config.load_ini_file(staged.path(), SubstitutionRule::Report);
    if (!reason.empty()) {
        BOOST_LOG_TRIVIAL(error) << boost::format(", load project embedded config from  %1% failed\n") % staged.path();
        return;
    }
    if (type != Preset::Type::Print && type != Preset::Type::Filament && type != Preset::Type::Printer) {
        BOOST_LOG_TRIVIAL(error) << boost::format(", invalid type  %1% from file %2%\n") % Preset::type_name(type) % staged.path();
        return;
    }
    // An empty filament id list names nothing, like a missing one.
    const std::optional<std::string> name = embedded_preset_name(config, type);
    if (!name) {
        BOOST_LOG_TRIVIAL(error) << boost::format(", can not found %1% from  %2%\n") % embedded_preset_id_key(type) % staged.path();
        return;
    }
    auto preset                 = std::make_unique<Preset>(type, *name, false);
    preset->file                = staged.path();
    preset->config              = std::move(config);
    preset->is_external         = true;
    preset->is_project_embedded = true;
    preset->loaded              = true;
    preset->is_dirty            = false;
    const auto found_version = key_values.count("version") ? Semver::parse(key_values["version"]) : std::nullopt;
    preset->version          = found_version ? *found_version : m_generator_version.value_or(Semver());
    if (!substitutions.empty())
        preset->substitutions = std::make_shared<ValueSubstitutions>(std::move(substitutions));
    BOOST_LOG_TRIVIAL(info) << boost::format(", create one project embedded preset: %1% from %2%, type %3%\n") % preset->name %
                                   staged.path() % Preset::type_name(type);
    presets.push_back(preset.release());
}

} // namespace Zintra
