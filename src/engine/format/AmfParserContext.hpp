// The state of one AMF document parse: the open element path, the object and
// volume being read, and the instance records applied once the document is
// complete (so constellations may precede the objects they place).
#pragma once

#include "geometry/Point.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Zintra {

class Model;
class ModelObject;
class ModelVolume;
class ModelMaterial;
class XmlStreamParser;

// Copies of an object that one file may place, counted as model objects.
constexpr std::size_t amf_max_objects = 10000;

enum class AmfNodeKind {
    Invalid, Unknown, Amf, Material, Object, Mesh, Vertices, Vertex, Coordinates, CoordinateX, CoordinateY,
    CoordinateZ, Volume, Triangle, Vertex1, Vertex2, Vertex3, Constellation, Instance, DeltaX, DeltaY, DeltaZ,
    RotX, RotY, RotZ, Scale, ScaleX, ScaleY, ScaleZ, MirrorX, MirrorY, MirrorZ, Printable, Metadata
};

struct AmfInstanceRecord
{
    struct Value
    {
        float value = 0.f;
        bool  set   = false;
    };
    // deltax, deltay, deltaz, rx, ry, rz, scalex, scaley, scalez, mirrorx, mirrory, mirrorz
    std::array<Value, 12> values;
    bool                  printable = true;
};

struct AmfObjectEntry
{
    int                            index = -1;
    std::vector<AmfInstanceRecord> instances;
};

// The value of the first attribute of that name in Expat's list, if any.
std::optional<std::string> amf_attribute(const char **attributes, const char *name);

class AmfParserContext
{
public:
    AmfParserContext(XmlStreamParser &parser, Model &model);

    void on_start_element(const char *name, const char **attributes);
    void on_end_element(const char *name);
    void on_characters(const char *text, int length);
    // Places the instances; false when the copies would pass amf_max_objects.
    bool finish_document();
    void stop(const std::string &message = {});
    std::string error_message() const;

    bool is_error() const { return m_error; }
    bool in_inches() const { return m_inches; }

private:
    AmfNodeKind start_kind(const char *name, const char **attributes);
    void        end_volume();
    void        apply_instance(ModelObject &target, const AmfInstanceRecord &record);

    XmlStreamParser                          &m_parser;
    Model                                    &m_model;
    bool                                      m_error = false;
    std::string                               m_message;
    std::vector<AmfNodeKind>                  m_path;
    ModelObject                              *m_object   = nullptr;
    ModelVolume                              *m_volume   = nullptr;
    ModelMaterial                            *m_material = nullptr;
    AmfInstanceRecord                        *m_instance = nullptr;
    std::map<std::string, AmfObjectEntry>     m_objects;
    std::vector<Vec3f>                        m_vertices;
    std::vector<Vec3i>                        m_facets;
    std::array<std::string, 3>                m_value;
    bool                                      m_inches = false;
};

} // namespace Zintra
