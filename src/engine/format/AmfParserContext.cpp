#include "format/AmfParserContext.hpp"

#include "format/XmlStreamParser.hpp"
#include "mesh/IndexedTriangleSet.hpp"
#include "mesh/TriangleMesh.hpp"
#include "model/Model.hpp"

#include <boost/log/trivial.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Zintra {

namespace {

struct NamedKind
{
    const char *name;
    AmfNodeKind kind;
};

// The elements of an instance, in the order of AmfInstanceRecord's values
// after "scale", which sets all three scale factors.
const NamedKind instance_values[] = {
    {"deltax", AmfNodeKind::DeltaX},   {"deltay", AmfNodeKind::DeltaY},   {"deltaz", AmfNodeKind::DeltaZ},
    {"rx", AmfNodeKind::RotX},         {"ry", AmfNodeKind::RotY},         {"rz", AmfNodeKind::RotZ},
    {"scalex", AmfNodeKind::ScaleX},   {"scaley", AmfNodeKind::ScaleY},   {"scalez", AmfNodeKind::ScaleZ},
    {"mirrorx", AmfNodeKind::MirrorX}, {"mirrory", AmfNodeKind::MirrorY}, {"mirrorz", AmfNodeKind::MirrorZ},
    {"scale", AmfNodeKind::Scale},     {"printable", AmfNodeKind::Printable},
};

bool is_instance_value(AmfNodeKind kind) { return kind >= AmfNodeKind::DeltaX && kind <= AmfNodeKind::Printable; }

// Index into AmfInstanceRecord::values of a single-value kind, or -1.
int value_slot(AmfNodeKind kind)
{
    for (int i = 0; i < 12; ++i)
        if (instance_values[i].kind == kind)
            return i;
    return -1;
}

bool is(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

float to_float(const std::string &text) { return std::strtof(text.c_str(), nullptr); }
int   to_int(const std::string &text) { return int(std::strtol(text.c_str(), nullptr, 10)); }

} // namespace

std::optional<std::string> amf_attribute(const char **attributes, const char *name)
{
    if (attributes == nullptr)
        return std::nullopt;
    for (; attributes[0] != nullptr && attributes[1] != nullptr; attributes += 2)
        if (is(attributes[0], name))
            return std::string(attributes[1]);
    return std::nullopt;
}

AmfParserContext::AmfParserContext(XmlStreamParser &parser, Model &model) : m_parser(parser), m_model(model)
{
    m_path.reserve(12);
}

void AmfParserContext::stop(const std::string &message)
{
    m_error   = true;
    m_message = message;
    m_parser.stop();
}

std::string AmfParserContext::error_message() const
{
    if (!m_error)
        return m_parser.error_text();
    return m_message.empty() ? std::string("Parse AMF file failed") : m_message;
}

void AmfParserContext::on_start_element(const char *name, const char **attributes)
{
    m_path.push_back(start_kind(name, attributes));
}

AmfNodeKind AmfParserContext::start_kind(const char *name, const char **attributes)
{
    const std::size_t depth  = m_path.size();
    const AmfNodeKind parent = m_path.empty() ? AmfNodeKind::Invalid : m_path.back();
    // A misplaced element of a fixed position stops the parse.
    auto only_under = [this, parent](AmfNodeKind expected, AmfNodeKind kind) {
        if (parent == expected)
            return kind;
        stop();
        return AmfNodeKind::Unknown;
    };
    switch (depth) {
    case 0:
        if (!is(name, "amf"))
            stop();
        else if (auto unit = amf_attribute(attributes, "unit"); unit && *unit == "inch")
            m_inches = true;
        return AmfNodeKind::Amf;
    case 1:
        if (is(name, "metadata")) {
            if (auto type = amf_attribute(attributes, "type")) {
                m_value[0] = *type;
                return AmfNodeKind::Metadata;
            }
            return AmfNodeKind::Unknown;
        }
        if (is(name, "material")) {
            m_material = m_model.add_material(amf_attribute(attributes, "id").value_or("_"));
            return AmfNodeKind::Material;
        }
        if (is(name, "object")) {
            auto id = amf_attribute(attributes, "id");
            if (!id) {
                stop();
                return AmfNodeKind::Unknown;
            }
            m_object                 = m_model.add_object();
            m_objects[*id].index = int(m_model.objects.size()) - 1;
            return AmfNodeKind::Object;
        }
        if (is(name, "constellation"))
            return AmfNodeKind::Constellation;
        return AmfNodeKind::Unknown;
    case 2:
        if (is(name, "metadata") && (parent == AmfNodeKind::Material || parent == AmfNodeKind::Object)) {
            // Without a type the item is ignored, as at document level.
            auto type = amf_attribute(attributes, "type");
            if (!type)
                return AmfNodeKind::Unknown;
            m_value[0] = *type;
            return AmfNodeKind::Metadata;
        }
        if (is(name, "mesh") && parent == AmfNodeKind::Object)
            return AmfNodeKind::Mesh;
        if (is(name, "instance")) {
            auto object_id = amf_attribute(attributes, "objectid");
            if (parent != AmfNodeKind::Constellation || !object_id) {
                stop();
                return AmfNodeKind::Unknown;
            }
            std::vector<AmfInstanceRecord> &records = m_objects[*object_id].instances;
            records.emplace_back();
            m_instance = &records.back();
            return AmfNodeKind::Instance;
        }
        return AmfNodeKind::Unknown;
    case 3:
        if (parent == AmfNodeKind::Mesh && is(name, "vertices"))
            return AmfNodeKind::Vertices;
        if (parent == AmfNodeKind::Mesh && is(name, "volume") && m_object != nullptr) {
            m_volume = m_object->add_volume(TriangleMesh());
            return AmfNodeKind::Volume;
        }
        if (parent == AmfNodeKind::Instance)
            for (const NamedKind &value : instance_values)
                if (is(name, value.name))
                    return value.kind;
        return AmfNodeKind::Unknown;
    case 4:
        if (parent == AmfNodeKind::Vertices && is(name, "vertex"))
            return AmfNodeKind::Vertex;
        if (parent == AmfNodeKind::Volume && is(name, "metadata")) {
            auto type = amf_attribute(attributes, "type");
            if (!type) {
                stop();
                return AmfNodeKind::Unknown;
            }
            m_value[0] = *type;
            return AmfNodeKind::Metadata;
        }
        if (parent == AmfNodeKind::Volume && is(name, "triangle"))
            return AmfNodeKind::Triangle;
        return AmfNodeKind::Unknown;
    case 5:
        if (is(name, "coordinates"))
            return only_under(AmfNodeKind::Vertex, AmfNodeKind::Coordinates);
        if (is(name, "v1"))
            return only_under(AmfNodeKind::Triangle, AmfNodeKind::Vertex1);
        if (is(name, "v2"))
            return only_under(AmfNodeKind::Triangle, AmfNodeKind::Vertex2);
        if (is(name, "v3"))
            return only_under(AmfNodeKind::Triangle, AmfNodeKind::Vertex3);
        return AmfNodeKind::Unknown;
    case 6:
        if (is(name, "x"))
            return only_under(AmfNodeKind::Coordinates, AmfNodeKind::CoordinateX);
        if (is(name, "y"))
            return only_under(AmfNodeKind::Coordinates, AmfNodeKind::CoordinateY);
        if (is(name, "z"))
            return only_under(AmfNodeKind::Coordinates, AmfNodeKind::CoordinateZ);
        return AmfNodeKind::Unknown;
    default:
        return AmfNodeKind::Unknown;
    }
}

void AmfParserContext::on_characters(const char *text, int length)
{
    if (m_path.empty())
        return;
    const AmfNodeKind top  = m_path.back();
    const std::size_t size = m_path.size();
    std::string      *buffer = nullptr;
    if (top == AmfNodeKind::Metadata)
        buffer = &m_value[1];
    else if (size == 4 && is_instance_value(top))
        buffer = &m_value[0];
    else if (size == 6 && top >= AmfNodeKind::Vertex1 && top <= AmfNodeKind::Vertex3)
        buffer = &m_value[int(top) - int(AmfNodeKind::Vertex1)];
    else if (size == 7 && top >= AmfNodeKind::CoordinateX && top <= AmfNodeKind::CoordinateZ)
        buffer = &m_value[int(top) - int(AmfNodeKind::CoordinateX)];
    if (buffer != nullptr)
        buffer->append(text, std::size_t(length));
}

void AmfParserContext::on_end_element(const char *)
{
    if (m_path.empty())
        return;
    const AmfNodeKind top  = m_path.back();
    const std::size_t size = m_path.size();
    switch (top) {
    case AmfNodeKind::Material: m_material = nullptr; break;
    case AmfNodeKind::Object:
        m_vertices.clear();
        m_object = nullptr;
        break;
    case AmfNodeKind::Vertex:
        m_vertices.emplace_back(to_float(m_value[0]), to_float(m_value[1]), to_float(m_value[2]));
        m_value = {};
        break;
    case AmfNodeKind::Triangle:
        m_facets.emplace_back(to_int(m_value[0]), to_int(m_value[1]), to_int(m_value[2]));
        m_value = {};
        break;
    case AmfNodeKind::Volume: end_volume(); break;
    case AmfNodeKind::Instance: m_instance = nullptr; break;
    case AmfNodeKind::Scale:
        if (m_instance != nullptr)
            for (int axis = 6; axis < 9; ++axis)
                m_instance->values[axis] = {to_float(m_value[0]), true};
        m_value[0].clear();
        break;
    case AmfNodeKind::Printable:
        if (m_instance != nullptr)
            m_instance->printable = to_int(m_value[0]) != 0;
        m_value[0].clear();
        break;
    case AmfNodeKind::Metadata: {
        const AmfNodeKind parent = size >= 2 ? m_path[size - 2] : AmfNodeKind::Invalid;
        if (size == 3 && parent == AmfNodeKind::Material && m_material != nullptr)
            m_material->attributes[m_value[0]] = m_value[1];
        else if (size == 3 && parent == AmfNodeKind::Object && m_object != nullptr && m_value[0] == "name")
            m_object->name = m_value[1];
        else if (size == 5 && parent == AmfNodeKind::Volume && m_volume != nullptr && m_value[0] == "name")
            m_volume->name = m_value[1];
        m_value[0].clear();
        m_value[1].clear();
        break;
    }
    default:
        if (int slot = value_slot(top); slot >= 0) {
            if (m_instance != nullptr)
                m_instance->values[slot] = {to_float(m_value[0]), true};
            m_value[0].clear();
        }
        break;
    }
    m_path.pop_back();
}

void AmfParserContext::end_volume()
{
    if (m_facets.empty()) {
        stop("Found an empty triangle mesh");
        return;
    }
    int lowest = std::numeric_limits<int>::max(), highest = -1;
    for (const Vec3i &facet : m_facets)
        for (int i = 0; i < 3; ++i) {
            if (facet[i] < 0 || std::size_t(facet[i]) >= m_vertices.size()) {
                stop("Found a malformed triangle mesh");
                return;
            }
            lowest  = std::min(lowest, facet[i]);
            highest = std::max(highest, facet[i]);
        }
    for (Vec3i &facet : m_facets)
        facet -= Vec3i(lowest, lowest, lowest);
    indexed_triangle_set its(std::move(m_facets),
                             std::vector<Vec3f>(m_vertices.begin() + lowest, m_vertices.begin() + highest + 1));
    m_facets.clear();
    its.properties.assign(its.indices.size(), FaceProperty{});
    its_compactify_vertices(its, true);
    if (its_volume(its) < 0.f)
        its_flip_triangles(its);

    m_volume->set_mesh(std::make_shared<const TriangleMesh>(std::move(its)));
    m_volume->source.object_idx = int(m_model.objects.size()) - 1;
    m_volume->source.volume_idx = int(m_model.objects.back()->volumes.size()) - 1;
    m_volume->center_geometry(true);
    m_volume->calculate_convex_hull();
    m_volume = nullptr;
}

bool AmfParserContext::finish_document()
{
    for (const auto &[id, entry] : m_objects) {
        if (entry.index == -1) {
            BOOST_LOG_TRIVIAL(error) << "Undefined object " << id << " referenced in constellation";
            continue;
        }
        ModelObject *const original = m_model.objects[std::size_t(entry.index)];
        for (std::size_t i = 0; i < entry.instances.size(); ++i) {
            ModelObject *target = original;
            if (i > 0) {
                // Every further placement becomes an object of its own.
                if (m_model.objects.size() >= amf_max_objects) {
                    BOOST_LOG_TRIVIAL(error) << "AMF parser: more than " << amf_max_objects
                                             << " objects would be placed; the copies of object " << id << " stop here";
                    return false;
                }
                target = m_model.add_object(*original);
                target->clear_instances();
            }
            apply_instance(*target, entry.instances[i]);
        }
    }
    return true;
}

void AmfParserContext::apply_instance(ModelObject &target, const AmfInstanceRecord &record)
{
    const auto &v = record.values;
    if (std::none_of(v.begin(), v.end(), [](const AmfInstanceRecord::Value &value) { return value.set; }))
        return;
    auto or_default = [&v](int slot, double fallback) { return v[slot].set ? double(v[slot].value) : fallback; };
    ModelInstance *instance = target.add_instance();
    Transformation t        = instance->get_transformation();
    t.set_offset(Vec3d(or_default(0, 0.), or_default(1, 0.), or_default(2, 0.)));
    t.set_rotation_angles(Vec3d(or_default(3, 0.), or_default(4, 0.), or_default(5, 0.)));
    t.set_scaling_factors(Vec3d(or_default(6, 1.), or_default(7, 1.), or_default(8, 1.)));
    t.set_mirror_signs(Vec3d(or_default(9, 1.), or_default(10, 1.), or_default(11, 1.)));
    instance->set_transformation(t);
    instance->printable = record.printable;
}

} // namespace Zintra
