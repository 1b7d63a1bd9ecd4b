// The project load: preparing the reader, reading the package relationships
// and model parts, handing every other entry to its reader, and the cover
// picture of a project.
#include "format/project/ProjectImporter.hpp"

#include "config/NumericLocaleGuard.hpp"
#include "format/XmlAttributes.hpp"
#include "format/XmlStreamParser.hpp"
#include "format/ZipArchive.hpp"
#include "format/project/ModelPartElements.hpp"
#include "format/project/ObjectPartImporter.hpp"
#include "format/project/ProjectNamespaces.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "model/Model.hpp"
#include "platform/FileContents.hpp"
#include "platform/ProcessInfo.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/replace.hpp>
#include <boost/filesystem.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <tbb/parallel_for.h>

#include <set>

namespace Zintra {

namespace {

constexpr const char *load_name = "Zintra::_UVS_3MF_Importer::_load_model_from_file";

bool is_name(const std::string &name, const std::string &wanted) { return boost::iequals(name, wanted); }
bool begins(const std::string &name, const std::string &prefix) { return boost::istarts_with(name, prefix); }
bool ends(const std::string &name, const std::string &suffix) { return boost::iends_with(name, suffix); }

// Presets read by a load that failed never reach the caller.
void release_project_presets(ProjectPresets &presets)
{
    for (Preset *preset : presets)
        delete preset;
    presets.clear();
}

} // namespace

bool load_uvs_3mf(const char *path, DynamicPrintConfig *config, ConfigSubstitutionContext *config_substitutions, Model *model,
                  PlateDataPtrs *plate_data_list, ProjectPresets *project_presets, bool *is_uvs_3mf, Semver *file_version,
                  const ImportProgressFn &progress, std::uint32_t strategy, ProjectInfoRecord *project, int plate_id)
{
    if (!path || !config || !model || !config_substitutions || !plate_data_list || !project_presets || !is_uvs_3mf || !file_version)
        return false;
    NumericLocaleGuard locale;
    // Everything is read into fresh records; the caller's change only when the load succeeds.
    Model              loaded;
    DynamicPrintConfig loaded_config = *config;
    PlateDataPtrs      loaded_plates;
    ProjectPresets     loaded_presets;
    ProjectInfoRecord  loaded_project = project ? *project : ProjectInfoRecord();
    Semver             loaded_version = *file_version;
    bool               from_family    = false;
    const bool         restore        = (strategy & LoadStrategy::Restore) == LoadStrategy::Restore;
    if (!restore)
        loaded.backup_path = model->get_backup_path();

    _UVS_3MF_Importer importer;
    bool loaded_ok = false;
    try {
        loaded_ok = importer.load_model_from_file(path, loaded, loaded_plates, loaded_presets, loaded_config, *config_substitutions,
                                                  strategy, from_family, loaded_version, progress, project ? &loaded_project : nullptr,
                                                  plate_id);
    } catch (...) {
        importer.log_errors();
        if (!restore)
            loaded.backup_path.clear();
        release_plate_data_list(loaded_plates);
        release_project_presets(loaded_presets);
        throw;
    }
    importer.log_errors();
    if (!loaded_ok) {
        // The folder stays the caller's model's.
        if (!restore)
            loaded.backup_path.clear();
        release_plate_data_list(loaded_plates);
        release_project_presets(loaded_presets);
        return false;
    }
    if (restore)
        model->set_backup_path(loaded.backup_path);
    *model           = std::move(loaded);
    *config          = std::move(loaded_config);
    *plate_data_list = std::move(loaded_plates);
    *project_presets = std::move(loaded_presets);
    *is_uvs_3mf      = from_family;
    *file_version    = loaded_version;
    if (project)
        *project = std::move(loaded_project);
    return true;
}

std::string uvs_3mf_get_thumbnail(const char *path)
{
    if (!path)
        return {};
    _UVS_3MF_Importer importer;
    std::string bytes;
    if (importer.read_thumbnail(path, bytes))
        return bytes;
    importer.log_errors();
    return {};
}

_UVS_3MF_Importer::_UVS_3MF_Importer() = default;
_UVS_3MF_Importer::~_UVS_3MF_Importer() = default;

void _UVS_3MF_Importer::add_error(const std::string &error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_errors.push_back(error);
}

void _UVS_3MF_Importer::log_errors()
{
    for (const std::string &error : errors())
        BOOST_LOG_TRIVIAL(error) << error;
}

std::vector<std::string> _UVS_3MF_Importer::errors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errors;
}

bool _UVS_3MF_Importer::report(const ImportProgressFn &progress, int stage, int current, int total) const
{
    bool cancel = false;
    if (progress)
        progress(stage, current, total, cancel);
    return !cancel;
}

bool _UVS_3MF_Importer::load_model_from_file(const std::string &path, Model &model, PlateDataPtrs &plate_data_list,
                                             ProjectPresets &project_presets, DynamicPrintConfig &config,
                                             ConfigSubstitutionContext &config_substitutions, std::uint32_t strategy,
                                             bool &is_uvs_3mf, Semver &file_version, const ImportProgressFn &progress,
                                             ProjectInfoRecord *project, int plate_id)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_errors.clear();
    }
    m_model = &model;
    m_unit_factor = 1.f;
    m_curr_object.reset();
    m_current_objects.clear();
    m_object_paths.clear();
    m_objects.clear();
    m_instances.clear();
    m_curr_metadata_name.clear();
    m_curr_characters.clear();
    m_load_model     = strategy & LoadStrategy::LoadModel;
    m_load_config    = strategy & LoadStrategy::LoadConfig;
    m_load_auxiliary = strategy & LoadStrategy::LoadAuxiliary;
    m_load_restore   = (strategy & LoadStrategy::Restore) == LoadStrategy::Restore;

    if (m_load_restore) {
        m_backup_path = path.size() >= 5 ? path.substr(0, path.size() - 5) : path;
        model.set_backup_path(m_backup_path);
        try {
            const std::string origin = model.get_backup_path() + "/origin.txt";
            if (boost::filesystem::exists(origin))
                read_file_to_string(origin, m_origin_file);
            write_string_to_file(model.get_backup_path() + "/lock.txt", std::to_string(current_process_id()));
        } catch (const std::exception &e) {
            BOOST_LOG_TRIVIAL(warning) << "Zintra::_UVS_3MF_Importer::load_model_from_file, restore: " << e.what();
        }
    } else
        m_backup_path = model.get_backup_path();

    const bool loaded = _load_model_from_file(path, model, plate_data_list, project_presets, config, config_substitutions,
                                              progress, project, plate_id);
    is_uvs_3mf = m_is_uvs_3mf;
    if (m_generator_version)
        file_version = *m_generator_version;
    if (loaded && m_load_auxiliary && !m_load_restore) {
        try {
            write_string_to_file(model.get_backup_path() + "/origin.txt", path);
        } catch (const std::exception &e) {
            BOOST_LOG_TRIVIAL(error) << "Zintra::_UVS_3MF_Importer::load_model_from_file, cannot record the origin: " << e.what();
        }
    }
    if (!loaded && m_load_restore)
        model.set_backup_path("detach");
    return loaded;
}

bool _UVS_3MF_Importer::_load_model_from_file(const std::string &path, Model &model, PlateDataPtrs &plate_data_list,
                                              ProjectPresets &project_presets, DynamicPrintConfig &config,
                                              ConfigSubstitutionContext &config_substitutions, const ImportProgressFn &progress,
                                              ProjectInfoRecord *project, int plate_id)
{
    m_package_path = path;
    if (m_load_restore) {
        BOOST_LOG_TRIVIAL(info) << load_name << "import 3mf IMPORT_STAGE_RESTORE\n";
        if (!report(progress, IMPORT_STAGE_RESTORE, 0, 1))
            return false;
    }
    BOOST_LOG_TRIVIAL(info) << load_name << boost::format("import 3mf IMPORT_STAGE_OPEN, m_load_restore=%1%\n") % m_load_restore;
    if (!report(progress, IMPORT_STAGE_OPEN, 0, 1))
        return false;

    ZipArchive archive;
    if (!open_zip_reader(&archive.arch, path)) {
        add_error("Unable to open the file" + path);
        return false;
    }
    struct ReaderCloser
    {
        mz_zip_archive &archive;
        ~ReaderCloser() { close_zip_reader(&archive); }
    } closer{archive.arch};

    m_name = boost::filesystem::path(path).stem().string();
    BOOST_LOG_TRIVIAL(info) << load_name << "import 3mf IMPORT_STAGE_READ_FILES\n";
    if (!report(progress, IMPORT_STAGE_READ_FILES, 0, 3))
        return false;
    if (!_read_model_parts(archive.arch, path, progress))
        return false;
    _hand_package_information_to_model(model, project);
    if (!_read_entries(archive.arch, model, config, config_substitutions, project_presets, progress))
        return false;
    return _assemble_objects_and_plates(model, plate_data_list, config, config_substitutions, progress, plate_id);
}

bool _UVS_3MF_Importer::_read_model_parts(mz_zip_archive &archive, const std::string &path, const ImportProgressFn &progress)
{
    if (!_parse_xml_entry_by_path(archive, package_rels_path, &_UVS_3MF_Importer::_handle_start_relationships_xml_element,
                                  &_UVS_3MF_Importer::_handle_end_ignored) ||
        m_start_part_path.empty())
        return false;

    std::string rels = m_start_part_path;
    const std::size_t slash = rels.rfind('/');
    rels.insert(slash == std::string::npos ? 0 : slash + 1, "_rels/");
    rels += ".rels";
    if (!rels.empty() && rels.front() == '/')
        rels.erase(0, 1);
    if (mz_zip_reader_locate_file(&archive, rels.c_str(), 0) >= 0) {
        _parse_xml_entry_by_path(archive, rels, &_UVS_3MF_Importer::_handle_start_relationships_xml_element,
                                 &_UVS_3MF_Importer::_handle_end_ignored);
        if (!_read_object_parts(path)) {
            BOOST_LOG_TRIVIAL(error) << load_name << ", loading sub-objects error\n";
            return false;
        }
        if (!report(progress, IMPORT_STAGE_READ_FILES, 2, 3))
            return false;
    }

    const bool parsed = _extract_entry_from_archive(
        archive, m_start_part_path,
        [this](mz_zip_archive &zip, const mz_zip_archive_file_stat &stat) { return _parse_model_entry(zip, stat); }, false);
    if (!parsed) {
        add_error("Archive does not contain a valid model");
        return false;
    }
    return true;
}

bool _UVS_3MF_Importer::_read_object_parts(const std::string &path)
{
    // A part listed twice is read once; a package listing more parts than any
    // project has objects is refused.
    std::set<std::string> seen;
    for (const std::string &part : m_sub_model_paths) {
        if (!seen.insert(part).second)
            continue;
        if (m_object_importers.size() >= max_object_parts) {
            add_error("Too many object parts in the package");
            m_object_importers.clear();
            return false;
        }
        m_object_importers.push_back(std::make_unique<ObjectImporter>(*this, path, part));
    }
    std::mutex result_lock;
    bool       result = true;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, m_object_importers.size(), 1),
                      [&](const tbb::blocked_range<std::size_t> &range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              const bool ok = m_object_importers[i]->extract_object_model();
                              std::lock_guard<std::mutex> lock(result_lock);
                              result = result && ok;
                          }
                      });
    if (result)
        for (const std::unique_ptr<ObjectImporter> &importer : m_object_importers) {
            for (auto &[key, object] : importer->objects)
                m_current_objects.try_emplace(key, std::move(object));
            for (const auto &[group, color] : importer->colors)
                m_group_id_to_color.try_emplace(group, color);
        }
    m_object_importers.clear();
    return result;
}

void _UVS_3MF_Importer::_hand_package_information_to_model(Model &model, ProjectInfoRecord *project)
{
    if (!m_designer.empty()) {
        model.design_info = std::make_shared<ModelDesignInfo>();
        model.design_info->Designer       = m_designer;
        model.design_info->DesignerUserId = m_designer_user_id;
    }
    model.profile_info = std::make_shared<ModelProfileInfo>();
    model.profile_info->ProfileTile        = m_profile_title;
    model.profile_info->ProfileCover       = m_profile_cover;
    model.profile_info->ProfileDescription = m_profile_description;
    model.profile_info->ProfileUserId      = m_profile_user_id;
    model.profile_info->ProfileUserName    = m_profile_user_name;
    model.model_info = std::make_shared<ModelInfo>(m_model_info);
    if (!m_thumbnail_small.empty())
        model.model_info->metadata_items.emplace("Thumbnail_Small", m_thumbnail_small);
    if (!m_thumbnail_middle.empty())
        model.model_info->metadata_items.emplace("Thumbnail_Middle", m_thumbnail_middle);
    if (project) {
        project->model_id = m_model_id;
        project->region   = m_region;
    }
}

bool _UVS_3MF_Importer::_read_entries(mz_zip_archive &archive, Model &model, DynamicPrintConfig &config,
                                      ConfigSubstitutionContext &config_substitutions, ProjectPresets &project_presets,
                                      const ImportProgressFn &progress)
{
    const std::size_t count = mz_zip_reader_get_num_files(&archive);
    for (std::size_t i = 0; i < count; ++i) {
        mz_zip_archive_file_stat stat;
        if (!mz_zip_reader_file_stat(&archive, std::uint32_t(i), &stat))
            continue;
        if (!report(progress, IMPORT_STAGE_EXTRACT, int(i), int(count)))
            return false;
        std::string name = stat.m_filename;
        boost::replace_all(name, "\\", "/");
        BOOST_LOG_TRIVIAL(info) << load_name << boost::format("extract %1%th file %2%, total=%3%") % (i + 1) % name % count;
        if (name.find("/../") != std::string::npos) {
            BOOST_LOG_TRIVIAL(warning) << load_name << ", find file path including /../, not valid, skip it\n";
            continue;
        }
        bool handled = false;
        if (!_read_side_entry(archive, stat, name, config, config_substitutions, project_presets, handled))
            return false;
        if (handled)
            continue;
        if (begins(name, auxiliaries_folder)) {
            if (m_load_auxiliary && !m_load_restore)
                _extract_auxiliary_file_from_archive(archive, stat, model);
        } else if (m_load_config && begins(name, metadata_folder) &&
                   (ends(name, gcode_extension) || ends(name, png_extension) || ends(name, json_extension)))
            _extract_file_from_archive(archive, stat);
        else
            BOOST_LOG_TRIVIAL(info) << load_name << boost::format(", %1% skipped, already parsed or a directory or not supported\n") % name;
    }
    return true;
}

// Entries read by name. A reader's exception becomes the load's error naming the entry.
bool _UVS_3MF_Importer::_read_side_entry(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat, const std::string &name,
                                         DynamicPrintConfig &config, ConfigSubstitutionContext &config_substitutions,
                                         ProjectPresets &project_presets, bool &handled)
{
    try {
        if (is_name(name, layer_heights_profile_path)) {
            _extract_layer_height_profiles_from_archive(archive, stat);
            handled = true;
            return true;
        }
        if (is_name(name, layer_config_ranges_path)) {
            _extract_layer_ranges_from_archive(archive, stat, config_substitutions);
            handled = true;
            return true;
        }
        if (is_name(name, cut_information_path)) {
            _extract_cut_info_from_archive(archive, stat);
            handled = true;
            return true;
        }
        if (is_name(name, model_settings_path)) {
            handled = true;
            if (!_parse_xml_entry(archive, stat, &_UVS_3MF_Importer::_handle_start_config_xml_element,
                                  &_UVS_3MF_Importer::_handle_end_config_xml_element)) {
                add_error("Archive does not contain a valid model config");
                return false;
            }
            return true;
        }
        if (m_load_config && is_name(name, slice_info_path)) {
            // Adds to the plates of the model settings; a failure only ends this entry.
            handled              = true;
            m_parsing_slice_info = true;
            _parse_xml_entry(archive, stat, &_UVS_3MF_Importer::_handle_start_config_xml_element,
                             &_UVS_3MF_Importer::_handle_end_config_xml_element);
            m_parsing_slice_info = false;
            m_curr_plater        = nullptr;
            return true;
        }
        if (m_load_config && is_name(name, custom_gcode_per_layer_path)) {
            _extract_custom_gcodes_from_archive(archive, stat, *m_model);
            handled = true;
            return true;
        }
        if (m_load_config && is_name(name, project_settings_path)) {
            _extract_project_config_from_archive(archive, stat, config, config_substitutions, *m_model);
            handled = true;
            return true;
        }
        const std::pair<const std::string *, Preset::Type> preset_entries[] = {{&process_settings_prefix, Preset::Type::Print},
                                                                               {&filament_settings_prefix, Preset::Type::Filament},
                                                                               {&machine_settings_prefix, Preset::Type::Printer}};
        for (const auto &[prefix, type] : preset_entries)
            if (m_load_config && begins(name, *prefix)) {
                _extract_project_embedded_presets_from_archive(archive, stat, project_presets, *m_model, type, true);
                handled = true;
                return true;
            }
        if (m_load_config && begins(name, print_settings_prefix)) {
            _extract_project_embedded_presets_from_archive(archive, stat, project_presets, *m_model, Preset::Type::Print, false);
            handled = true;
            return true;
        }
    } catch (const std::exception &e) {
        add_error(name + ": " + e.what());
        return false;
    }
    return true;
}

void _UVS_3MF_Importer::_handle_start_relationships_xml_element(const char *name, const char **attributes)
{
    if (!m_xml_parser)
        return;
    m_curr_characters.clear();
    if (std::string(name) == "Relationship")
        _handle_start_relationships_element(attributes);
}

bool _UVS_3MF_Importer::_handle_start_relationships_element(const char **attributes)
{
    const std::string target = xml_attribute_string(attributes, "Target");
    const std::string type   = xml_attribute_string(attributes, "Type");
    if (type.starts_with(threemf_schema_base) && ends_with(type, "3dmodel")) {
        if (m_start_part_path.empty())
            m_start_part_path = target;
        else
            m_sub_model_paths.push_back(target);
    } else if (type.starts_with(opc_schema_base) && ends_with(type, "thumbnail")) {
        if (ends_with(target, ".png"))
            m_thumbnail_path = target;
    } else if (type.starts_with(vendor_namespace_uri + "/") && ends_with(type, "cover-thumbnail-middle"))
        m_thumbnail_middle = target;
    else if (type.starts_with(vendor_namespace_uri + "/") && ends_with(type, "cover-thumbnail-small"))
        m_thumbnail_small = target;
    return true;
}

bool _UVS_3MF_Importer::read_thumbnail(const std::string &path, std::string &bytes)
{
    ZipArchive archive;
    if (!open_zip_reader(&archive.arch, path)) {
        add_error("Unable to open the file" + path);
        return false;
    }
    bool read = _parse_xml_entry_by_path(archive.arch, package_rels_path, &_UVS_3MF_Importer::_handle_start_relationships_xml_element,
                                         &_UVS_3MF_Importer::_handle_end_ignored);
    if (read) {
        if (m_thumbnail_middle.empty())
            m_thumbnail_middle = m_thumbnail_path;
        const std::string entry = m_thumbnail_middle.empty() ? first_plate_thumbnail_path : m_thumbnail_middle;
        read = _extract_entry_from_archive(
            archive.arch, entry,
            [this, &bytes](mz_zip_archive &zip, const mz_zip_archive_file_stat &stat) {
                if (stat.m_uncomp_size > max_picture_entry_size) {
                    add_error("Found invalid size");
                    return false;
                }
                bytes.resize(std::size_t(stat.m_uncomp_size));
                return mz_zip_reader_extract_to_mem(&zip, stat.m_file_index, bytes.data(), bytes.size(), 0);
            },
            false);
    }
    close_zip_reader(&archive.arch);
    return read;
}

} // namespace Zintra
