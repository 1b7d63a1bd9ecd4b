#include "format/project/ModelPartElements.hpp"

#include "format/XmlAttributes.hpp"

#include <charconv>
#include <cmath>

namespace Zintra {

std::unique_ptr<_UVS_3MF_Importer::CurrentObject> start_model_part_object(const char **attributes)
{
    const std::string type = xml_attribute_string(attributes, "type");
    if (!type.empty() && type != "model" && type != "other")
        return nullptr;
    auto object  = std::make_unique<_UVS_3MF_Importer::CurrentObject>();
    object->id   = xml_attribute_int(attributes, "id");
    object->name = xml_attribute_string(attributes, "name");
    object->uuid = xml_attribute_string(attributes, "p:UUID");
    if (object->uuid.empty())
        object->uuid = xml_attribute_string(attributes, "p:uuid");
    object->pid = xml_attribute_int(attributes, "pid");
    return object;
}

void clear_object_geometry(_UVS_3MF_Importer::CurrentObject &object)
{
    object.vertices.clear();
    object.triangles.clear();
    object.support_paint.clear();
    object.seam_paint.clear();
    object.color_paint.clear();
    object.face_properties.clear();
}

std::string read_model_part_vertex(_UVS_3MF_Importer::CurrentObject &object, const char **attributes, float unit_factor,
                                   std::size_t &vertex_count)
{
    if (++vertex_count > max_vertices_per_part)
        return too_many_vertices_error;
    const Vec3f vertex(xml_attribute_float(attributes, "x") * unit_factor, xml_attribute_float(attributes, "y") * unit_factor,
                       xml_attribute_float(attributes, "z") * unit_factor);
    if (!std::isfinite(vertex.x()) || !std::isfinite(vertex.y()) || !std::isfinite(vertex.z()))
        return invalid_vertex_error;
    object.vertices.push_back(vertex);
    return {};
}

std::string read_model_part_triangle(_UVS_3MF_Importer::CurrentObject &object, const char **attributes,
                                     std::size_t &triangle_count)
{
    if (++triangle_count > max_triangles_per_part)
        return too_many_triangles_error;
    object.triangles.emplace_back(xml_attribute_int(attributes, "v1"), xml_attribute_int(attributes, "v2"),
                                  xml_attribute_int(attributes, "v3"));
    const int triangle = int(object.triangles.size()) - 1;
    const auto push = [attributes, triangle](_UVS_3MF_Importer::TriangleTexts &texts, const char *name) {
        const char *value = xml_attribute_value(attributes, name);
        if (value && *value)
            texts.emplace_back(triangle, value);
    };
    push(object.support_paint, "paint_supports");
    push(object.seam_paint, "paint_seam");
    push(object.color_paint, "paint_color");
    push(object.face_properties, "face_property");
    return {};
}

_UVS_3MF_Importer::Component read_model_part_component(const char **attributes, const std::string &path)
{
    return {{path, xml_attribute_int(attributes, "objectid")}, transform_from_3mf_text(xml_attribute_string(attributes, "transform"))};
}

std::optional<int> uuid_leading_number(const std::string &uuid)
{
    const std::size_t hyphen = uuid.find('-');
    const std::string head   = uuid.substr(0, hyphen);
    unsigned int value = 0;
    const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), value, 16);
    if (error != std::errc() || end == head.data())
        return std::nullopt;
    return int(value);
}

bool ends_with(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace Zintra
