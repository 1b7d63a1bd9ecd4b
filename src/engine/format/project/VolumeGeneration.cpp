// Turning the parsed objects of the model parts into model volumes: the
// flattening of component trees and the building (or sharing) of meshes with
// their placement, painting and part settings.
#include "format/project/ProjectImporter.hpp"
#include "format/project/VolumeGeneration.hpp"

#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <cstdlib>
#include <deque>

namespace Zintra {

namespace {

constexpr const char *generate_name = "Zintra::_UVS_3MF_Importer::_generate_volumes_new";

// Bounds of one object's component tree; a cycle or a sub-tree shared many
// times over runs into one of them.
constexpr std::size_t max_component_depth = 64;
constexpr std::size_t max_sub_objects     = 1'000'000;

bool is_approx_identity(const Transform3d &matrix)
{
    const Eigen::Matrix4d identity = Eigen::Matrix4d::Identity();
    const double          diff     = (matrix.matrix() - identity).squaredNorm();
    return diff <= 1e-20 * std::min(matrix.matrix().squaredNorm(), identity.squaredNorm());
}

const _UVS_3MF_Importer::PartConfigRecord &
select_part_record(const _UVS_3MF_Importer::PartConfigRecords &records, std::size_t position, int id)
{
    static const _UVS_3MF_Importer::PartConfigRecord empty;
    if (position < records.size() && records[position].id == id)
        return records[position];
    for (const _UVS_3MF_Importer::PartConfigRecord &record : records)
        if (record.id == id)
            return record;
    return empty;
}

void apply_painting(ModelVolume &volume, const _UVS_3MF_Importer::CurrentObject &parsed)
{
    const int triangles = int(parsed.triangles.size());
    const std::pair<const _UVS_3MF_Importer::TriangleTexts *, FacetsAnnotation *> stores[] = {
        { &parsed.support_paint, &volume.support_paint },
        { &parsed.seam_paint, &volume.seam_paint },
        { &parsed.color_paint, &volume.color_paint },
    };
    for (const auto &[texts, store] : stores) {
        store->reserve(triangles);
        for (const auto &[triangle, text] : *texts)
            if (!text.empty())
                store->set_triangle_from_hex_string(triangle, text);
    }
    volume.color_paint.touch();
}

void apply_part_settings(ModelVolume &volume, const _UVS_3MF_Importer::PartConfigRecord &record,
                         ConfigSubstitutionContext &config_substitutions)
{
    for (const auto &[key, value] : record.key_values) {
        if (key == "name")
            volume.name = value;
        else if (key == "volume_type" || key == "part_type")
            volume.set_type(type_from_string(value));
        else if (key == "source_file")
            volume.source.input_file = value;
        else if (key == "source_object_id")
            volume.source.object_idx = std::atoi(value.c_str());
        else if (key == "source_volume_id")
            volume.source.volume_idx = std::atoi(value.c_str());
        else if (key == "source_offset_x")
            volume.source.mesh_offset.x() = std::atof(value.c_str());
        else if (key == "source_offset_y")
            volume.source.mesh_offset.y() = std::atof(value.c_str());
        else if (key == "source_offset_z")
            volume.source.mesh_offset.z() = std::atof(value.c_str());
        else if (key == "source_in_inches")
            volume.source.converted_from_inches = value == "1";
        else if (key == "source_in_meters")
            volume.source.converted_from_meters = value == "1";
        else if (key != "matrix" && key != "mesh_shared")
            volume.config.set_deserialize(key, value, config_substitutions);
    }
}

} // namespace

Transform3d transform_from_matrix_text(const std::string &text)
{
    std::vector<double> values;
    std::size_t         start = 0;
    while (values.size() <= 16) {
        const std::size_t blank = text.find(' ', start);
        values.push_back(std::atof(text.substr(start, blank - start).c_str()));
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    Transform3d transform = Transform3d::Identity();
    if (values.size() != 16)
        return transform;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            transform.matrix()(row, column) = values[std::size_t(row * 4 + column)];
    return transform;
}

FaceProperty parse_face_property(const std::string &text)
{
    FaceProperty property;
    if (text.empty())
        return property;
    const int type = std::atoi(text.c_str());
    if (type >= 1 && type <= 3)
        property.type = type;
    return property;
}

bool _UVS_3MF_Importer::_collect_sub_objects(std::vector<Component> &sub_objects, const ObjectKey &object_key)
{
    struct Entry
    {
        ObjectKey   key;
        Transform3d transform;
        std::size_t depth;
    };
    std::deque<Entry> queue{ { object_key, Transform3d::Identity(), 0 } };
    std::size_t       visited = 0;
    while (!queue.empty()) {
        const Entry entry = std::move(queue.front());
        queue.pop_front();
        const auto parsed = m_current_objects.find(entry.key);
        if (parsed == m_current_objects.end())
            continue;
        if (++visited > max_sub_objects || entry.depth > max_component_depth) {
            add_error("Too many nested components in object " + std::to_string(object_key.second));
            return false;
        }
        const CurrentObject &object = parsed->second;
        if (!object.components.empty()) {
            for (const Component &component : object.components)
                queue.push_back({ component.object, entry.transform * component.transform, entry.depth + 1 });
        } else if (!object.vertices.empty() && !object.triangles.empty())
            sub_objects.push_back({ entry.key, entry.transform });
    }
    return true;
}

bool _UVS_3MF_Importer::_generate_volumes_new(ModelObject &object, const std::vector<Component> &sub_objects,
                                              const PartConfigRecords &part_records,
                                              ConfigSubstitutionContext &config_substitutions)
{
    if (!object.volumes.empty()) {
        add_error("object already built with parts");
        return false;
    }
    int unnamed = 0;
    for (std::size_t j = 0; j < sub_objects.size(); ++j) {
        const Component &sub_object = sub_objects[j];
        const auto       found      = m_current_objects.find(sub_object.object);
        if (found == m_current_objects.end()) {
            add_error("sub_objects can not be found, id=" + std::to_string(sub_object.object.second));
            return false;
        }
        const CurrentObject    &parsed = found->second;
        const int               id     = sub_object.object.second;
        const PartConfigRecord &record = select_part_record(part_records, j, id);

        Transform3d local_matrix   = Transform3d::Identity();
        bool        has_local      = false;
        ObjectKey   mesh_key       = sub_object.object;
        int         special_keys   = 0;
        for (const auto &[key, value] : record.key_values) {
            if (key == "matrix") {
                const Transform3d matrix = transform_from_matrix_text(value);
                if (!is_approx_identity(matrix)) {
                    local_matrix = matrix;
                    has_local    = true;
                }
            } else if (key == "mesh_shared") {
                // Names a mesh object of the same model part.
                mesh_key.second = std::atoi(value.c_str());
                BOOST_LOG_TRIVIAL(info) << generate_name << boost::format(": line %1%, shared_mesh_id %2%") % __LINE__ % mesh_key.second;
            } else
                continue;
            if (++special_keys == 2)
                break;
        }
        if (mesh_key.second == -1)
            mesh_key.second = id;
        BOOST_LOG_TRIVIAL(info) << generate_name
                                << boost::format(": line %1%, subobject_id %2%, shared_mesh_id %3%") % __LINE__ % id % mesh_key.second;

        ModelVolume *source = nullptr;
        if (const auto shared = m_shared_meshes.find(mesh_key); shared != m_shared_meshes.end()) {
            source = shared->second;
            BOOST_LOG_TRIVIAL(info) << generate_name
                                    << boost::format(": line %1%, found shared mesh, id %2%, mesh %3%") % __LINE__ % mesh_key.second % source;
        }
        if (parsed.triangles.empty()) {
            add_error("found no trianges in the object " + std::to_string(id));
            return false;
        }

        ModelVolume *volume = nullptr;
        if (source) {
            volume = object.add_volume_sharing_mesh(*source, ModelVolumeType::NORMAL_PART);
            volume->set_convex_hull(source->get_convex_hull());
            BOOST_LOG_TRIVIAL(info) << generate_name << boost::format(": line %1%, create volume using shared_mesh %2%") % __LINE__ % source;
        } else {
            const int vertex_count = int(parsed.vertices.size());
            for (const Vec3i &triangle : parsed.triangles)
                for (int corner = 0; corner < 3; ++corner)
                    if (triangle[corner] < 0 || triangle[corner] >= vertex_count) {
                        add_error("invalid vertex id in object " + std::to_string(id));
                        return false;
                    }
            indexed_triangle_set its;
            its.indices  = parsed.triangles;
            its.vertices = parsed.vertices;
            if (!parsed.face_properties.empty()) {
                its.properties.resize(parsed.triangles.size());
                for (const auto &[triangle, text] : parsed.face_properties)
                    if (triangle >= 0 && std::size_t(triangle) < its.properties.size())
                        its.properties[std::size_t(triangle)] = parse_face_property(text);
            }
            TriangleMesh mesh(std::move(its), record.repair);
            if (mesh.volume() < 0)
                mesh.flip_triangles();
            volume = object.add_volume(std::move(mesh));
            m_shared_meshes[mesh_key] = volume;
        }
        if (has_local)
            volume->source.transform = local_matrix;
        volume->set_transformation(Transformation(sub_object.transform * volume->get_matrix()));
        if (source && !source->mesh().origin_shift.isZero())
            volume->translate(source->mesh().origin_shift);

        apply_painting(*volume, parsed);
        volume->set_type(record.subtype);
        if (record.text_configuration)
            volume->text_configuration = record.text_configuration;
        if (record.emboss_shape)
            volume->emboss_shape = record.emboss_shape;
        apply_part_settings(*volume, record, config_substitutions);

        if (volume->name.empty()) {
            volume->name = object.name;
            if (unnamed != 0)
                volume->name += "_" + std::to_string(unnamed + 1);
            ++unnamed;
        }
    }
    return true;
}

} // namespace Zintra
