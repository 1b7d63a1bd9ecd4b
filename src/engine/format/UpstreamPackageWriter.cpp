// The package driver, the fixed entries and the streamed model part of the
// upstream 3MF writer; the side entries are in UpstreamSideEntries.cpp.
#include "format/UpstreamPackageWriter.hpp"

#include "config/NumericLocaleGuard.hpp"
#include "format/PNG.hpp"
#include "format/SecondDialect3mfNames.hpp"
#include "format/UpstreamPackageTexts.hpp"
#include "format/ZipArchive.hpp"
#include "format/XmlAttributes.hpp"
#include "format/ZipStagedEntry.hpp"
#include "format/project/ProjectNamespaces.hpp"
#include "mesh/ThumbnailData.hpp"
#include "model/Model.hpp"
#include "platform/FileRename.hpp"
#include "platform/Time.hpp"
#include "platform/XmlText.hpp"

#include <boost/filesystem.hpp>
#include <boost/log/trivial.hpp>

#include <charconv>
#include <cstdio>

namespace Zintra {

namespace {

constexpr std::size_t mesh_flush_size = 1024 * 1024;

// "%.9g" of the value, appended without a stream or a locale.
void append_general_9(std::string &out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 9);
    out.append(buffer, result.ptr);
}

void append_int(std::string &out, int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    out.append(buffer, result.ptr);
}

std::string metadata_line(const std::string &name, const std::string &value)
{
    return " <metadata name=\"" + name + "\">" + value + "</metadata>\n";
}

// Ends the archive and removes the half-written package on every way out
// that is not a success, exceptions included.
class PackageGuard
{
public:
    PackageGuard(mz_zip_archive &archive, std::string path) : m_archive(archive), m_path(std::move(path)) {}
    ~PackageGuard()
    {
        if (m_closed)
            return;
        close_zip_writer(&m_archive);
        boost::system::error_code ec;
        boost::filesystem::remove(m_path, ec);
    }
    void keep()
    {
        close_zip_writer(&m_archive);
        m_closed = true;
    }

private:
    mz_zip_archive &m_archive;
    std::string     m_path;
    bool            m_closed = false;
};

} // namespace

std::string upstream_writer_application() { return std::string("TOLVAR-Slicer-") + upstream_writer_version; }

bool UpstreamPackageWriter::save(const std::string &path, const Model &model, const DynamicPrintConfig *config,
                                 bool full_path_sources, const ThumbnailData *thumbnail, bool zip64)
{
    m_errors.clear();
    m_objects.clear();
    m_build_items.clear();
    m_full_path_sources = full_path_sources;
    m_zip64             = zip64;
    m_model             = &model;
    const std::string package_path = path + ".tmp";
    if (!write_package(path, package_path, model, config, thumbnail))
        return false;
    if (const std::error_code ec = rename_file(package_path, path)) {
        boost::system::error_code ignored;
        boost::filesystem::remove(package_path, ignored);
        record_error("Unable to finalize the archive");
        return false;
    }
    return true;
}

bool UpstreamPackageWriter::write_package(const std::string &path, const std::string &package_path, const Model &model,
                                          const DynamicPrintConfig *config, const ThumbnailData *thumbnail)
{
    ZipArchive zip;
    if (!open_zip_writer(&zip.arch, package_path)) {
        record_error("Unable to open the file");
        return false;
    }
    PackageGuard guard(zip.arch, package_path);
    mz_zip_archive &archive = zip.arch;
    if (!write_content_types(archive))
        return false;
    if (thumbnail != nullptr && thumbnail->is_valid() && !write_thumbnail(archive, *thumbnail))
        return false;
    if (!write_relationships(archive) || !write_model_part(archive, path, model) || !write_layer_heights(archive, model) ||
        !write_layer_ranges(archive, model) || !write_support_points(archive, model) || !write_drain_holes(archive, model))
        return false;
    if (config != nullptr && !write_print_config(archive, *config))
        return false;
    if (!write_model_config(archive))
        return false;
    if (!mz_zip_writer_finalize_archive(&archive)) {
        record_error("Unable to finalize the archive");
        return false;
    }
    guard.keep();
    return true;
}

bool UpstreamPackageWriter::add_text_entry(mz_zip_archive &archive, const std::string &name, const std::string &text,
                                           const char *error)
{
    if (text.empty())
        return true;
    if (mz_zip_writer_add_mem(&archive, name.c_str(), text.data(), text.size(), MZ_DEFAULT_LEVEL))
        return true;
    record_error(error);
    return false;
}

bool UpstreamPackageWriter::write_content_types(mz_zip_archive &archive)
{
    return add_text_entry(archive, second_dialect_content_types_path, upstream_content_types_text(),
                          "Unable to add content types file to archive");
}

bool UpstreamPackageWriter::write_thumbnail(mz_zip_archive &archive, const ThumbnailData &thumbnail)
{
    std::vector<std::uint8_t> png;
    if (!png::encode_png(thumbnail.pixels.data(), thumbnail.width, thumbnail.height, 4, MZ_DEFAULT_LEVEL, true, png) ||
        !mz_zip_writer_add_mem(&archive, second_dialect_thumbnail_path.c_str(), png.data(), png.size(), MZ_DEFAULT_LEVEL)) {
        record_error("Unable to add thumbnail file to archive");
        return false;
    }
    return true;
}

bool UpstreamPackageWriter::write_relationships(mz_zip_archive &archive)
{
    return add_text_entry(archive, second_dialect_package_rels_path, upstream_relationships_text(),
                          "Unable to add relationships file to archive");
}

bool UpstreamPackageWriter::write_model_part(mz_zip_archive &archive, const std::string &package_path, const Model &model)
{
    ZipStagedEntry entry;
    if (!entry.open(&archive, second_dialect_model_path, m_zip64 ? ZipStagedEntry::max_size_zip64 : ZipStagedEntry::max_size_zip32,
                    MZ_DEFAULT_LEVEL)) {
        record_error("Unable to add model file to archive");
        return false;
    }
    std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    header += "<model unit=\"millimeter\" xml:lang=\"en-US\" xmlns=\"" + threemf_core_namespace + "\" xmlns:" +
              upstream_prefix + "=\"" + upstream_vendor_namespace + "\">\n";
    header += metadata_line(upstream_format_version_key, "1");
    if (model.is_support_painted())
        header += metadata_line(supports_painting_version_key, "1");
    if (model.is_seam_painted())
        header += metadata_line(seam_painting_version_key, "1");
    if (model.is_mm_painted())
        header += metadata_line(mm_painting_version_key, "1");
    const std::string title = xml_escape(boost::filesystem::path(package_path).stem().string());
    const std::string date  = time_to_string(seconds_since_epoch(), TimeZone::utc, TimeFormat::readable).substr(0, 10);
    for (const auto &[name, value] : std::initializer_list<std::pair<const char *, std::string>>{
             { "Title", title }, { "Designer", "" }, { "Description", title }, { "Copyright", "" }, { "LicenseTerms", "" },
             { "Rating", "" }, { "CreationDate", date }, { "ModificationDate", date }, { "Application", upstream_writer_application() } })
        header += metadata_line(name, value);
    header += " <resources>\n";
    if (!entry.write(header.data(), header.size())) {
        record_error("Unable to add model file to archive");
        entry.finish();
        return false;
    }

    int id_counter = 1;
    for (const ModelObject *object : model.objects) {
        if (object == nullptr)
            continue;
        ObjectData &data = m_objects.try_emplace(id_counter, ObjectData{ object, {} }).first->second;
        if (!write_object(entry, data, id_counter)) {
            record_error("Unable to add object to archive");
            entry.finish();
            return false;
        }
    }
    const std::string tail = " </resources>\n" + build_text() + "</model>\n";
    if (!entry.write(tail.data(), tail.size()) || !entry.finish()) {
        record_error("Unable to add model file to archive");
        return false;
    }
    return true;
}

bool UpstreamPackageWriter::write_object(ZipStagedEntry &entry, ObjectData &data, int &id_counter)
{
    const ModelObject &object = *data.object;
    std::vector<const ModelInstance *> instances;
    for (const ModelInstance *instance : object.instances)
        if (instance != nullptr)
            instances.push_back(instance);
    // An object without instances still takes an id of its own, so that the
    // next object's ids stay unique; it gets no build item.
    const std::size_t count = std::max<std::size_t>(instances.size(), 1);
    std::string       text;
    for (std::size_t k = 0; k < count; ++k) {
        const int id = id_counter + int(k);
        text += "  <object id=\"" + std::to_string(id) + "\" type=\"model\">\n";
        if (k == 0) {
            if (!entry.write(text.data(), text.size()) || !write_mesh(entry, data)) {
                record_error("Unable to add mesh to archive");
                return false;
            }
            text.clear();
        } else {
            text += "   <components>\n    <component objectid=\"" + std::to_string(id_counter) + "\"/>\n   </components>\n";
        }
        if (k < instances.size())
            m_build_items.push_back({ id, instances[k]->get_matrix(), instances[k]->printable });
        text += "  </object>\n";
    }
    id_counter += int(count);
    return entry.write(text.data(), text.size());
}

bool UpstreamPackageWriter::write_mesh(ZipStagedEntry &entry, ObjectData &data)
{
    std::string out = "   <mesh>\n    <vertices>\n";
    out.reserve(mesh_flush_size + 4096);
    auto flush = [&entry, &out, this](bool always) {
        if (!always && out.size() < mesh_flush_size)
            return true;
        const bool written = entry.write(out.data(), out.size());
        out.clear();
        if (!written)
            record_error("Error during writing or compression");
        return written;
    };

    int vertices_written = 0;
    for (const ModelVolume *volume : data.object->volumes) {
        if (volume == nullptr)
            continue;
        const std::vector<Vec3f> &vertices = volume->mesh().its.vertices;
        if (vertices.empty()) {
            record_error("Found invalid mesh");
            return false;
        }
        data.volume_offsets[volume].first_vertex = vertices_written;
        const Transform3d &matrix = volume->get_matrix();
        for (const Vec3f &vertex : vertices) {
            const Vec3f placed = (matrix * vertex.cast<double>()).cast<float>();
            out += "     <vertex x=\"";
            append_general_9(out, placed.x());
            out += "\" y=\"";
            append_general_9(out, placed.y());
            out += "\" z=\"";
            append_general_9(out, placed.z());
            out += "\"/>\n";
            if (!flush(false))
                return false;
        }
        vertices_written += int(vertices.size());
    }
    out += "    </vertices>\n    <triangles>\n";

    int triangles_written = 0;
    for (const ModelVolume *volume : data.object->volumes) {
        if (volume == nullptr)
            continue;
        VolumeOffsets &offsets = data.volume_offsets[volume];
        const std::vector<Vec3i> &triangles = volume->mesh().its.indices;
        offsets.first_triangle = triangles_written;
        offsets.last_triangle  = triangles_written + int(triangles.size()) - 1;
        const bool mirrored    = volume->get_matrix().linear().determinant() < 0.;
        const FacetsAnnotation *paints[3]    = { &volume->support_paint, &volume->seam_paint, &volume->color_paint };
        const std::string      *attributes[3] = { &upstream_supports_paint_attribute, &upstream_seam_paint_attribute,
                                                  &upstream_colour_paint_attribute };
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            const Vec3i &triangle = triangles[t];
            out += "     <triangle v1=\"";
            append_int(out, triangle[mirrored ? 2 : 0] + offsets.first_vertex);
            out += "\" v2=\"";
            append_int(out, triangle[1] + offsets.first_vertex);
            out += "\" v3=\"";
            append_int(out, triangle[mirrored ? 0 : 2] + offsets.first_vertex);
            out += "\"";
            for (int p = 0; p < 3; ++p) {
                if (paints[p]->empty())
                    continue;
                const std::string bits = paints[p]->triangle_as_hex_string(int(t));
                if (!bits.empty())
                    out += " " + *attributes[p] + "=\"" + bits + "\"";
            }
            out += "/>\n";
            if (!flush(false))
                return false;
        }
        triangles_written += int(triangles.size());
    }
    out += "    </triangles>\n   </mesh>\n";
    return flush(true);
}

std::string UpstreamPackageWriter::build_text() const
{
    if (m_build_items.empty())
        return {};
    std::string text = " <build>\n";
    for (const BuildItem &item : m_build_items)
        text += "  <item objectid=\"" + std::to_string(item.id) + "\" transform=\"" + transform_to_3mf_text(item.matrix) +
                "\" printable=\"" + (item.printable ? "1" : "0") + "\"/>\n";
    return text + " </build>\n";
}

bool store_upstream_3mf(const char *path, const Model *model, const DynamicPrintConfig *config, bool full_path_sources,
                        const ThumbnailData *thumbnail, bool zip64)
{
    if (path == nullptr || model == nullptr)
        return false;
    NumericLocaleGuard    locale_guard;
    UpstreamPackageWriter writer;
    if (writer.save(path, *model, config, full_path_sources, thumbnail, zip64))
        return true;
    for (const std::string &error : writer.errors())
        BOOST_LOG_TRIVIAL(error) << error;
    return false;
}

} // namespace Zintra
