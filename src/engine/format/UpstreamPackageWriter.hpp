// Writes a model as a 3MF package of the upstream slicer family's dialect:
// the 3MF core model part plus "Metadata/" side entries for volumes, their
// types and settings, layer data, resin points and painted facets.
#pragma once

#include "format/ZipRecord.hpp"
#include "geometry/Point.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Zintra {

class DynamicPrintConfig;
class Model;
class ModelObject;
class ModelVolume;
class ZipStagedEntry;
struct ThumbnailData;

// The text of the "Application" metadata the writer stores.
std::string upstream_writer_application();

class UpstreamPackageWriter
{
public:
    // First vertex, first triangle and last triangle of a volume in its object's merged mesh.
    struct VolumeOffsets
    {
        int first_vertex   = 0;
        int first_triangle = 0;
        int last_triangle  = -1;
    };
    struct ObjectData
    {
        const ModelObject                          *object = nullptr;
        std::map<const ModelVolume *, VolumeOffsets> volume_offsets;
    };
    struct BuildItem
    {
        int         id = 0;
        Transform3d matrix;
        bool        printable = true;
    };

    // A failed write leaves no file at the path and an existing file there
    // untouched: the package is written beside it and renamed into place.
    bool save(const std::string &path, const Model &model, const DynamicPrintConfig *config, bool full_path_sources,
              const ThumbnailData *thumbnail, bool zip64);
    const std::vector<std::string> &errors() const { return m_errors; }

private:
    bool write_package(const std::string &path, const std::string &package_path, const Model &model,
                       const DynamicPrintConfig *config, const ThumbnailData *thumbnail);
    bool write_content_types(mz_zip_archive &archive);
    bool write_thumbnail(mz_zip_archive &archive, const ThumbnailData &thumbnail);
    bool write_relationships(mz_zip_archive &archive);
    bool write_model_part(mz_zip_archive &archive, const std::string &package_path, const Model &model);
    bool write_object(ZipStagedEntry &entry, ObjectData &data, int &id_counter);
    bool write_mesh(ZipStagedEntry &entry, ObjectData &data);
    std::string build_text() const;
    bool write_layer_heights(mz_zip_archive &archive, const Model &model);
    bool write_layer_ranges(mz_zip_archive &archive, const Model &model);
    bool write_support_points(mz_zip_archive &archive, const Model &model);
    bool write_drain_holes(mz_zip_archive &archive, const Model &model);
    bool write_print_config(mz_zip_archive &archive, const DynamicPrintConfig &config);
    bool write_model_config(mz_zip_archive &archive);

    // Adds a whole entry; an empty text adds nothing and succeeds.
    bool add_text_entry(mz_zip_archive &archive, const std::string &name, const std::string &text, const char *error);
    void record_error(const std::string &message) { m_errors.push_back(message); }

    std::vector<std::string>   m_errors;
    bool                       m_full_path_sources = true;
    bool                       m_zip64             = true;
    std::map<int, ObjectData>  m_objects;
    std::vector<BuildItem>     m_build_items;
    const Model               *m_model = nullptr;
};

// Returns false, creating nothing, without a path or a model; the writer's
// messages are logged at error level when the write fails. Numbers are
// written with a decimal point whatever the user's locale.
bool store_upstream_3mf(const char *path, const Model *model, const DynamicPrintConfig *config, bool full_path_sources,
                        const ThumbnailData *thumbnail = nullptr, bool zip64 = true);

} // namespace Zintra
