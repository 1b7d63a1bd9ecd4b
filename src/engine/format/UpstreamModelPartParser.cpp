// The model-part half of the upstream 3MF reader: mesh objects, components,
// build items and the package's version metadata, streamed through Expat.
#include "format/UpstreamPackageReader.hpp"

#include "format/SecondDialect3mfNames.hpp"
#include "format/UpstreamPackageTexts.hpp"
#include "format/XmlAttributes.hpp"
#include "format/XmlStreamParser.hpp"
#include "model/Model.hpp"
#include "platform/AppVersion.hpp"
#include "platform/StringFormat.hpp"
#include "platform/Translation.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/format.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace Zintra {

namespace {

// Data of the streamed extraction: the parser fed chunk by chunk and the
// first exception of a handler, carried past the zip reader's loop.
struct ModelPartFeed
{
    XmlStreamParser   *parser = nullptr;
    std::uint64_t      size   = 0;
    bool               failed = false;
    std::exception_ptr exception;
};

std::size_t feed_chunk(void *opaque, std::uint64_t offset, const void *data, std::size_t n)
{
    auto &feed = *static_cast<ModelPartFeed *>(opaque);
    try {
        if (!feed.parser->feed(static_cast<const char *>(data), n, offset + n == feed.size)) {
            feed.failed = true;
            return 0;
        }
    } catch (...) {
        feed.exception = std::current_exception();
        return 0;
    }
    return n;
}

// Paint texts are kept only up to the last painted triangle, so that unpainted
// meshes hold no text per triangle.
void add_paint(std::vector<std::string> &paint, std::size_t triangle, const char *text)
{
    if (text == nullptr || *text == 0)
        return;
    paint.resize(triangle);
    paint.emplace_back(text);
}

unsigned c_atoi_unsigned(const std::string &text) { return unsigned(std::atoi(text.c_str())); }

} // namespace

Transform3d transform_from_item_text(const std::string &text)
{
    Transform3d transform = Transform3d::Identity();
    if (text.empty())
        return transform;
    std::vector<std::string> pieces;
    boost::split(pieces, text, [](char c) { return c == ' '; }, boost::token_compress_on);
    if (pieces.size() != 12)
        return transform;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 3; ++row)
            transform.matrix()(row, column) = std::strtod(pieces[std::size_t(3 * column + row)].c_str(), nullptr);
    return transform;
}

void UpstreamPackageReader::ObjectGeometry::reset()
{
    vertices.clear();
    triangles.clear();
    support_paint.clear();
    seam_paint.clear();
    colour_paint.clear();
}

bool UpstreamPackageReader::start_entry_parser(const mz_zip_archive_file_stat &entry)
{
    if (entry.m_uncomp_size == 0) {
        record_error("Found invalid size");
        return false;
    }
    m_parser = std::make_unique<XmlStreamParser>();
    if (!m_parser->is_valid()) {
        record_error("Unable to create parser");
        return false;
    }
    m_parse_error = false;
    m_parse_error_message.clear();
    return true;
}

bool UpstreamPackageReader::read_model_part(mz_zip_archive &archive, const mz_zip_archive_file_stat &entry)
{
    if (!start_entry_parser(entry))
        return false;
    m_parser->on_start_element([this](const char *name, const char **attributes) {
        if (!start_element(name, attributes))
            stop_parser({});
    });
    m_parser->on_end_element([this](const char *name) {
        if (!end_element(name))
            stop_parser({});
    });
    m_parser->on_characters([this](const char *text, int length) { m_current_text.append(text, std::size_t(length)); });

    ModelPartFeed feed;
    feed.parser = m_parser.get();
    feed.size   = entry.m_uncomp_size;
    const bool extracted = mz_zip_reader_extract_to_callback(&archive, entry.m_file_index, feed_chunk, &feed, 0);
    if (feed.exception) {
        try {
            std::rethrow_exception(feed.exception);
        } catch (const version_error &error) {
            throw FileIOError(error.what());
        } catch (const std::exception &error) {
            record_error(error.what());
            return false;
        }
    }
    if (feed.failed || m_parse_error) {
        record_error(format_printf("Error (%s) while parsing '%s' at line %ld", parse_error_text().c_str(), entry.m_filename,
                                   m_parser->current_line()));
        return false;
    }
    if (!extracted) {
        record_error("Error while extracting model data from zip archive");
        return false;
    }
    return true;
}

void UpstreamPackageReader::stop_parser(const std::string &message)
{
    m_parse_error         = true;
    m_parse_error_message = message;
    if (m_parser)
        m_parser->stop();
}

std::string UpstreamPackageReader::parse_error_text() const
{
    if (!m_parse_error)
        return m_parser ? m_parser->error_text() : std::string();
    return m_parse_error_message.empty() ? std::string("Invalid 3MF format") : m_parse_error_message;
}

bool UpstreamPackageReader::start_element(const char *name, const char **attributes)
{
    if (std::strcmp(name, "model") == 0)
        m_unit_factor = unit_factor_from_text(xml_attribute_string(attributes, "unit"));
    else if (std::strcmp(name, "object") == 0)
        return begin_object(attributes);
    else if (std::strcmp(name, "mesh") == 0)
        m_current.geometry.reset();
    else if (std::strcmp(name, "vertices") == 0)
        m_current.geometry.vertices.clear();
    else if (std::strcmp(name, "vertex") == 0)
        return add_vertex(attributes);
    else if (std::strcmp(name, "triangles") == 0) {
        ObjectGeometry &g = m_current.geometry;
        g.triangles.clear();
        g.support_paint.clear();
        g.seam_paint.clear();
        g.colour_paint.clear();
    } else if (std::strcmp(name, "triangle") == 0) {
        ObjectGeometry &g = m_current.geometry;
        g.triangles.emplace_back(xml_attribute_int(attributes, "v1"), xml_attribute_int(attributes, "v2"),
                                 xml_attribute_int(attributes, "v3"));
        const std::size_t triangle = g.triangles.size() - 1;
        add_paint(g.support_paint, triangle, xml_attribute_value(attributes, upstream_supports_paint_attribute.c_str()));
        add_paint(g.seam_paint, triangle, xml_attribute_value(attributes, upstream_seam_paint_attribute.c_str()));
        add_paint(g.colour_paint, triangle, xml_attribute_value(attributes, upstream_colour_paint_attribute.c_str()));
    } else if (std::strcmp(name, "components") == 0)
        m_current.components.clear();
    else if (std::strcmp(name, "component") == 0)
        return add_component(attributes);
    else if (std::strcmp(name, "item") == 0)
        return add_item(attributes);
    else if (std::strcmp(name, "metadata") == 0) {
        m_current_text.clear();
        const std::string metadata_name = xml_attribute_string(attributes, "name");
        if (!metadata_name.empty())
            m_current_metadata_name = metadata_name;
    }
    return true;
}

bool UpstreamPackageReader::end_element(const char *name)
{
    if (std::strcmp(name, "model") == 0)
        return end_model_part();
    if (std::strcmp(name, "object") == 0)
        return end_object();
    if (std::strcmp(name, "metadata") == 0)
        apply_metadata();
    return true;
}

bool UpstreamPackageReader::begin_object(const char **attributes)
{
    m_current = CurrentObject{};
    const std::string type = xml_attribute_string(attributes, "type");
    if (!type.empty() && type != "model")
        return true;
    m_current.model_object_index = int(m_model->objects.size());
    m_current.object             = m_model->add_object();
    if (m_current.object == nullptr) {
        record_error("Unable to create object");
        return false;
    }
    const std::string name = xml_attribute_string(attributes, "name");
    m_current.object->name = !name.empty() ? name : m_package_stem + "_" + std::to_string(m_model->objects.size());
    m_current.id           = xml_attribute_int(attributes, "id");
    return true;
}

bool UpstreamPackageReader::end_object()
{
    if (m_current.object == nullptr)
        return true;
    const int id = m_current.id;
    if (m_current.geometry.empty()) {
        delete_model_object(m_current.model_object_index);
        if (m_current.components.empty()) {
            m_objects.erase(id);
            m_aliases.erase(id);
        } else
            m_aliases.try_emplace(id, m_current.components);
    } else {
        m_geometries.try_emplace(id, std::move(m_current.geometry));
        if (m_objects.count(id) != 0) {
            record_error("Found object with duplicate id");
            return false;
        }
        m_objects[id] = m_current.model_object_index;
        m_aliases[id] = { ComponentRef{ id, Transform3d::Identity() } };
    }
    m_current.object = nullptr;
    return true;
}

bool UpstreamPackageReader::add_vertex(const char **attributes)
{
    const Vec3f vertex(xml_attribute_float(attributes, "x") * m_unit_factor, xml_attribute_float(attributes, "y") * m_unit_factor,
                       xml_attribute_float(attributes, "z") * m_unit_factor);
    if (!vertex.allFinite()) {
        record_error("Found invalid vertex coordinate");
        return false;
    }
    m_current.geometry.vertices.push_back(vertex);
    return true;
}

bool UpstreamPackageReader::add_component(const char **attributes)
{
    const int id = xml_attribute_int(attributes, "objectid");
    if (m_objects.count(id) == 0 && m_aliases.count(id) == 0) {
        record_error("Found component with invalid object id");
        return false;
    }
    m_current.components.push_back({ id, transform_from_item_text(xml_attribute_string(attributes, "transform")) });
    return true;
}

bool UpstreamPackageReader::add_item(const char **attributes)
{
    const int         id        = xml_attribute_int(attributes, "objectid");
    const char       *printable = xml_attribute_value(attributes, "printable");
    return instantiate(id, transform_from_item_text(xml_attribute_string(attributes, "transform")),
                       printable == nullptr || std::atoi(printable) != 0, 1);
}

bool UpstreamPackageReader::instantiate(int object_id, const Transform3d &transform, bool printable, unsigned depth)
{
    if (depth > 10) {
        record_error("Too many recursions");
        return false;
    }
    const auto alias = m_aliases.find(object_id);
    if (alias == m_aliases.end()) {
        record_error("Found item with invalid object id");
        return false;
    }
    if (alias->second.size() == 1 && alias->second.front().object_id == object_id) {
        const auto found = m_objects.find(object_id);
        if (found == m_objects.end() || found->second < 0 || std::size_t(found->second) >= m_model->objects.size()) {
            record_error("Found invalid object");
            return false;
        }
        // Component fan-out can multiply instances; a package gets a bounded number.
        if (++m_instances_created > max_instances) {
            record_error("The file holds more than " + std::to_string(max_instances) + " object instances");
            return false;
        }
        ModelInstance *instance = m_model->objects[std::size_t(found->second)]->add_instance();
        if (instance == nullptr) {
            record_error("Unable to add object instance");
            return false;
        }
        instance->printable = printable;
        m_pending_instances.push_back({ instance, transform });
        return true;
    }
    for (const ComponentRef &component : alias->second)
        if (!instantiate(component.object_id, transform * component.transform, printable, depth + 1))
            return false;
    return true;
}

void UpstreamPackageReader::delete_model_object(int index)
{
    ModelObject *object = m_model->objects[std::size_t(index)];
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        if (it->second == index)
            it = m_objects.erase(it);
        else {
            if (it->second > index)
                --it->second;
            ++it;
        }
    }
    // Instances of the deleted object no longer wait for their transforms.
    std::erase_if(m_pending_instances, [object](const PendingInstance &p) { return p.instance->get_object() == object; });
    m_model->delete_object(std::size_t(index));
}

bool UpstreamPackageReader::end_model_part()
{
    for (const auto &[id, index] : m_objects)
        if (index < 0 || std::size_t(index) >= m_model->objects.size()) {
            record_error("Unable to find object");
            return false;
        }
    std::vector<int> uninstanced;
    for (const auto &[id, index] : m_objects)
        if (m_model->objects[std::size_t(index)]->instances.empty())
            uninstanced.push_back(index);
    std::sort(uninstanced.rbegin(), uninstanced.rend());
    for (int index : uninstanced)
        delete_model_object(index);
    if (m_version == 0 && m_model->objects.size() == 1)
        m_model->objects.front()->name = m_package_stem;
    for (const PendingInstance &pending : m_pending_instances)
        if (pending.instance->get_object() != nullptr) {
            const Vec3d scaling = Transformation(pending.transform).scaling_factors();
            if (scaling.x() != 0. && scaling.y() != 0. && scaling.z() != 0.)
                pending.instance->set_transformation(Transformation(pending.transform));
        }
    return true;
}

void UpstreamPackageReader::apply_metadata()
{
    const std::string &name = m_current_metadata_name;
    if (name == upstream_format_version_key) {
        m_version = c_atoi_unsigned(m_current_text);
        if (m_check_version && m_version > 2)
            throw version_error(
                (boost::format(translate("The selected 3mf file has been saved with a newer version of %1% and is not compatible.")) %
                 app_name)
                    .str());
    } else if (name == "Application") {
        const std::string prefix = upstream_application_name + "-";
        if (boost::starts_with(m_current_text, prefix))
            m_generator_version = Semver::parse(m_current_text.substr(prefix.size()));
    } else {
        static const std::pair<const std::string *, const char *> painting_checks[] = {
            { &supports_painting_version_key, "The selected 3MF contains FDM supports painted object using a newer version of DravoSlicer and is not compatible." },
            { &seam_painting_version_key, "The selected 3MF contains seam painted object using a newer version of DravoSlicer and is not compatible." },
            { &mm_painting_version_key, "The selected 3MF contains multi-material painted object using a newer version of DravoSlicer and is not compatible." },
        };
        for (const auto &[key, message] : painting_checks)
            if (name == *key && c_atoi_unsigned(m_current_text) > 1)
                throw version_error(translate(message));
    }
}

} // namespace Zintra
