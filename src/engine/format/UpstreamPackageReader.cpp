// The package half of the upstream 3MF reader: the two passes over the
// archive, the model configuration, and the cutting of meshes into volumes.
#include "format/UpstreamPackageReader.hpp"

#include "config/ConfigOptionSingle.hpp"
#include "config/DynamicPrintConfig.hpp"
#include "config/NumericLocaleGuard.hpp"
#include "format/SecondDialect3mfNames.hpp"
#include "format/UpstreamPackageTexts.hpp"
#include "format/XmlAttributes.hpp"
#include "format/XmlStreamParser.hpp"
#include "format/ZipArchive.hpp"
#include "geometry/TransformBuilders.hpp"
#include "mesh/TriangleMesh.hpp"
#include "model/Model.hpp"
#include "platform/StringFormat.hpp"

#include <boost/filesystem/path.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace Zintra {

namespace {

const std::array<const char *, 11> kept_config_keys = { "name", "volume_type", "matrix", "source_file", "source_object_id",
                                                         "source_volume_id", "source_offset_x", "source_offset_y",
                                                         "source_offset_z", "extruder", "modifier" };

bool is_kept_config_key(const std::string &key)
{
    return std::any_of(kept_config_keys.begin(), kept_config_keys.end(), [&key](const char *k) { return key == k; });
}

// Not approximately the identity: the difference's norm exceeds 1e-10 of the smaller norm.
bool differs_from_identity(const Transform3d &matrix)
{
    const Eigen::Matrix4d identity = Eigen::Matrix4d::Identity();
    return (matrix.matrix() - identity).norm() > 1e-10 * std::min(matrix.matrix().norm(), identity.norm());
}

// Moves the object's last instance into a new copy of the object at the end of the model.
void move_last_instance_to_copy(Model &model, ModelObject &object)
{
    ModelObject *copy = model.add_object(object);
    copy->clear_instances();
    copy->add_instance(*object.instances.back());
    object.delete_last_instance();
}

} // namespace

UpstreamPackageReader::UpstreamPackageReader()  = default;
UpstreamPackageReader::~UpstreamPackageReader() = default;

void UpstreamPackageReader::report_errors() const
{
    for (const std::string &error : m_errors)
        BOOST_LOG_TRIVIAL(error) << error;
}

bool UpstreamPackageReader::read_package(const std::string &path, Model &model, bool check_version,
                                         ConfigSubstitutionContext &substitutions)
{
    m_version       = 0;
    m_check_version = check_version;
    m_generator_version.reset();
    m_model       = &model;
    m_unit_factor = 1.f;
    m_current     = CurrentObject{};
    m_objects.clear();
    m_aliases.clear();
    m_pending_instances.clear();
    m_geometries.clear();
    m_object_settings.clear();
    m_instances_created = 0;
    m_config_object_id  = -1;
    m_config_volume_idx = -1;
    m_current_metadata_name.clear();
    m_current_text.clear();
    m_errors.clear();

    ZipArchive zip;
    if (!open_zip_reader(&zip.arch, path)) {
        record_error("Unable to open the file");
        return false;
    }
    m_package_stem = boost::filesystem::path(path).stem().string();
    const std::size_t entry_count = mz_zip_reader_get_num_files(&zip.arch);
    for (int pass = 0; pass < 2; ++pass)
        for (std::uint32_t i = 0; i < entry_count; ++i) {
            mz_zip_archive_file_stat entry;
            if (!mz_zip_reader_file_stat(&zip.arch, i, &entry))
                continue;
            if (pass == 0 && is_second_dialect_model_entry(entry.m_filename)) {
                bool read = false;
                try {
                    read = read_model_part(zip.arch, entry);
                } catch (const std::exception &) {
                    close_zip_reader(&zip.arch);
                    throw;
                }
                if (!read) {
                    close_zip_reader(&zip.arch);
                    record_error("Archive does not contain a valid model");
                    return false;
                }
            } else if (pass == 1 && is_second_dialect_model_config_entry(entry.m_filename) && !read_model_config(zip.arch, entry)) {
                close_zip_reader(&zip.arch);
                record_error("Archive does not contain a valid model config");
                return false;
            }
        }
    close_zip_reader(&zip.arch);

    if (m_version == 0 && !split_instances_of_unversioned_package(substitutions))
        return false;
    if (!assemble_objects(substitutions))
        return false;
    fill_source_records(path);
    one_instance_per_object();
    return true;
}

UpstreamPackageReader::VolumeRange UpstreamPackageReader::whole_range(std::size_t triangle_count)
{
    VolumeRange range;
    range.last_triangle = std::uint32_t(triangle_count - 1);
    return range;
}

bool UpstreamPackageReader::read_model_config(mz_zip_archive &archive, const mz_zip_archive_file_stat &entry)
{
    if (entry.m_uncomp_size > max_model_config_size) {
        record_error("The model configuration is larger than " + std::to_string(max_model_config_size >> 20) + " MiB");
        return false;
    }
    if (!start_entry_parser(entry))
        return false;
    m_parser->on_start_element([this](const char *name, const char **attributes) {
        if (!config_element(name, attributes))
            stop_parser({});
    });
    std::string buffer(std::size_t(entry.m_uncomp_size), '\0');
    if (!mz_zip_reader_extract_to_mem(&archive, entry.m_file_index, buffer.data(), buffer.size(), 0)) {
        record_error("Error while reading config data to buffer");
        return false;
    }
    if (!m_parser->feed(buffer.data(), buffer.size(), true)) {
        record_error(format_printf("Error (%s) while parsing xml file at line %ld", m_parser->error_text().c_str(),
                                   m_parser->current_line()));
        return false;
    }
    return true;
}

bool UpstreamPackageReader::config_element(const char *name, const char **attributes)
{
    if (std::strcmp(name, "object") == 0) {
        const int id = xml_attribute_int(attributes, "id");
        if (!m_object_settings.try_emplace(id).second) {
            record_error("Found duplicated object id");
            return false;
        }
        m_config_object_id = id;
        return true;
    }
    const bool is_volume = std::strcmp(name, "volume") == 0, is_mesh = std::strcmp(name, "mesh") == 0,
               is_metadata = std::strcmp(name, "metadata") == 0;
    if (!is_volume && !is_mesh && !is_metadata)
        return true;
    const auto settings = m_object_settings.find(m_config_object_id);
    if (settings == m_object_settings.end()) {
        record_error(is_volume ? "Cannot assign volume to a valid object"
                     : is_mesh ? "Cannot assign volume mesh to a valid object"
                               : "Cannot assign metadata to valid object id");
        return false;
    }
    std::vector<VolumeRange> &ranges = settings->second.volumes;
    if (is_volume) {
        m_config_volume_idx = int(ranges.size());
        VolumeRange range;
        range.first_triangle = std::uint32_t(xml_attribute_int(attributes, "firstid"));
        range.last_triangle  = std::uint32_t(xml_attribute_int(attributes, "lastid"));
        ranges.push_back(std::move(range));
        return true;
    }
    if (is_mesh) {
        if (ranges.empty()) {
            record_error("Cannot assign mesh to a valid olume");
            return false;
        }
        const char *const names[5] = { "edges_fixed", "degenerate_facets", "facets_removed", "facets_reversed", "backwards_edges" };
        for (int k = 0; k < 5; ++k)
            ranges.back().repair_counts[k] = xml_attribute_int(attributes, names[k]);
        return true;
    }
    const std::string type = xml_attribute_string(attributes, "type");
    MetadataEntry     entry{ xml_attribute_string(attributes, "key"), xml_attribute_string(attributes, "value") };
    if (!is_kept_config_key(entry.key))
        return true;
    if (type == "object")
        settings->second.metadata.push_back(std::move(entry));
    else if (type == "volume") {
        if (unsigned(m_config_volume_idx) < ranges.size())
            ranges[std::size_t(m_config_volume_idx)].metadata.push_back(std::move(entry));
    } else {
        record_error("Found invalid metadata type");
        return false;
    }
    return true;
}

bool UpstreamPackageReader::split_instances_of_unversioned_package(ConfigSubstitutionContext &substitutions)
{
    const std::size_t object_count = m_model->objects.size();
    for (std::size_t position = 0; position < object_count; ++position) {
        ModelObject &object = *m_model->objects[position];
        if (object.instances.size() < 2)
            continue;
        const auto entry = std::find_if(m_objects.begin(), m_objects.end(),
                                        [position](const auto &e) { return e.second == int(position); });
        const auto geometry = entry == m_objects.end() ? m_geometries.end() : m_geometries.find(entry->first);
        if (geometry == m_geometries.end()) {
            record_error("Unable to find object geometry");
            return false;
        }
        const std::vector<VolumeRange> whole(1, whole_range(geometry->second.triangles.size()));
        while (object.instances.size() > 1) {
            move_last_instance_to_copy(*m_model, object);
            if (!build_volumes(*m_model->objects.back(), geometry->second, whole, substitutions))
                return false;
        }
    }
    return true;
}

bool UpstreamPackageReader::assemble_objects(ConfigSubstitutionContext &substitutions)
{
    for (const auto &[id, index] : m_objects) {
        if (index < 0 || std::size_t(index) >= m_model->objects.size()) {
            record_error("Unable to find object");
            return false;
        }
        const auto geometry = m_geometries.find(id);
        if (geometry == m_geometries.end()) {
            record_error("Unable to find object geometry");
            return false;
        }
        ModelObject             &object = *m_model->objects[std::size_t(index)];
        std::vector<VolumeRange> ranges;
        const auto settings = m_object_settings.find(id);
        if (settings != m_object_settings.end()) {
            for (const MetadataEntry &entry : settings->second.metadata)
                if (entry.key == "name")
                    object.name = entry.value;
                else
                    object.config.set_deserialize(entry.key, entry.value, substitutions);
            ranges = settings->second.volumes;
        } else
            ranges.push_back(whole_range(geometry->second.triangles.size()));
        if (!build_volumes(object, geometry->second, ranges, substitutions))
            return false;
        // Each geometry is cut once here; freeing it keeps the peak memory near one copy of the meshes.
        m_geometries.erase(geometry);
    }
    return true;
}

bool UpstreamPackageReader::build_volumes(ModelObject &object, const ObjectGeometry &geometry,
                                          const std::vector<VolumeRange> &ranges, ConfigSubstitutionContext &substitutions)
{
    if (!object.volumes.empty()) {
        record_error("Found invalid volumes count");
        return false;
    }
    const std::size_t triangle_count = geometry.triangles.size();
    const std::size_t vertex_count   = geometry.vertices.size();
    // Unversioned packages place the geometry by its single instance; every
    // volume takes that placement, then the instance becomes the identity.
    const bool bake_instance = m_version == 0 && object.instances.size() == 1;
    const Transform3d instance_matrix = bake_instance ? object.instances.front()->get_matrix() : Transform3d::Identity();
    const bool compact = m_generator_version && *m_generator_version >= Semver(2, 4, 0, nullptr, "alpha1") &&
                         *m_generator_version < Semver(2, 4, 0, nullptr, "alpha3");
    int unnamed = 0;
    for (const VolumeRange &range : ranges) {
        if (range.first_triangle >= triangle_count || range.last_triangle >= triangle_count ||
            range.last_triangle < range.first_triangle) {
            record_error("Found invalid triangle id");
            return false;
        }
        std::optional<Transform3d> source_matrix;
        for (const MetadataEntry &entry : range.metadata)
            if (entry.key == "matrix") {
                const Transform3d matrix = transform_from_text(entry.value);
                if (differs_from_identity(matrix))
                    source_matrix = matrix;
                break;
            }
        indexed_triangle_set its;
        its.indices.assign(geometry.triangles.begin() + range.first_triangle, geometry.triangles.begin() + range.last_triangle + 1);
        int lowest = std::numeric_limits<int>::max(), highest = -1;
        for (const Vec3i &triangle : its.indices)
            for (int k = 0; k < 3; ++k) {
                if (triangle[k] < 0 || std::size_t(triangle[k]) >= vertex_count) {
                    record_error("Found invalid vertex id");
                    return false;
                }
                lowest  = std::min(lowest, triangle[k]);
                highest = std::max(highest, triangle[k]);
            }
        its.vertices.assign(geometry.vertices.begin() + lowest, geometry.vertices.begin() + highest + 1);
        for (Vec3i &triangle : its.indices)
            triangle -= Vec3i(lowest, lowest, lowest);
        if (compact)
            its_compactify_vertices(its, true);
        MeshRepairCounts counts{ range.repair_counts[0], range.repair_counts[1], range.repair_counts[2], range.repair_counts[3],
                                 range.repair_counts[4] };
        TriangleMesh mesh(std::move(its), counts);
        if (bake_instance) {
            mesh.transform(instance_matrix, false);
            object.instances.front()->set_transformation(Transformation());
        }
        if (mesh.volume() < 0)
            mesh.flip_triangles();
        ModelVolume *volume = object.add_volume(std::move(mesh));
        if (source_matrix)
            volume->source.transform = *source_matrix;

        const std::size_t n = range.last_triangle - range.first_triangle + 1;
        FacetsAnnotation *paints[3] = { &volume->support_paint, &volume->seam_paint, &volume->color_paint };
        const std::vector<std::string> *texts[3] = { &geometry.support_paint, &geometry.seam_paint, &geometry.colour_paint };
        for (int p = 0; p < 3; ++p) {
            paints[p]->reserve(int(n));
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t t = range.first_triangle + i;
                if (t < texts[p]->size() && !(*texts[p])[t].empty())
                    paints[p]->set_triangle_from_hex_string(int(i), (*texts[p])[t]);
            }
        }

        for (const MetadataEntry &entry : range.metadata) {
            if (entry.key == "name")
                volume->name = entry.value;
            else if (entry.key == "modifier" && entry.value == "1")
                volume->set_type(ModelVolumeType::MODIFIER_PART);
            else if (entry.key == "volume_type")
                volume->set_type(ModelVolumeType(volume_type_from_name(entry.value)));
            else if (entry.key == "source_file")
                volume->source.input_file = entry.value;
            else if (entry.key == "source_object_id")
                volume->source.object_idx = c_text_to_int(entry.value);
            else if (entry.key == "source_volume_id")
                volume->source.volume_idx = c_text_to_int(entry.value);
            else if (entry.key == "source_offset_x" || entry.key == "source_offset_y" || entry.key == "source_offset_z")
                volume->source.mesh_offset[entry.key.back() - 'x'] = c_text_to_double(entry.value);
            else
                volume->config.set_deserialize(entry.key, entry.value, substitutions);
        }
        if (volume->name.empty()) {
            volume->name = unnamed > 0 ? object.name + "_" + std::to_string(unnamed + 1) : object.name;
            ++unnamed;
        }
    }
    return true;
}

void UpstreamPackageReader::fill_source_records(const std::string &path)
{
    for (std::size_t o = 0; o < m_model->objects.size(); ++o) {
        ModelObject &object = *m_model->objects[o];
        for (std::size_t v = 0; v < object.volumes.size(); ++v) {
            ModelVolume &volume = *object.volumes[v];
            if (!volume.source.input_file.empty() || !volume.is_model_part())
                continue;
            volume.source.input_file = path;
            if (volume.source.volume_idx == -1)
                volume.source.volume_idx = int(v);
            if (volume.source.object_idx == -1)
                volume.source.object_idx = int(o);
        }
    }
}

void UpstreamPackageReader::one_instance_per_object()
{
    const std::size_t object_count = m_model->objects.size();
    for (std::size_t position = 0; position < object_count; ++position) {
        ModelObject &object = *m_model->objects[position];
        while (object.instances.size() > 1)
            move_last_instance_to_copy(*m_model, object);
    }
}

bool load_upstream_3mf(const char *path, DynamicPrintConfig &config, ConfigSubstitutionContext &substitutions, Model *model,
                       bool check_version)
{
    if (path == nullptr || model == nullptr)
        return false;
    NumericLocaleGuard    locale_guard;
    UpstreamPackageReader reader;
    const bool            read = reader.read_package(path, *model, check_version, substitutions);
    reader.report_errors();
    convert_legacy_brim_gap(config);
    return read;
}

void convert_legacy_brim_gap(DynamicPrintConfig &config)
{
    if (config.find_option("brim_object_gap") != nullptr)
        return;
    const auto *elephant_foot = dynamic_cast<const ConfigOptionFloat *>(config.find_option("elefant_foot_compensation"));
    if (elephant_foot != nullptr)
        config.set_key_value("brim_object_gap", std::make_unique<ConfigOptionFloat>(elephant_foot->value));
}

} // namespace Zintra
