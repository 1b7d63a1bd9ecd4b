// The project package reader: one importer serves one load.
#pragma once

#include "config/Semver.hpp"
#include "format/ZipRecord.hpp"
#include "format/project/ProjectPackageRecords.hpp"
#include "geometry/Point.hpp"
#include "mesh/TriangleMesh.hpp"
#include "model/Model.hpp"
#include "model/ModelNeighbourRecords.hpp"
#include "preset/Preset.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Zintra {

class Model;
class ModelObject;
class ModelInstance;
class ModelVolume;
class XmlStreamParser;
struct ConfigSubstitutionContext;

// Loads a project package into the model. The model, configuration and lists
// change only when the load succeeds; plate records then belong to the caller.
bool load_uvs_3mf(const char *path, DynamicPrintConfig *config, ConfigSubstitutionContext *config_substitutions, Model *model,
                  PlateDataPtrs *plate_data_list, ProjectPresets *project_presets, bool *is_uvs_3mf, Semver *file_version,
                  const ImportProgressFn &progress, std::uint32_t strategy, ProjectInfoRecord *project = nullptr,
                  int plate_id = 0);

// The bytes of the project's cover picture; empty when it cannot be read.
std::string uvs_3mf_get_thumbnail(const char *path);

// A cut connector as the package records it: the volume by its position.
struct ImportedConnector
{
    int   volume_id   = 0;
    int   type        = 0;
    float r_tolerance = 0.f;
    float h_tolerance = 0.f;
};
struct ImportedCutInfo
{
    std::uint64_t                  id             = 0;
    std::uint64_t                  check_sum      = 1;
    std::uint64_t                  connectors_cnt = 0;
    std::vector<ImportedConnector> connectors;
};

class _UVS_3MF_Importer
{
public:
    // (model part path, object id); the main part's objects have an empty path.
    using ObjectKey = std::pair<std::string, int>;

    struct Component
    {
        ObjectKey   object;
        Transform3d transform = Transform3d::Identity();
    };

    // The non-empty texts of a per-triangle attribute, in triangle order:
    // (triangle index, text). Most triangles carry none.
    using TriangleTexts = std::vector<std::pair<int, std::string>>;

    // One object element of a model part.
    struct CurrentObject
    {
        int                      id = -1;
        std::vector<Vec3f>       vertices;
        std::vector<Vec3i>       triangles;
        TriangleTexts            support_paint;
        TriangleTexts            seam_paint;
        TriangleTexts            color_paint;
        TriangleTexts            face_properties;
        std::vector<Component>   components;
        std::string              name;
        std::string              uuid;
        int                      pid = -1;
        int                      model_object_idx = -1;
        ModelObject             *model_object     = nullptr;
    };
    using CurrentObjects = std::map<ObjectKey, CurrentObject>;

    // What the model settings hold for one part; a mesh object id of -1
    // (the triangle-range form) matches no mesh object.
    struct PartConfigRecord
    {
        int                                              first_triangle = 0;
        int                                              last_triangle  = 0;
        int                                              id      = -1;
        ModelVolumeType                                  subtype = ModelVolumeType::NORMAL_PART;
        std::vector<std::pair<std::string, std::string>> key_values;
        MeshRepairCounts                                 repair;
        std::optional<TextConfiguration>                 text_configuration;
        std::optional<EmbossShapeRecord>                 emboss_shape;
    };
    using PartConfigRecords = std::vector<PartConfigRecord>;

    // What the model settings hold for one object.
    struct ObjectConfigRecord
    {
        std::vector<std::pair<std::string, std::string>> key_values;
        PartConfigRecords                                parts;
    };

    // Reads one per-object model part on its own zip reader and parser.
    class ObjectImporter;

    using ExtractFn = std::function<bool(mz_zip_archive &, const mz_zip_archive_file_stat &)>;
    using StartElementFn = void (_UVS_3MF_Importer::*)(const char *, const char **);
    using EndElementFn   = void (_UVS_3MF_Importer::*)(const char *);

    _UVS_3MF_Importer();
    ~_UVS_3MF_Importer();

    bool load_model_from_file(const std::string &path, Model &model, PlateDataPtrs &plate_data_list,
                              ProjectPresets &project_presets, DynamicPrintConfig &config,
                              ConfigSubstitutionContext &config_substitutions, std::uint32_t strategy, bool &is_uvs_3mf,
                              Semver &file_version, const ImportProgressFn &progress, ProjectInfoRecord *project,
                              int plate_id);
    bool read_thumbnail(const std::string &path, std::string &bytes);

    void add_error(const std::string &error);
    void log_errors();
    std::vector<std::string> errors() const;

    // What the model parts held, for the volumes built from them.
    const CurrentObjects &current_objects() const { return m_current_objects; }
    const std::map<int, std::string> &group_colors() const { return m_group_id_to_color; }
    bool load_restore() const { return m_load_restore; }
    const std::string &backup_path() const { return m_backup_path; }

    // The mesh objects reached from the object through its components, with
    // their accumulated transforms, breadth first. False (with an error) when
    // the component tree is too deep or too large, which also stops cycles.
    bool _collect_sub_objects(std::vector<Component> &sub_objects, const ObjectKey &object_key);
    // One volume per sub-object; false after recording an error.
    bool _generate_volumes_new(ModelObject &object, const std::vector<Component> &sub_objects,
                               const PartConfigRecords &part_records, ConfigSubstitutionContext &config_substitutions);

    // Side entries that belong to objects, keyed by the object's 1-based position.
    std::map<int, ImportedCutInfo>        cut_infos_by_object;
    void _extract_cut_info_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat);
    std::map<int, std::vector<double>>    layer_heights_by_object;
    std::map<int, t_layer_config_ranges>  layer_ranges_by_object;
    void _extract_layer_height_profiles_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat);
    void _extract_layer_ranges_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat,
                                            ConfigSubstitutionContext &config_substitutions);

    // Replaces the model's per-plate custom G-code when the entry's root matches.
    void _extract_custom_gcodes_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat, Model &model);

    // An "assemble_item" element of the model settings: the assembly placement of an instance.
    bool _handle_start_config_assemble_item(const char **attributes);

    // Entry access shared with the object importers.
    bool _extract_entry_from_archive(mz_zip_archive &archive, const std::string &path, const ExtractFn &extract, bool restore);

private:
    bool _load_model_from_file(const std::string &path, Model &model, PlateDataPtrs &plate_data_list,
                               ProjectPresets &project_presets, DynamicPrintConfig &config,
                               ConfigSubstitutionContext &config_substitutions, const ImportProgressFn &progress,
                               ProjectInfoRecord *project, int plate_id);
    bool _read_model_parts(mz_zip_archive &archive, const std::string &path, const ImportProgressFn &progress);
    bool _read_object_parts(const std::string &path);
    void _hand_package_information_to_model(Model &model, ProjectInfoRecord *project);
    bool _read_entries(mz_zip_archive &archive, Model &model, DynamicPrintConfig &config,
                       ConfigSubstitutionContext &config_substitutions, ProjectPresets &project_presets,
                       const ImportProgressFn &progress);
    bool _assemble_objects_and_plates(Model &model, PlateDataPtrs &plate_data_list, DynamicPrintConfig &config,
                                      ConfigSubstitutionContext &config_substitutions, const ImportProgressFn &progress,
                                      int plate_id);
    bool report(const ImportProgressFn &progress, int stage, int current, int total) const;

    // Entry extraction.
    bool _parse_xml_entry_by_path(mz_zip_archive &archive, const std::string &path, StartElementFn start, EndElementFn end);
    bool _parse_xml_entry(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat, StartElementFn start, EndElementFn end);
    bool _parse_model_entry(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat);
    bool _extract_file_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat);
    bool _extract_auxiliary_file_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat, Model &model);
    std::unique_ptr<XmlStreamParser> _make_parser(StartElementFn start, EndElementFn end);

    // Relationships.
    void _handle_start_relationships_xml_element(const char *name, const char **attributes);
    bool _handle_start_relationships_element(const char **attributes);
    void _handle_end_ignored(const char *) {}

    // Main model part.
    void _handle_start_model_xml_element(const char *name, const char **attributes);
    void _handle_end_model_xml_element(const char *name);
    bool _handle_start_model_element(const char *name, const char **attributes);
    bool _handle_end_model_element(const char *name);
    bool _handle_start_object(const char **attributes);
    bool _handle_end_object();
    bool _handle_start_triangle(const char **attributes);
    bool _handle_start_vertex(const char **attributes);
    bool _handle_start_component(const char **attributes);
    bool _handle_start_item(const char **attributes);
    bool _handle_end_metadata();
    bool _handle_end_model();
    bool _add_build_item_instance(const std::string &path, int object_id, const Transform3d &transform, bool printable);
    bool _recover_backup_identifiers(CurrentObject &object);

    // Entries of the second pass read by name: settings, plates, side files and presets.
    bool _read_side_entry(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat, const std::string &name,
                          DynamicPrintConfig &config, ConfigSubstitutionContext &config_substitutions,
                          ProjectPresets &project_presets, bool &handled);

    // The project configuration and the embedded presets; failures are
    // recorded or logged and the load goes on.
    bool _extract_config_entry_to_file(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat, const std::string &path);
    void _extract_project_config_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat,
                                              DynamicPrintConfig &config, ConfigSubstitutionContext &config_substitutions,
                                              Model &model);
    // Appends at most one preset, owned by the list.
    void _extract_project_embedded_presets_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat,
                                                        ProjectPresets &presets, Model &model, Preset::Type type, bool json);

    // The model settings entry.
    void _handle_start_config_xml_element(const char *name, const char **attributes);
    void _handle_end_config_xml_element(const char *name);
    bool _handle_start_config_element(const char *name, const char **attributes);
    bool _handle_end_config_element(const char *name);
    bool _handle_start_config_object(const char **attributes);
    bool _handle_start_config_part(const char **attributes);
    bool _handle_start_config_mesh_stat(const char **attributes);
    bool _handle_start_config_metadata(const char **attributes);
    bool _handle_start_config_plater();
    bool _handle_start_config_plater_instance();
    bool _handle_end_config_plater_instance();
    bool _handle_end_config_plater();
    bool _handle_start_config_filament(const char **attributes);
    bool _handle_start_config_warning(const char **attributes);

    // Assembly of the loaded objects, instances and plates.
    bool _split_instances_of_other_producers(Model &model, ConfigSubstitutionContext &config_substitutions);
    std::map<int, int> _number_group_colors() const;
    bool _assemble_objects(Model &model, ConfigSubstitutionContext &config_substitutions, int plate_id);
    bool _hand_over_plates(Model &model, PlateDataPtrs &plate_data_list);
    void _remove_objects_without_volumes(Model &model, bool plate_filter);
    void _apply_cut_info(ModelObject &object, const ImportedCutInfo &cut);

    mutable std::mutex       m_mutex;
    std::vector<std::string> m_errors;

    bool m_load_model     = false;
    bool m_load_config    = false;
    bool m_load_auxiliary = false;
    bool m_load_restore   = false;

    std::string              m_backup_path;
    std::string              m_package_path;
    std::string              m_origin_file;
    std::optional<Semver>    m_generator_version;
    int                      m_format_version = 0;
    std::string              m_model_id, m_region, m_designer, m_designer_user_id;
    ModelInfo                m_model_info;
    std::string              m_profile_title, m_profile_cover, m_profile_description, m_profile_user_id, m_profile_user_name;

    XmlStreamParser         *m_xml_parser = nullptr;
    bool                     m_parse_error = false;
    std::string              m_parse_error_message;

    Model                   *m_model       = nullptr;
    float                    m_unit_factor = 1.f;
    std::unique_ptr<CurrentObject> m_curr_object;
    CurrentObjects           m_current_objects;
    std::map<int, std::string> m_object_paths;
    std::map<ObjectKey, int> m_objects;
    std::vector<std::pair<ModelInstance *, Transform3d>> m_instances;
    std::size_t              m_vertex_count = 0;
    std::size_t              m_triangle_count = 0;

    std::string              m_curr_metadata_name;
    std::string              m_curr_characters;
    std::string              m_name;
    std::string              m_start_part_path, m_thumbnail_path, m_thumbnail_middle, m_thumbnail_small;
    std::vector<std::string> m_sub_model_paths;
    std::vector<std::unique_ptr<ObjectImporter>> m_object_importers;
    bool                     m_is_uvs_3mf = false;
    int                      m_curr_color_group = -1;
    std::map<int, std::string> m_group_id_to_color;
    std::map<int, ObjectConfigRecord> m_objects_metadata;
    std::map<int, std::unique_ptr<PlateData>> m_plater_data;
    int                        m_curr_config_object = -1;
    int                        m_curr_config_part   = -1;
    // The plate being read: the model settings' new plate, or a filed one
    // that the slice results add to.
    std::unique_ptr<PlateData> m_new_plate;
    PlateData                 *m_curr_plater = nullptr;
    bool                       m_parsing_slice_info = false;
    struct PlateInstance
    {
        int object_id   = -1;
        int instance_id = -1;
        int identify_id = 0;
    };
    PlateInstance              m_curr_instance;
    // Mesh object key -> the first volume built with its mesh, across the whole load.
    std::map<ObjectKey, ModelVolume *> m_shared_meshes;
};

} // namespace Zintra
