// The project package writer: one exporter serves one save.
#pragma once

#include "format/ZipRecord.hpp"
#include "format/project/ProjectPackageRecords.hpp"
#include "geometry/Point.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

namespace Zintra {

class Model;
class ModelObject;
class ModelVolume;
class TriangleMesh;
class ZipStagedEntry;
class StagingFile;

// Saves the project; true when the package was written and moved into place.
bool store_uvs_3mf(StoreParams &params);

// The identifiers one model object is written with.
struct ObjectExportData
{
    ModelObject                      *object    = nullptr;
    int                               backup_id = 0;
    int                               object_id = 0;
    // "/" and the object's own model part in a split package; empty otherwise.
    std::string                       sub_path;
    bool                              share_mesh = false;
    // Mesh object written for each volume; 0 when an earlier volume's mesh is reused.
    std::map<const ModelVolume *, int> volume_ids;
};
using ObjectExportDataMap = std::map<const ModelObject *, ObjectExportData>;

class _UVS_3MF_Exporter
{
public:
    struct BuildItem
    {
        std::string   path;
        std::uint32_t id = 0;
        Transform3d   transform;
        bool          printable = true;
    };

    _UVS_3MF_Exporter();
    ~_UVS_3MF_Exporter();

    bool save_model_to_file(StoreParams &params);
    // Writes the object's own model part into a zip file of its own inside the folder.
    bool save_object_mesh(const std::string &folder, ModelObject &object, int backup_id);

    void add_error(const std::string &error);
    void log_errors();
    std::vector<std::string> errors() const;

private:
    bool _save_model_to_file(const std::string &filename, Model &model, PlateDataPtrs &plate_data_list,
                             const ProjectPresets &project_presets, const DynamicPrintConfig *config,
                             const std::vector<ThumbnailData *> &thumbnail_data,
                             const std::vector<ThumbnailData *> &no_light_thumbnail_data,
                             const std::vector<ThumbnailData *> &top_thumbnail_data,
                             const std::vector<ThumbnailData *> &pick_thumbnail_data, const SaveProgressFn &progress,
                             const std::vector<ThumbnailData *> &calibration_data,
                             const std::vector<PlateBBoxData *> &plate_bboxes, const ProjectInfoRecord *online_model,
                             int export_plate_idx);

    // Package entries.
    bool _add_content_types_file_to_archive(mz_zip_archive &archive);
    bool _add_relationships_file_to_archive(mz_zip_archive &archive, const std::string &from,
                                            const std::vector<std::string> &targets, const std::vector<std::string> &types,
                                            AuxiliaryThumbnailPaths auxiliary_paths, int export_plate_idx);
    bool _add_thumbnail_file_to_archive(mz_zip_archive &archive, const ThumbnailData &thumbnail, const std::string &prefix,
                                        int index, bool make_small);
    bool _add_file_to_archive(mz_zip_archive &archive, const std::string &entry_name, const std::string &source_path);
    bool _add_auxiliary_dir_to_archive(mz_zip_archive &archive, const std::string &auxiliary_folder,
                                       AuxiliaryThumbnailPaths &auxiliary_paths);
    bool _add_gcode_md5_files_to_archive(mz_zip_archive &archive, PlateDataPtrs &plate_data_list);
    bool _add_gcode_file_to_archive(mz_zip_archive &archive, PlateDataPtrs &plate_data_list, const SaveProgressFn &progress);
    bool _add_calibration_thumbnails_to_archive(mz_zip_archive &archive, const std::vector<ThumbnailData *> &calibration_data,
                                                const SaveProgressFn &progress);

    // Model parts.
    bool _add_model_file_to_archive(const std::string &entry_name, mz_zip_archive &archive, Model &model,
                                    ObjectExportDataMap &objects, const SaveProgressFn &progress,
                                    const ProjectInfoRecord *online_model, std::mutex *archive_lock = nullptr);
    void _assign_identifiers(ObjectExportData &record, int &counter);
    bool _add_object_to_model_stream(ZipStagedEntry &entry, const ObjectExportData &record);
    bool _add_mesh_to_object_stream(const std::function<bool(std::string &, bool)> &flush, const ObjectExportData &record);
    void _add_components_to_model_stream(std::string &out, const ObjectExportData &record);
    bool _add_build_to_model_stream(std::string &out, const std::vector<BuildItem> &build_items);
    std::string _model_part_header(const Model &model, bool main_part, const ProjectInfoRecord *online_model) const;
    bool _add_object_parts_in_parallel(mz_zip_archive &archive, Model &model, const ObjectExportDataMap &objects,
                                       const std::vector<std::string> &part_names, const ProjectInfoRecord *online_model);

    // Side entries of the package, written by their own owners' writers.
    bool _add_bbox_file_to_archive(mz_zip_archive &archive, const PlateBBoxData &bbox, int index);
    bool _add_layer_height_profile_file_to_archive(mz_zip_archive &archive, Model &model);
    bool _add_layer_config_ranges_file_to_archive(mz_zip_archive &archive, Model &model);
    bool _add_custom_gcode_per_print_z_file_to_archive(mz_zip_archive &archive, Model &model, const DynamicPrintConfig *config);
    bool _add_project_config_file_to_archive(mz_zip_archive &archive, const DynamicPrintConfig &config, Model &model);
    bool _add_project_embedded_presets_to_archive(mz_zip_archive &archive, Model &model, const ProjectPresets &presets);
    bool _add_model_config_file_to_archive(mz_zip_archive &archive, const Model &model, PlateDataPtrs &plate_data_list,
                                           const ObjectExportDataMap &objects, int export_plate_idx, bool save_gcode,
                                           bool use_loaded_id);
    void _add_part_to_model_config(std::string &out, const ModelVolume &volume, int id) const;
    void _add_plate_to_model_config(std::string &out, const Model &model, const PlateData &plate, const ObjectExportDataMap &objects,
                                    bool save_gcode, bool use_loaded_id) const;
    bool _add_cut_information_file_to_archive(mz_zip_archive &archive, Model &model);
    bool _add_slice_info_config_file_to_archive(mz_zip_archive &archive, const Model &model, PlateDataPtrs &plate_data_list,
                                                const ObjectExportDataMap &objects, const DynamicPrintConfig *config);

    std::uint64_t streamed_entry_max_size() const;
    bool          report(const SaveProgressFn &progress, int stage, int current, int total) const;

    mutable std::mutex       m_mutex;
    std::vector<std::string> m_errors;

    bool m_keep_source_paths    = true;
    bool m_zip64                = true;
    bool m_production_extension = false;
    bool m_save_gcode           = false;
    bool m_skip_static          = false;
    bool m_no_model_data        = false;
    bool m_no_auxiliaries       = false;
    bool m_use_loaded_id        = false;
    bool m_dedup_meshes         = false;
    bool m_split_model          = false;
    bool m_backup_save          = false;
    // Files whose content the archive reads only when it is finished; they go with the exporter.
    std::vector<std::unique_ptr<StagingFile>> m_staging_files;

    std::string m_cover_middle_path;
    std::string m_cover_small_path;

    struct MeshOwner
    {
        const ObjectExportData *record = nullptr;
        const ModelVolume      *volume = nullptr;
    };
    std::map<const TriangleMesh *, MeshOwner>                   shared_mesh_owners;
    std::map<const ModelVolume *, std::pair<std::string, int>> shared_volume_refs;
};

} // namespace Zintra
