// Writing the 3MF model parts of a project: the main part with the objects'
// components and the build, the meshes either in it or in one part per
// object, and a single object's part for the model backup.
#include "format/project/ProjectExporter.hpp"

#include "format/ZipArchive.hpp"
#include "format/ZipStagedEntry.hpp"
#include "format/XmlAttributes.hpp"
#include "format/project/ProjectNamespaces.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "model/Model.hpp"
#include "platform/AppVersion.hpp"
#include "platform/Time.hpp"
#include "platform/XmlText.hpp"

#include <boost/filesystem.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <tbb/parallel_for.h>

#include <charconv>
#include <cstdio>
#include <mutex>

namespace Zintra {

namespace {

// Mesh text is handed to the archive whenever this much has gathered.
constexpr std::size_t flush_threshold = 1u << 20;

std::string uuid(std::uint32_t value, const std::string &tail)
{
    char head[16];
    std::snprintf(head, sizeof(head), "%08x", value);
    return head + tail;
}

// Appends a number as "%.9g" would print it, whatever the thread's locale.
char *put_coordinate(char *out, char *end, float value)
{
    return std::to_chars(out, end, double(value), std::chars_format::general, 9).ptr;
}

char *put_literal(char *out, const char *text)
{
    while (*text)
        *out++ = *text++;
    return out;
}

void append_vertex_line(std::string &buffer, const Vec3f &vertex)
{
    char  line[160];
    char *end = line + sizeof(line);
    char *p   = put_literal(line, "     <vertex x=\"");
    p = put_coordinate(p, end, vertex.x());
    p = put_literal(p, "\" y=\"");
    p = put_coordinate(p, end, vertex.y());
    p = put_literal(p, "\" z=\"");
    p = put_coordinate(p, end, vertex.z());
    p = put_literal(p, "\"/>\n");
    buffer.append(line, std::size_t(p - line));
}

void append_paint_attribute(std::string &buffer, const char *name, const std::string &value)
{
    if (value.empty())
        return;
    buffer += ' ';
    buffer += name;
    buffer += "=\"";
    buffer += value;
    buffer += '"';
}

void append_triangle_line(std::string &buffer, const ModelVolume &volume, const indexed_triangle_set &its, std::size_t i)
{
    char  line[128];
    char *end = line + sizeof(line);
    char *p   = put_literal(line, "     <triangle v1=\"");
    p = std::to_chars(p, end, its.indices[i][0]).ptr;
    p = put_literal(p, "\" v2=\"");
    p = std::to_chars(p, end, its.indices[i][1]).ptr;
    p = put_literal(p, "\" v3=\"");
    p = std::to_chars(p, end, its.indices[i][2]).ptr;
    *p++ = '"';
    buffer.append(line, std::size_t(p - line));
    // Paint strings have no length limit: they go straight into the buffer.
    append_paint_attribute(buffer, "paint_supports", volume.support_paint.triangle_as_hex_string(int(i)));
    append_paint_attribute(buffer, "paint_seam", volume.seam_paint.triangle_as_hex_string(int(i)));
    append_paint_attribute(buffer, "paint_color", volume.color_paint.triangle_as_hex_string(int(i)));
    if (i < its.properties.size() && its.properties[i].type >= 1 && its.properties[i].type <= 3)
        append_paint_attribute(buffer, "face_property", std::to_string(its.properties[i].type));
    buffer += "/>\n";
}

// The name of an object's own model part. Separators and control characters
// of the object's name are left out: the name also becomes a path on disk.
std::string object_part_name(const std::string &object_name, int backup_id)
{
    std::string safe;
    for (const char c : object_name)
        if (c != '/' && c != '\\' && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            safe += c;
    return (boost::format("3D/Objects/%s_%d.model") % safe % backup_id).str();
}

bool same_painting(const ModelVolume &a, const ModelVolume &b)
{
    return a.support_paint.equals(b.support_paint) && a.seam_paint.equals(b.seam_paint) && a.color_paint.equals(b.color_paint);
}

} // namespace

std::string _UVS_3MF_Exporter::_model_part_header(const Model &model, bool main_part, const ProjectInfoRecord *online_model) const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    text += "<model unit=\"millimeter\" xml:lang=\"en-US\" xmlns=\"" + threemf_core_namespace + "\" xmlns:" + application_key +
            "=\"" + vendor_package_namespace + "\"";
    if (m_production_extension)
        text += " xmlns:p=\"" + threemf_production_namespace + "\" requiredextensions=\"p\"";
    text += ">\n";

    std::map<std::string, std::string> metadata;
    if (main_part) {
        static const ModelInfo        no_model_info;
        static const ModelDesignInfo  no_design_info;
        const ModelInfo       &info   = model.model_info ? *model.model_info : no_model_info;
        const ModelDesignInfo &design = model.design_info ? *model.design_info : no_design_info;
        for (const auto &[key, value] : info.metadata_items)
            metadata[key] = value;
        metadata[metadata_title]             = xml_escape(info.model_name);
        metadata[metadata_origin]            = xml_escape(info.origin);
        metadata[metadata_designer]          = xml_escape(design.Designer);
        metadata[metadata_designer_user_id]  = design.DesignerUserId;
        metadata[metadata_designer_cover]    = xml_escape(info.cover_file);
        metadata[metadata_description]       = xml_escape(info.description);
        metadata[metadata_copyright]         = xml_escape(info.copyright);
        metadata[metadata_license]           = xml_escape(info.license);
        if (online_model && !online_model->model_id.empty()) {
            metadata[metadata_model_id] = online_model->model_id;
            metadata[metadata_region]   = online_model->region;
        }
        const std::string date = time_to_string(seconds_since_epoch(), TimeZone::utc, TimeFormat::readable).substr(0, 10);
        metadata[metadata_creation_date]     = date;
        metadata[metadata_modification_date] = date;
        metadata[metadata_application]       = application_prefix + app_version;
    }
    metadata[metadata_format_version] = "1";
    if (!model.tool_name.empty())
        metadata[metadata_producer] = xml_escape(model.tool_name);
    if (!model.tool_version.empty())
        metadata[metadata_producer_version] = xml_escape(model.tool_version);
    for (std::size_t i = 0; i < model.metadata_names.size() && i < model.metadata_values.size(); ++i)
        metadata[model.metadata_names[i]] = xml_escape(model.metadata_values[i]);

    for (const auto &[key, value] : metadata)
        text += " <metadata name=\"" + key + "\">" + xml_escape(value) + "</metadata>\n";
    text += " <resources>\n";
    return text;
}

void _UVS_3MF_Exporter::_assign_identifiers(ObjectExportData &record, int &counter)
{
    const ModelObject &object = *record.object;
    int k = 0;
    for (const ModelVolume *volume : object.volumes) {
        if (!volume)
            continue;
        ++k;
        if (m_dedup_meshes) {
            const TriangleMesh *mesh = volume->mesh_ptr().get();
            const auto owner = shared_mesh_owners.find(mesh);
            if (owner != shared_mesh_owners.end() && same_painting(*owner->second.volume, *volume)) {
                shared_volume_refs[volume] = {owner->second.record->sub_path, owner->second.record->volume_ids.at(owner->second.volume)};
                record.volume_ids[volume] = 0;
                record.share_mesh         = true;
                continue;
            }
            if (owner == shared_mesh_owners.end())
                shared_mesh_owners[mesh] = MeshOwner{&record, volume};
        }
        record.volume_ids[volume] = m_backup_save ? int((std::uint32_t(k) << 16) | std::uint32_t(record.backup_id)) : counter++;
    }
    record.object_id = m_backup_save ? record.backup_id : counter;
}

bool _UVS_3MF_Exporter::_add_model_file_to_archive(const std::string &entry_name, mz_zip_archive &archive, Model &model,
                                                   ObjectExportDataMap &objects, const SaveProgressFn &progress,
                                                   const ProjectInfoRecord *online_model, std::mutex *archive_lock)
{
    const char *function      = "Zintra::_UVS_3MF_Exporter::_add_model_file_to_archive";
    const bool  sub_model     = !objects.empty();
    const bool  write_objects = sub_model || !m_split_model;
    BOOST_LOG_TRIVIAL(info) << function << ", entry " << entry_name << ", split model " << m_split_model << ", sub model " << sub_model;
    const auto refuse = [&] {
        add_error("Unable to add model file to archive");
        BOOST_LOG_TRIVIAL(error) << function << ", Unable to add model file to archive";
        return false;
    };

    ZipStagedEntry entry;
    if (!entry.open(&archive, sub_model ? entry_name : model_part_path, streamed_entry_max_size(), MZ_DEFAULT_LEVEL))
        return refuse();
    const std::string header = _model_part_header(model, !sub_model, online_model);
    if (!entry.write(header.data(), header.size()))
        return refuse();

    std::vector<BuildItem>   build_items;
    std::vector<std::string> part_names;
    int counter = 1;
    for (std::size_t i = 0; i < model.objects.size(); ++i) {
        ModelObject *object = model.objects[i];
        if (sub_model && objects.begin()->first != object)
            continue;
        if (progress) {
            bool cancel = false;
            progress(4, int(i), int(model.objects.size()), cancel);
            if (cancel)
                return false;
        }
        ObjectExportData *record = nullptr;
        if (sub_model)
            record = &objects.begin()->second;
        else {
            const int backup_id = model.get_object_backup_id(*object);
            record = &objects.emplace(object, ObjectExportData{object, backup_id, 0, {}, false, {}}).first->second;
            if (m_split_model) {
                const std::string name = object_part_name(object->name, backup_id);
                record->sub_path = "/" + name;
                part_names.push_back(name);
            }
            _assign_identifiers(*record, counter);
        }
        if (m_no_model_data)
            continue;
        if (write_objects && !_add_object_to_model_stream(entry, *record)) {
            add_error("Unable to add object to archive");
            BOOST_LOG_TRIVIAL(error) << function << ", Unable to add object to archive";
            return false;
        }
        if (sub_model)
            break;
        for (const ModelInstance *instance : object->instances)
            build_items.push_back({std::string(), std::uint32_t(record->object_id), instance->get_matrix(), instance->printable});
        if (!m_backup_save)
            ++counter;
    }

    std::string tail;
    if (!m_no_model_data && !sub_model)
        for (const ModelObject *object : model.objects)
            _add_components_to_model_stream(tail, objects.at(object));
    tail += " </resources>\n";
    _add_build_to_model_stream(tail, build_items);
    tail += "</model>\n";
    if (!entry.write(tail.data(), tail.size()) || !entry.finish(archive_lock))
        return refuse();

    if (!m_no_model_data && !write_objects) {
        _add_relationships_file_to_archive(archive, model_rels_path, part_names, {threemf_model_relation_type}, {}, -1);
        if (!m_backup_save)
            _add_object_parts_in_parallel(archive, model, objects, part_names, online_model);
    }
    return true;
}

bool _UVS_3MF_Exporter::_add_object_parts_in_parallel(mz_zip_archive &archive, Model &model, const ObjectExportDataMap &objects,
                                                      const std::vector<std::string> &part_names,
                                                      const ProjectInfoRecord *online_model)
{
    // Each task compresses its object's part on its own; only the handover of
    // the finished entry to the package is locked. Failures land in m_errors.
    std::mutex archive_lock;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, std::min(objects.size(), part_names.size()), 1),
                      [&](const tbb::blocked_range<std::size_t> &range) {
                          for (std::size_t i = range.begin(); i != range.end(); ++i) {
                              const ModelObject  *object = model.objects[i];
                              ObjectExportDataMap one{{object, objects.at(object)}};
                              _add_model_file_to_archive(part_names[i], archive, model, one, {}, online_model, &archive_lock);
                          }
                      });
    return true;
}

bool _UVS_3MF_Exporter::_add_object_to_model_stream(ZipStagedEntry &entry, const ObjectExportData &record)
{
    const auto flush = [this, &entry](std::string &buffer, bool force) {
        if (force ? buffer.empty() : buffer.size() < flush_threshold)
            return true;
        if (!entry.write(buffer.data(), buffer.size())) {
            add_error("Error during writing or compression");
            BOOST_LOG_TRIVIAL(error) << "Zintra::_UVS_3MF_Exporter::_add_object_to_model_stream" << ", Error during writing or compression";
            return false;
        }
        buffer.clear();
        return true;
    };
    if (_add_mesh_to_object_stream(flush, record))
        return true;
    add_error("Unable to add mesh to archive");
    BOOST_LOG_TRIVIAL(error) << "Zintra::_UVS_3MF_Exporter::_add_object_to_model_stream" << ", Unable to add mesh to archive";
    return false;
}

bool _UVS_3MF_Exporter::_add_mesh_to_object_stream(const std::function<bool(std::string &, bool)> &flush,
                                                   const ObjectExportData &record)
{
    std::string buffer;
    buffer.reserve(flush_threshold + 4096);
    const ModelObject &object = *record.object;
    for (std::size_t j = 0; j < object.volumes.size(); ++j) {
        const ModelVolume *volume = object.volumes[j];
        if (!volume)
            continue;
        const auto id = record.volume_ids.find(volume);
        if (id == record.volume_ids.end() || (m_dedup_meshes && id->second == 0))
            continue;
        const indexed_triangle_set &its = volume->mesh().its;
        if (its.vertices.empty()) {
            add_error("Found invalid mesh");
            BOOST_LOG_TRIVIAL(error) << "Zintra::_UVS_3MF_Exporter::_add_mesh_to_object_stream" << ", Found invalid mesh";
            return false;
        }
        buffer += "  <object id=\"" + std::to_string(id->second) + "\"";
        if (m_production_extension)
            buffer += " p:UUID=\"" + uuid(std::uint32_t(record.backup_id) * 65536u + std::uint32_t(j), uuid_tail_mesh_object) + "\"";
        buffer += volume->is_model_part() ? " type=\"model\">\n" : " type=\"other\">\n";
        buffer += "   <mesh>\n    <vertices>\n";
        for (const Vec3f &vertex : its.vertices) {
            append_vertex_line(buffer, vertex);
            if (!flush(buffer, false))
                return false;
        }
        buffer += "    </vertices>\n    <triangles>\n";
        for (std::size_t i = 0; i < its.indices.size(); ++i) {
            append_triangle_line(buffer, *volume, its, i);
            if (!flush(buffer, false))
                return false;
        }
        buffer += "    </triangles>\n   </mesh>\n  </object>\n";
    }
    return flush(buffer, true);
}

void _UVS_3MF_Exporter::_add_components_to_model_stream(std::string &out, const ObjectExportData &record)
{
    out += "  <object id=\"" + std::to_string(record.object_id) + "\"";
    if (m_production_extension)
        out += " p:UUID=\"" + uuid(std::uint32_t(record.backup_id), record.share_mesh ? uuid_tail_components_shared : uuid_tail_components) + "\"";
    out += " type=\"model\">\n   <components>\n";
    const ModelObject &object = *record.object;
    for (std::size_t i = 0; i < object.volumes.size(); ++i) {
        const ModelVolume *volume = object.volumes[i];
        if (!volume)
            continue;
        std::string path = record.sub_path;
        int         id   = 0;
        if (const auto shared = shared_volume_refs.find(volume); shared != shared_volume_refs.end()) {
            path = shared->second.first;
            id   = shared->second.second;
        } else if (const auto own = record.volume_ids.find(volume); own != record.volume_ids.end())
            id = own->second;
        out += "    <component";
        if (!path.empty())
            out += " p:path=\"" + xml_escape(path) + "\"";
        out += " objectid=\"" + std::to_string(id) + "\"";
        if (m_production_extension)
            out += " p:UUID=\"" + uuid(std::uint32_t(record.backup_id) * 65536u + std::uint32_t(i), uuid_tail_component) + "\"";
        out += " transform=\"" + transform_to_3mf_text(volume->get_matrix()) + "\"/>\n";
    }
    out += "   </components>\n  </object>\n";
}

bool _UVS_3MF_Exporter::_add_build_to_model_stream(std::string &out, const std::vector<BuildItem> &build_items)
{
    if (build_items.empty()) {
        out += " <build/>\n";
        return true;
    }
    out += m_production_extension ? " <build p:UUID=\"" + uuid_build + "\">\n" : std::string(" <build>\n");
    for (const BuildItem &item : build_items) {
        out += "  <item objectid=\"" + std::to_string(item.id) + "\"";
        if (m_production_extension)
            out += " p:UUID=\"" + uuid(item.id, uuid_tail_build_item) + "\"";
        if (!item.path.empty())
            out += " p:path=\"" + xml_escape(item.path) + "\"";
        out += " transform=\"" + transform_to_3mf_text(item.transform) + "\" printable=\"" + (item.printable ? "1" : "0") + "\"/>\n";
    }
    out += " </build>\n";
    return true;
}

bool _UVS_3MF_Exporter::save_object_mesh(const std::string &folder, ModelObject &object, int backup_id)
{
    m_production_extension = true;
    m_backup_save          = true;
    const std::string part_name = object_part_name(object.name, backup_id);
    const std::string target    = folder + "/" + part_name;
    const std::string temporary = target + ".tmp";

    ZipArchive archive;
    if (!open_zip_writer(&archive.arch, temporary)) {
        add_error("Unable to open the file" + temporary);
        BOOST_LOG_TRIVIAL(error) << "Zintra::_UVS_3MF_Exporter::save_object_mesh" << ", Unable to open the file";
        return false;
    }
    ObjectExportData record{&object, backup_id, backup_id, {}, false, {}};
    int k = 0;
    for (const ModelVolume *volume : object.volumes)
        if (volume)
            record.volume_ids[volume] = int((std::uint32_t(++k) << 16) | std::uint32_t(backup_id));
    ObjectExportDataMap one{{&object, record}};
    try {
        Model &model = *object.get_model();
        _add_model_file_to_archive(part_name, archive.arch, model, one, {}, nullptr);
        mz_zip_writer_finalize_archive(&archive.arch);
        close_zip_writer(&archive.arch);
        boost::system::error_code ec;
        boost::filesystem::rename(temporary, target, ec);
    } catch (...) {
        close_zip_writer(&archive.arch);
        boost::system::error_code ec;
        boost::filesystem::remove(temporary, ec);
        throw;
    }
    return true;
}

} // namespace Zintra
