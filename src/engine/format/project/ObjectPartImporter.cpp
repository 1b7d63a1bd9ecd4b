#include "format/project/ObjectPartImporter.hpp"

#include "platform/Exception.hpp"
#include "format/XmlAttributes.hpp"
#include "format/XmlStreamParser.hpp"
#include "format/ZipArchive.hpp"
#include "format/project/ModelPartElements.hpp"
#include "format/project/ProjectNamespaces.hpp"

#include <cstdio>

namespace Zintra {

_UVS_3MF_Importer::ObjectImporter::ObjectImporter(_UVS_3MF_Importer &importer, std::string package_path, std::string part_path)
    : m_importer(importer), m_part_path(std::move(part_path)), m_package_path(std::move(package_path))
{}

_UVS_3MF_Importer::ObjectImporter::~ObjectImporter() = default;

bool _UVS_3MF_Importer::ObjectImporter::extract_object_model()
{
    ZipArchive archive;
    if (!open_zip_reader(&archive.arch, m_package_path)) {
        m_importer.add_error("Unable to open the zipfile " + m_package_path);
        return false;
    }
    const bool extracted = m_importer._extract_entry_from_archive(
        archive.arch, m_part_path,
        [this](mz_zip_archive &zip, const mz_zip_archive_file_stat &stat) { return _extract_object_from_archive(zip, stat); },
        m_importer.load_restore());
    if (!extracted)
        m_importer.add_error("Archive does not contain a valid model for " + m_part_path);
    close_zip_reader(&archive.arch);
    return extracted;
}

void _UVS_3MF_Importer::ObjectImporter::fail(const std::string &error)
{
    if (!error.empty())
        m_importer.add_error(error);
    m_failed = true;
    m_failure_text.clear();
    m_parser->stop();
}

namespace {

struct ObjectPartParse
{
    XmlStreamParser   *parser;
    std::uint64_t      size;
    const std::string &entry_name;
    const bool        &failed;
    const std::string &failure_text;
};

std::size_t feed_object_parser(void *opaque, std::uint64_t offset, const void *buf, std::size_t n)
{
    auto &parse = *static_cast<ObjectPartParse *>(opaque);
    const bool accepted = parse.parser->feed(static_cast<const char *>(buf), n, offset + n == parse.size);
    if (!accepted || parse.failed) {
        const std::string reason = !parse.failed ? parse.parser->error_text()
                                 : parse.failure_text.empty() ? std::string("Invalid 3MF format") : parse.failure_text;
        char message[1024];
        std::snprintf(message, sizeof(message), "Error (%s) while parsing '%s' at line %d", reason.c_str(),
                      parse.entry_name.c_str(), int(parse.parser->current_line()));
        throw FileIOError(message);
    }
    return n;
}

} // namespace

bool _UVS_3MF_Importer::ObjectImporter::_extract_object_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat)
{
    if (stat.m_uncomp_size == 0) {
        m_importer.add_error("Found invalid size for " + m_part_path);
        return false;
    }
    m_parser = std::make_unique<XmlStreamParser>();
    if (!m_parser->is_valid()) {
        m_importer.add_error("Unable to create parser for " + m_part_path);
        return false;
    }
    m_parser->on_start_element([this](const char *name, const char **attributes) { _handle_start_element(name, attributes); });
    m_parser->on_end_element([this](const char *name) { _handle_end_element(name); });
    m_parser->on_characters([this](const char *text, int length) { m_characters.append(text, std::size_t(length)); });
    const std::string entry_name = stat.m_filename;
    ObjectPartParse parse{m_parser.get(), stat.m_uncomp_size, entry_name, m_failed, m_failure_text};
    try {
        if (!mz_zip_reader_extract_to_callback(&archive, stat.m_file_index, feed_object_parser, &parse, 0)) {
            m_importer.add_error("Error while extracting model data from zip archive for " + m_part_path);
            return false;
        }
    } catch (const std::exception &e) {
        m_importer.add_error(std::string(e.what()) + " for " + m_part_path);
        return false;
    }
    return true;
}

void _UVS_3MF_Importer::ObjectImporter::_handle_start_element(const char *name, const char **attributes)
{
    const std::string element = name;
    std::string error;
    if (element == "model")
        m_unit_factor = unit_factor_from_text(xml_attribute_string(attributes, "unit"));
    else if (element == "object")
        m_current = start_model_part_object(attributes);
    else if (element == "m:colorgroup")
        m_color_group = xml_attribute_int(attributes, "id");
    else if (element == "m:color")
        colors[m_color_group] = xml_attribute_string(attributes, "color");
    else if (element == "metadata") {
        m_metadata_name.clear();
        if (const std::string metadata_name = xml_attribute_string(attributes, "name"); !metadata_name.empty())
            m_metadata_name = metadata_name;
    } else if (!m_current)
        return;
    else if (element == "mesh")
        clear_object_geometry(*m_current);
    else if (element == "vertices")
        m_current->vertices.clear();
    else if (element == "vertex")
        error = read_model_part_vertex(*m_current, attributes, m_unit_factor, m_vertex_count);
    else if (element == "triangles")
        m_current->triangles.clear();
    else if (element == "triangle")
        error = read_model_part_triangle(*m_current, attributes, m_triangle_count);
    else if (element == "components")
        m_current->components.clear();
    else if (element == "component")
        m_current->components.push_back(read_model_part_component(attributes, m_part_path));
    if (!error.empty())
        fail(error);
}

void _UVS_3MF_Importer::ObjectImporter::_handle_end_element(const char *name)
{
    const std::string element = name;
    if (element == "object") {
        if (!_finish_object())
            fail({});
    } else if (element == "metadata" && (m_metadata_name == metadata_format_version || m_metadata_name == metadata_format_version_legacy))
        m_version_seen = true;
}

bool _UVS_3MF_Importer::ObjectImporter::_finish_object()
{
    if (!m_current || m_current->id == -1) {
        m_importer.add_error("Found invalid object for " + m_part_path);
        return false;
    }
    std::unique_ptr<CurrentObject> object = std::move(m_current);
    if (m_version_seen && ends_with(object->uuid, uuid_tail_components.substr(1)) && m_importer.load_restore()) {
        if (const std::optional<int> backup_id = uuid_leading_number(object->uuid))
            object->id = *backup_id;
        for (std::size_t w = 0; w < object->components.size(); ++w) {
            Component &component = object->components[w];
            const auto found = objects.find(component.object);
            if (found == objects.end()) {
                m_importer.add_error("can not find object for component, id=" + std::to_string(component.object.second));
                return false;
            }
            const int new_id = int(((std::uint32_t(w) + 1) << 16) | std::uint32_t(object->id));
            CurrentObject moved = std::move(found->second);
            objects.erase(found);
            moved.id = new_id;
            objects.insert_or_assign(ObjectKey(component.object.first, new_id), std::move(moved));
            component.object.second = new_id;
        }
    }
    const ObjectKey key(m_part_path, object->id);
    if (objects.count(key)) {
        m_importer.add_error("Found object with duplicate id for " + m_part_path);
        return false;
    }
    objects.emplace(key, std::move(*object));
    return true;
}

} // namespace Zintra
