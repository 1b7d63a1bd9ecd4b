// Reads a 3MF package of the upstream slicer family's dialect into a model:
// the model parts are streamed through Expat into meshes, components and
// build items; the model configuration then cuts each mesh into volumes.
#pragma once

#include "platform/Exception.hpp"
#include "config/Semver.hpp"
#include "format/ZipRecord.hpp"
#include "geometry/Point.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zintra {

class DynamicPrintConfig;
class Model;
class ModelInstance;
class ModelObject;
class XmlStreamParser;
struct ConfigSubstitutionContext;

// Blank-separated twelve numbers (runs of blanks count as one separator; a
// leading or trailing blank yields an empty piece): the columns of the linear
// part, then the translation. Any other count gives the identity.
Transform3d transform_from_item_text(const std::string &text);

// Without "brim_object_gap", a single-number "elefant_foot_compensation" is copied into it.
void convert_legacy_brim_gap(DynamicPrintConfig &config);

class UpstreamPackageReader
{
public:
    // The package needs a newer reader.
    class version_error : public FileIOError
    {
    public:
        using FileIOError::FileIOError;
    };

    struct ObjectGeometry
    {
        std::vector<Vec3f>       vertices;
        std::vector<Vec3i>       triangles;
        // Per triangle, up to the last painted one; a missing or empty text is unpainted.
        std::vector<std::string> support_paint;
        std::vector<std::string> seam_paint;
        std::vector<std::string> colour_paint;

        bool empty() const { return vertices.empty() || triangles.empty(); }
        void reset();
    };
    struct ComponentRef
    {
        int         object_id = 0;
        Transform3d transform = Transform3d::Identity();
    };
    struct PendingInstance
    {
        ModelInstance *instance = nullptr;
        Transform3d    transform;
    };
    struct MetadataEntry
    {
        std::string key;
        std::string value;
    };
    struct VolumeRange
    {
        std::uint32_t              first_triangle = 0;
        std::uint32_t              last_triangle  = 0;
        std::vector<MetadataEntry> metadata;
        std::int32_t               repair_counts[5] = { 0, 0, 0, 0, 0 };
    };
    // One volume over all triangles of an object.
    static VolumeRange whole_range(std::size_t triangle_count);
    struct ObjectSettings
    {
        std::vector<MetadataEntry> metadata;
        std::vector<VolumeRange>   volumes;
    };

    // Instances a package may create, counting those of component fan-out.
    static constexpr std::size_t max_instances = 100000;
    // Largest model configuration entry read.
    static constexpr std::uint64_t max_model_config_size = 64ull << 20;

    UpstreamPackageReader();
    ~UpstreamPackageReader();
    UpstreamPackageReader(const UpstreamPackageReader &)            = delete;
    UpstreamPackageReader &operator=(const UpstreamPackageReader &) = delete;

    bool read_package(const std::string &path, Model &model, bool check_version, ConfigSubstitutionContext &substitutions);
    void report_errors() const;
    const std::vector<std::string> &errors() const { return m_errors; }

private:
    // Model parts.
    bool read_model_part(mz_zip_archive &archive, const mz_zip_archive_file_stat &entry);
    bool start_element(const char *name, const char **attributes);
    bool end_element(const char *name);
    bool begin_object(const char **attributes);
    bool end_object();
    bool add_vertex(const char **attributes);
    bool add_component(const char **attributes);
    bool add_item(const char **attributes);
    bool instantiate(int object_id, const Transform3d &transform, bool printable, unsigned depth);
    bool end_model_part();
    void apply_metadata();
    // Deletes the model object at the index and keeps the id table pointing at the right objects.
    void delete_model_object(int index);

    // Model configuration.
    bool read_model_config(mz_zip_archive &archive, const mz_zip_archive_file_stat &entry);
    bool config_element(const char *name, const char **attributes);

    // Assembly.
    bool split_instances_of_unversioned_package(ConfigSubstitutionContext &substitutions);
    bool assemble_objects(ConfigSubstitutionContext &substitutions);
    bool build_volumes(ModelObject &object, const ObjectGeometry &geometry, const std::vector<VolumeRange> &ranges,
                       ConfigSubstitutionContext &substitutions);
    void fill_source_records(const std::string &path);
    void one_instance_per_object();

    void        record_error(const std::string &message) { m_errors.push_back(message); }
    void        stop_parser(const std::string &message);
    // A fresh parser for one entry; false (error recorded) for an empty entry.
    bool        start_entry_parser(const mz_zip_archive_file_stat &entry);
    std::string parse_error_text() const;

    std::vector<std::string>         m_errors;
    unsigned                         m_version       = 0;
    bool                             m_check_version = false;
    std::optional<Semver>            m_generator_version;
    std::unique_ptr<XmlStreamParser> m_parser;
    bool                             m_parse_error = false;
    std::string                      m_parse_error_message;
    Model                           *m_model       = nullptr;
    float                            m_unit_factor = 1.f;
    struct CurrentObject
    {
        int                       id                 = -1;
        int                       model_object_index = -1;
        ObjectGeometry            geometry;
        ModelObject              *object = nullptr;
        std::vector<ComponentRef> components;
    } m_current;
    std::map<int, int>                       m_objects;
    std::map<int, std::vector<ComponentRef>> m_aliases;
    std::vector<PendingInstance>             m_pending_instances;
    std::map<int, ObjectGeometry>            m_geometries;
    std::size_t                              m_instances_created = 0;
    int                                      m_config_object_id  = -1;
    int                                      m_config_volume_idx = -1;
    std::map<int, ObjectSettings>            m_object_settings;
    std::string                              m_current_metadata_name;
    std::string                              m_current_text;
    std::string                              m_package_stem;
};

// True when the package was read. False without a path or a model, or after
// the reader logged its errors. Throws FileIOError when the package needs a
// newer reader, and lets a setting the configuration cannot accept through.
bool load_upstream_3mf(const char *path, DynamicPrintConfig &config, ConfigSubstitutionContext &substitutions, Model *model,
                       bool check_version);

// A package without "3D/_rels/3dmodel.model.rels" whose model part names the
// upstream program in its "Application" metadata. Never throws for a bad file.
bool is_upstream_3mf(const std::string &path);

} // namespace Zintra
