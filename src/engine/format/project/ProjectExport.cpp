// The project save: the entry point, the wrapper that writes to a temporary
// file and renames it into place, and the driver that writes every entry of
// the package in order.
#include "format/project/ProjectExporter.hpp"

#include "config/NumericLocaleGuard.hpp"
#include "format/ZipArchive.hpp"
#include "format/ZipStagedEntry.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "format/project/StagingFile.hpp"
#include "model/Model.hpp"
#include "platform/FileContents.hpp"
#include "platform/FileRename.hpp"

#include <boost/filesystem.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

namespace Zintra {

namespace fs = boost::filesystem;

namespace {

constexpr const char *driver_name = "Zintra::_UVS_3MF_Exporter::_save_model_to_file";

void remove_quietly(const std::string &path)
{
    boost::system::error_code ec;
    fs::remove(path, ec);
}

bool exists_quietly(const std::string &path)
{
    boost::system::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

// Closes the writer and deletes the file being written unless released.
class WriterGuard
{
public:
    WriterGuard(mz_zip_archive &archive, const std::string &path) : m_archive(archive), m_path(path) {}
    ~WriterGuard()
    {
        if (m_armed) {
            close_zip_writer(&m_archive);
            remove_quietly(m_path);
        }
    }
    void release() { m_armed = false; }

private:
    mz_zip_archive    &m_archive;
    const std::string &m_path;
    bool               m_armed = true;
};

} // namespace

void release_plate_data_list(PlateDataPtrs &plate_data_list)
{
    for (PlateData *plate : plate_data_list)
        delete plate;
    plate_data_list.clear();
}

bool store_uvs_3mf(StoreParams &params)
{
    NumericLocaleGuard locale;
    if (!params.path || !params.model)
        return false;
    _UVS_3MF_Exporter exporter;
    const bool saved = exporter.save_model_to_file(params);
    if (!saved)
        exporter.log_errors();
    return saved;
}

void _UVS_3MF_Exporter::add_error(const std::string &error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_errors.push_back(error);
}

void _UVS_3MF_Exporter::log_errors()
{
    for (const std::string &error : errors())
        BOOST_LOG_TRIVIAL(error) << error;
}

std::vector<std::string> _UVS_3MF_Exporter::errors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errors;
}

std::uint64_t _UVS_3MF_Exporter::streamed_entry_max_size() const
{
    return m_zip64 ? ZipStagedEntry::max_size_zip64 : ZipStagedEntry::max_size_zip32;
}

bool _UVS_3MF_Exporter::report(const SaveProgressFn &progress, int stage, int current, int total) const
{
    bool cancel = false;
    if (progress)
        progress(stage, current, total, cancel);
    return !cancel;
}

_UVS_3MF_Exporter::_UVS_3MF_Exporter()  = default;
_UVS_3MF_Exporter::~_UVS_3MF_Exporter() = default;

bool _UVS_3MF_Exporter::save_model_to_file(StoreParams &params)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_errors.clear();
    }
    m_staging_files.clear();
    const std::uint32_t strategy = params.strategy;
    m_keep_source_paths    = strategy & SaveStrategy::KeepSourcePaths;
    m_zip64                = strategy & SaveStrategy::Zip64;
    m_production_extension = strategy & SaveStrategy::ProductionExtension;
    m_save_gcode           = strategy & SaveStrategy::SaveGcode;
    m_skip_static          = strategy & SaveStrategy::SkipStatic;
    m_no_model_data        = strategy & SaveStrategy::NoModelData;
    m_no_auxiliaries       = strategy & SaveStrategy::NoAuxiliaries;
    m_use_loaded_id        = strategy & SaveStrategy::UseLoadedId;
    m_dedup_meshes         = strategy & SaveStrategy::DedupMeshes;
    m_split_model          = (strategy & SaveStrategy::SplitModel) && (strategy & SaveStrategy::ProductionExtension);
    m_backup_save          = (strategy & SaveStrategy::Backup) == SaveStrategy::Backup;

    m_cover_middle_path = aux_thumbnail_middle_path;
    m_cover_small_path  = aux_thumbnail_small_path;
    Model &model = *params.model;
    if (model.model_info) {
        const auto &items = model.model_info->metadata_items;
        if (auto it = items.find("Thumbnail_Small"); it != items.end())
            m_cover_small_path = it->second;
        if (auto it = items.find("Thumbnail_Middle"); it != items.end())
            m_cover_middle_path = it->second;
    }

    const std::string target    = params.path;
    const std::string temporary = target + ".tmp";
    remove_quietly(temporary);
    if (!_save_model_to_file(temporary, model, params.plate_data_list, params.project_presets, params.config,
                             params.thumbnail_data, params.no_light_thumbnail_data, params.top_thumbnail_data,
                             params.pick_thumbnail_data, params.progress_fn, params.calibration_thumbnail_data,
                             params.plate_bboxes, params.online_model, params.export_plate_idx))
        return false;
    if (const std::error_code ec = rename_file(temporary, target)) {
        add_error("Failed to rename file: " + ec.message());
        remove_quietly(temporary);
        return false;
    }
    if (!(strategy & SaveStrategy::NoOriginRecord)) {
        // The package is in place; a failed origin record must not turn the save into a failure.
        try {
            const std::string backup = model.get_backup_path();
            if (!backup.empty())
                write_string_to_file(backup + "/origin.txt", target);
        } catch (const std::exception &e) {
            BOOST_LOG_TRIVIAL(error) << "Zintra::_UVS_3MF_Exporter::save_model_to_file, cannot record the origin: " << e.what();
        }
    }
    return true;
}

bool _UVS_3MF_Exporter::_save_model_to_file(const std::string &filename, Model &model, PlateDataPtrs &plate_data_list,
                                            const ProjectPresets &project_presets, const DynamicPrintConfig *config,
                                            const std::vector<ThumbnailData *> &thumbnail_data,
                                            const std::vector<ThumbnailData *> &no_light_thumbnail_data,
                                            const std::vector<ThumbnailData *> &top_thumbnail_data,
                                            const std::vector<ThumbnailData *> &pick_thumbnail_data,
                                            const SaveProgressFn &progress,
                                            const std::vector<ThumbnailData *> &calibration_data,
                                            const std::vector<PlateBBoxData *> &plate_bboxes,
                                            const ProjectInfoRecord *online_model, int export_plate_idx)
{
    BOOST_LOG_TRIVIAL(info) << driver_name
                            << boost::format(",before open zip writer, m_skip_static %1%, m_save_gcode %2%, m_use_loaded_id %3%") %
                                   m_skip_static % m_save_gcode % m_use_loaded_id;
    if (!report(progress, 0, 0, 1))
        return false;

    ZipArchive archive;
    if (!open_zip_writer(&archive.arch, filename)) {
        add_error("Unable to open the file" + filename);
        BOOST_LOG_TRIVIAL(error) << driver_name << ", Unable to open the file\n";
        return false;
    }
    mz_zip_archive &zip = archive.arch;
    WriterGuard guard(zip, filename);

    if (!report(progress, 1, 0, 1) || !_add_content_types_file_to_archive(zip))
        return false;

    const std::size_t plate_count = plate_data_list.size();
    BOOST_LOG_TRIVIAL(info) << driver_name << boost::format(",before add thumbnails, count %1%") % thumbnail_data.size();
    BOOST_LOG_TRIVIAL(info) << driver_name << boost::format(",top&&pick thumbnails, count %1%") % top_thumbnail_data.size();
    if (!m_skip_static) {
        const std::pair<const std::vector<ThumbnailData *> *, const char *> lists[] = {
            {&thumbnail_data, ", thumbnail_data size %1% > plate count %2%"},
            {&no_light_thumbnail_data, ", no_light_thumbnail_data size %1% > plate count %2%"},
            {&top_thumbnail_data, ", top_thumbnail_data size %1% > plate count %2%"},
            {&pick_thumbnail_data, ", pick_thumbnail_data size %1% > plate count %2%"},
        };
        for (const auto &[list, message] : lists)
            if (list->size() > plate_count) {
                BOOST_LOG_TRIVIAL(error) << driver_name << boost::format(message) % list->size() % plate_count;
                return false;
            }
        if (top_thumbnail_data.size() != pick_thumbnail_data.size()) {
            BOOST_LOG_TRIVIAL(error) << driver_name
                                     << boost::format(", top_thumbnail_data size %1% != pick_thumbnail_data size %2%") %
                                            top_thumbnail_data.size() % pick_thumbnail_data.size();
            return false;
        }
        if (!report(progress, 2, 0, int(plate_count)))
            return false;

        // Rendered images first; a plate's picture file fills in where none was rendered.
        std::vector<bool> done[4] = {std::vector<bool>(plate_count), std::vector<bool>(plate_count),
                                     std::vector<bool>(plate_count), std::vector<bool>(plate_count)};
        const auto write_rendered = [&](const std::vector<ThumbnailData *> &list, std::size_t k, int kind, const char *prefix,
                                        bool make_small) {
            if (!list[k] || !list[k]->is_valid())
                return true;
            BOOST_LOG_TRIVIAL(info) << driver_name << boost::format(",add thumbnail %1%'s data into 3mf") % (k + 1);
            if (!_add_thumbnail_file_to_archive(zip, *list[k], prefix, int(k), make_small))
                return false;
            done[kind][k] = true;
            return true;
        };
        for (std::size_t k = 0; k < thumbnail_data.size(); ++k)
            if (!write_rendered(thumbnail_data, k, 0, "Metadata/plate", true))
                return false;
        for (std::size_t k = 0; k < no_light_thumbnail_data.size(); ++k)
            if (!write_rendered(no_light_thumbnail_data, k, 1, "Metadata/plate_no_light", false))
                return false;
        for (std::size_t k = 0; k < top_thumbnail_data.size(); ++k)
            if (!write_rendered(top_thumbnail_data, k, 2, "Metadata/top", false) ||
                !write_rendered(pick_thumbnail_data, k, 3, "Metadata/pick", false))
                return false;

        for (std::size_t i = 0; i < plate_count; ++i) {
            const PlateData &plate = *plate_data_list[i];
            const std::string number = std::to_string(i + 1);
            const struct
            {
                const std::string &file;
                std::string        entry;
                const char        *failure;
            } copies[] = {
                {plate.thumbnail_file, "Metadata/plate_" + number + ".png", ", add thumbnail %1% from file %2% failed\n"},
                {plate.thumbnail_no_light_file, "Metadata/plate_no_light_" + number + ".png",
                 ", add no light thumbnail %1% from file %2% failed\n"},
                {plate.top_file, "Metadata/top_" + number + ".png", ", add top thumbnail %1% failed"},
                {plate.pick_file, "Metadata/pick_" + number + ".png", ", add pick thumbnail %1% failed"},
            };
            for (int kind = 0; kind < 4; ++kind) {
                if (done[kind][i] || !exists_quietly(copies[kind].file))
                    continue;
                BOOST_LOG_TRIVIAL(info) << driver_name << boost::format(", add thumbnail %1% from file %2%") % (i + 1) % copies[kind].file;
                if (!_add_file_to_archive(zip, copies[kind].entry, copies[kind].file)) {
                    boost::format failure(copies[kind].failure);
                    failure.exceptions(boost::io::no_error_bits);
                    BOOST_LOG_TRIVIAL(error) << driver_name << failure % (i + 1) % copies[kind].file;
                    return false;
                }
            }
        }
        if (!report(progress, 2, int(plate_count), int(plate_count)))
            return false;
    }

    BOOST_LOG_TRIVIAL(info) << driver_name << boost::format(",before add calibration thumbnails, count %1%\n") % calibration_data.size();
    if (!m_skip_static && !_add_calibration_thumbnails_to_archive(zip, calibration_data, progress))
        return false;

    BOOST_LOG_TRIVIAL(info) << driver_name << boost::format(",before add calibration boundingbox, count %1%\n") % plate_bboxes.size();
    if (!m_skip_static)
        for (std::size_t k = 0; k < plate_bboxes.size(); ++k)
            if (plate_bboxes[k] && plate_bboxes[k]->is_valid() && !_add_bbox_file_to_archive(zip, *plate_bboxes[k], int(k)))
                return false;

    BOOST_LOG_TRIVIAL(info) << driver_name << ", before add models\n";
    if (!report(progress, 4, 0, 1))
        return false;
    ObjectExportDataMap objects;
    if (!_add_model_file_to_archive(filename, zip, model, objects, progress, online_model) ||
        !_add_layer_height_profile_file_to_archive(zip, model) || !_add_layer_config_ranges_file_to_archive(zip, model))
        return false;

    BOOST_LOG_TRIVIAL(info) << driver_name << ", before add custom gcodes\n";
    if (!report(progress, 7, 0, 1) || !_add_custom_gcode_per_print_z_file_to_archive(zip, model, config))
        return false;

    BOOST_LOG_TRIVIAL(info) << driver_name << ", before add project_settings\n";
    if (!report(progress, 8, 0, 1) || (config && !_add_project_config_file_to_archive(zip, *config, model)))
        return false;

    BOOST_LOG_TRIVIAL(info) << driver_name << ", before add project embedded settings\n";
    if (!report(progress, 10, 0, 1))
        return false;
    if (!project_presets.empty()) {
        _add_project_embedded_presets_to_archive(zip, model, project_presets);
        BOOST_LOG_TRIVIAL(info) << driver_name << boost::format(", finished add project embedded settings, size %1%\n") % project_presets.size();
        if (!report(progress, 9, 0, 1))
            return false;
    }

    if (!m_skip_static && m_save_gcode) {
        if (!_add_gcode_md5_files_to_archive(zip, plate_data_list))
            return false;
        if (!_add_gcode_file_to_archive(zip, plate_data_list, progress)) {
            BOOST_LOG_TRIVIAL(error) << driver_name << ", _add_gcode_file_to_archive failed\n";
            return false;
        }
    }

    if (!_add_model_config_file_to_archive(zip, model, plate_data_list, objects, export_plate_idx, m_save_gcode, m_use_loaded_id)) {
        BOOST_LOG_TRIVIAL(error) << driver_name << ", _add_model_config_file_to_archive failed\n";
        return false;
    }
    if (!_add_cut_information_file_to_archive(zip, model)) {
        BOOST_LOG_TRIVIAL(error) << driver_name << ", _add_cut_information_file_to_archive failed\n";
        return false;
    }

    BOOST_LOG_TRIVIAL(info) << driver_name << ", before add sliced info to 3mf\n";
    if (!report(progress, 11, 0, 1))
        return false;
    if (!_add_slice_info_config_file_to_archive(zip, model, plate_data_list, objects, config)) {
        BOOST_LOG_TRIVIAL(error) << driver_name << ", _add_slice_info_config_file_to_archive failed\n";
        return false;
    }

    BOOST_LOG_TRIVIAL(info) << driver_name << ", before add auxiliary dir to 3mf\n";
    if (!report(progress, 13, 0, 1))
        return false;
    AuxiliaryThumbnailPaths auxiliary_paths;
    if (!m_skip_static && !_add_auxiliary_dir_to_archive(zip, model.get_auxiliary_file_temp_path(), auxiliary_paths)) {
        BOOST_LOG_TRIVIAL(error) << driver_name << ", _add_auxiliary_dir_to_archive failed\n";
        return false;
    }

    BOOST_LOG_TRIVIAL(info) << driver_name << ", before add relation file to 3mf\n";
    if (!report(progress, 3, 0, 1))
        return false;
    if (!_add_relationships_file_to_archive(zip, {}, {}, {}, std::move(auxiliary_paths), export_plate_idx)) {
        BOOST_LOG_TRIVIAL(error) << driver_name << ", _add_relationships_file_to_archive failed\n";
        return false;
    }

    if (!mz_zip_writer_finalize_archive(&zip)) {
        add_error("Unable to finalize the archive");
        BOOST_LOG_TRIVIAL(error) << driver_name << ", Unable to finalize the archive\n";
        return false;
    }
    BOOST_LOG_TRIVIAL(info) << driver_name << ", finished exporting 3mf\n";
    if (!report(progress, 14, 0, 1))
        return false;
    guard.release();
    close_zip_writer(&zip);
    return true;
}

} // namespace Zintra
