// The element handlers of the main model part: objects and their meshes,
// colour groups, components, build items (which create the model's objects
// and instances) and the package metadata.
#include "format/project/ProjectImporter.hpp"

#include "format/XmlAttributes.hpp"
#include "format/XmlStreamParser.hpp"
#include "format/project/ModelPartElements.hpp"
#include "format/project/ProjectNamespaces.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "model/Model.hpp"
#include "platform/XmlText.hpp"

#include <boost/log/trivial.hpp>

#include <cstring>

namespace Zintra {

void _UVS_3MF_Importer::_handle_start_model_xml_element(const char *name, const char **attributes)
{
    if (m_xml_parser && !_handle_start_model_element(name, attributes)) {
        m_parse_error = true;
        m_parse_error_message.clear();
        m_xml_parser->stop();
    }
}

void _UVS_3MF_Importer::_handle_end_model_xml_element(const char *name)
{
    if (m_xml_parser && !_handle_end_model_element(name)) {
        m_parse_error = true;
        m_parse_error_message.clear();
        m_xml_parser->stop();
    }
}

bool _UVS_3MF_Importer::_handle_start_model_element(const char *name, const char **attributes)
{
    const std::string element = name;
    if (element == "model")
        m_unit_factor = unit_factor_from_text(xml_attribute_string(attributes, "unit"));
    else if (element == "object")
        return _handle_start_object(attributes);
    else if (element == "m:colorgroup")
        m_curr_color_group = xml_attribute_int(attributes, "id");
    else if (element == "m:color")
        m_group_id_to_color[m_curr_color_group] = xml_attribute_string(attributes, "color");
    else if (element == "mesh") {
        if (m_curr_object)
            clear_object_geometry(*m_curr_object);
    } else if (element == "vertices") {
        if (m_curr_object)
            m_curr_object->vertices.clear();
    } else if (element == "vertex")
        return _handle_start_vertex(attributes);
    else if (element == "triangles") {
        if (m_curr_object)
            m_curr_object->triangles.clear();
    } else if (element == "triangle")
        return _handle_start_triangle(attributes);
    else if (element == "components") {
        if (m_curr_object)
            m_curr_object->components.clear();
    } else if (element == "component")
        return _handle_start_component(attributes);
    else if (element == "item")
        return _handle_start_item(attributes);
    else if (element == "metadata") {
        m_curr_characters.clear();
        if (const std::string metadata_name = xml_attribute_string(attributes, "name"); !metadata_name.empty())
            m_curr_metadata_name = metadata_name;
    }
    return true;
}

bool _UVS_3MF_Importer::_handle_end_model_element(const char *name)
{
    const std::string element = name;
    if (element == "model")
        return _handle_end_model();
    if (element == "object")
        return _handle_end_object();
    if (element == "metadata")
        return _handle_end_metadata();
    return true;
}

bool _UVS_3MF_Importer::_handle_start_object(const char **attributes)
{
    m_curr_object = start_model_part_object(attributes);
    return true;
}

bool _UVS_3MF_Importer::_handle_start_vertex(const char **attributes)
{
    if (!m_curr_object)
        return true;
    const std::string error = read_model_part_vertex(*m_curr_object, attributes, m_unit_factor, m_vertex_count);
    if (error.empty())
        return true;
    add_error(error);
    return false;
}

bool _UVS_3MF_Importer::_handle_start_triangle(const char **attributes)
{
    if (!m_curr_object)
        return true;
    const std::string error = read_model_part_triangle(*m_curr_object, attributes, m_triangle_count);
    if (error.empty())
        return true;
    add_error(error);
    return false;
}

bool _UVS_3MF_Importer::_handle_start_component(const char **attributes)
{
    Component component = read_model_part_component(attributes, xml_decode_entities(xml_attribute_string(attributes, "p:path")));
    if (m_curr_object)
        m_curr_object->components.push_back(std::move(component));
    return true;
}

bool _UVS_3MF_Importer::_handle_end_object()
{
    if (!m_load_model) {
        m_curr_object.reset();
        return true;
    }
    if (!m_curr_object || m_curr_object->id == -1) {
        add_error("Found invalid object");
        return false;
    }
    if (m_is_uvs_3mf && ends_with(m_curr_object->uuid, uuid_tail_components) && m_load_restore &&
        !_recover_backup_identifiers(*m_curr_object)) {
        m_curr_object.reset();
        return false;
    }
    const ObjectKey key{std::string(), m_curr_object->id};
    if (m_current_objects.count(key)) {
        add_error("Found object with duplicate id");
        m_curr_object.reset();
        return false;
    }
    m_current_objects.emplace(key, std::move(*m_curr_object));
    m_curr_object.reset();
    return true;
}

// A backup's main part names its objects' meshes by the backup identifiers
// in their UUIDs; the meshes come from the per-object parts in volume order.
bool _UVS_3MF_Importer::_recover_backup_identifiers(CurrentObject &object)
{
    const std::optional<int> backup_id = uuid_leading_number(object.uuid);
    if (!backup_id)
        return true;
    object.id = *backup_id;
    if (object.components.empty())
        return true;
    std::vector<std::pair<ObjectKey, CurrentObject>> set_aside;
    auto next = m_current_objects.lower_bound(ObjectKey(object.components.front().object.first, 0));
    for (std::size_t k = 0; k < object.components.size(); ++k) {
        Component &component = object.components[k];
        const int  new_id    = int(((std::uint32_t(k) + 1) << 16) | std::uint32_t(*backup_id));
        if (next == m_current_objects.end() || (!component.object.first.empty() && next->first.first != component.object.first)) {
            add_error("can not find object for component, id=" + std::to_string(component.object.second));
            return false;
        }
        CurrentObject moved = std::move(next->second);
        next = m_current_objects.erase(next);
        moved.id = new_id;
        set_aside.emplace_back(ObjectKey(component.object.first, new_id), std::move(moved));
        component.object.second = new_id;
    }
    for (auto &[key, moved] : set_aside)
        m_current_objects.insert_or_assign(key, std::move(moved));
    return true;
}

bool _UVS_3MF_Importer::_handle_start_item(const char **attributes)
{
    const int         object_id = xml_attribute_int(attributes, "objectid");
    const std::string path      = xml_attribute_string(attributes, "p:path");
    const Transform3d transform = transform_from_3mf_text(xml_attribute_string(attributes, "transform"));
    const bool        printable = xml_attribute_bool(attributes, "printable");
    if (!m_load_model)
        return true;
    if (m_instances.size() >= max_build_items) {
        add_error("Too many build items in the model part");
        return false;
    }
    return _add_build_item_instance(path, object_id, transform, printable);
}

bool _UVS_3MF_Importer::_add_build_item_instance(const std::string &path, int object_id, const Transform3d &transform,
                                                 bool printable)
{
    const ObjectKey key(path, object_id);
    const auto parsed = m_current_objects.find(key);
    if (parsed == m_current_objects.end()) {
        add_error("can not find object id " + std::to_string(object_id) + " to builditem");
        return false;
    }
    ModelObject *object = nullptr;
    if (const auto built = m_objects.find(key); built != m_objects.end())
        object = m_model->objects[std::size_t(built->second)];
    else {
        const int index = int(m_model->objects.size());
        object = m_model->add_object();
        m_objects[key] = index;
        parsed->second.model_object_idx = index;
        parsed->second.model_object     = object;
        if (m_is_uvs_3mf && ends_with(parsed->second.uuid, uuid_tail_components))
            if (const std::optional<int> backup_id = uuid_leading_number(parsed->second.uuid))
                m_model->set_object_backup_id(*object, *backup_id);
    }
    ModelInstance *instance = object->add_instance();
    instance->printable = printable;
    m_instances.emplace_back(instance, transform);
    return true;
}

bool _UVS_3MF_Importer::_handle_end_model()
{
    for (const auto &[key, object] : m_current_objects)
        m_object_paths.emplace(key.second, key.first);
    if (!m_is_uvs_3mf && m_model->objects.size() == 1)
        m_model->objects.front()->name = m_name;
    for (auto &[instance, transform] : m_instances) {
        const Vec3d scaling = Transformation(transform).scaling_factors();
        if (scaling.x() != 0. && scaling.y() != 0. && scaling.z() != 0.)
            instance->set_transformation(Transformation(transform));
    }
    return true;
}

bool _UVS_3MF_Importer::_handle_start_config_assemble_item(const char **attributes)
{
    if (!m_load_model)
        return true;
    const int object_id   = xml_attribute_int(attributes, "object_id");
    const int instance_id = xml_attribute_int(attributes, "instance_id");
    const auto path = m_object_paths.find(object_id);
    const auto built = path == m_object_paths.end() ? m_objects.end() : m_objects.find(ObjectKey(path->second, object_id));
    if (built == m_objects.end()) {
        add_error("can not find object for assemble item, id= " + std::to_string(object_id));
        return false;
    }
    const Transform3d transform = transform_from_3mf_text(xml_attribute_string(attributes, "transform"));
    const Vec3d       offset    = offset_from_text(xml_attribute_string(attributes, "offset"));
    const std::size_t index     = std::size_t(built->second);
    if (index < m_model->objects.size() && instance_id >= 0 &&
        std::size_t(instance_id) < m_model->objects[index]->instances.size()) {
        ModelInstance &instance = *m_model->objects[index]->instances[std::size_t(instance_id)];
        instance.assemble_initialized    = true;
        instance.assemble_transformation = Transformation(transform);
        instance.assemble_offset         = offset;
    }
    return true;
}

bool _UVS_3MF_Importer::_handle_end_metadata()
{
    const std::string &name  = m_curr_metadata_name;
    const std::string  value = xml_decode_entities(m_curr_characters);
    const auto found = [&](const char *what) { BOOST_LOG_TRIVIAL(trace) << "design_info, load_3mf found " << what << " = " << value; };
    if (name == metadata_format_version || name == metadata_format_version_legacy)
        m_format_version = c_text_to_int(m_curr_characters);
    else if (name == metadata_application) {
        for (const std::string &prefix : {application_prefix, application_prefix_legacy})
            if (m_curr_characters.starts_with(prefix)) {
                m_is_uvs_3mf        = true;
                m_generator_version = Semver::parse(m_curr_characters.substr(prefix.size()));
                break;
            }
    } else if (name == metadata_model_id)
        m_model_id = value;
    else if (name == metadata_title) {
        m_model_info.model_name = value;
        found("model name");
    } else if (name == metadata_origin)
        m_model_info.origin = value;
    else if (name == metadata_designer) {
        m_designer = value;
        found("designer");
    } else if (name == metadata_designer_user_id) {
        m_designer_user_id = value;
        found("designer_user_id");
    } else if (name == metadata_designer_cover) {
        m_model_info.cover_file = value;
        found("designer_cover");
    } else if (name == metadata_description) {
        m_model_info.description = value;
        found("description");
    } else if (name == metadata_license) {
        m_model_info.license = value;
        found("license");
    } else if (name == metadata_copyright_legacy) {
        m_model_info.copyright = value;
        found("CopyRight");
    } else if (name == metadata_copyright) {
        m_model_info.copyright = value;
        found("Copyright");
    } else if (name == metadata_region) {
        m_region = value;
        found("region");
    } else if (name == metadata_profile_title) {
        m_profile_title = value;
        found("profile_title");
    } else if (name == metadata_profile_cover) {
        m_profile_cover = value;
        found("profile_cover");
    } else if (name == metadata_profile_description) {
        m_profile_description = value;
        found("profile_description");
    } else if (name == metadata_profile_user_id) {
        m_profile_user_id = value;
        found("profile_user_id");
    } else if (name == metadata_profile_user_name) {
        m_profile_user_name = value;
        found("profile_user_name");
    }
    if (!name.empty()) {
        BOOST_LOG_TRIVIAL(info) << "load_3mf found metadata key = " << name << ", value = " << value;
        m_model_info.metadata_items[name] = value;
    }
    return true;
}

} // namespace Zintra
