// The package-level entries of a project save: content types, relationships,
// plate pictures, files copied from disk, the auxiliary folder and the plate
// G-code with its checksums.
#include "format/project/ProjectExporter.hpp"

#include "format/PNG.hpp"
#include "format/ZipStagedEntry.hpp"
#include "format/project/ProjectNamespaces.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "format/project/SmallThumbnail.hpp"
#include "platform/FileContents.hpp"
#include "platform/TextEncoding.hpp"
#include "platform/XmlText.hpp"

#include <boost/algorithm/string/replace.hpp>
#include <boost/filesystem.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <tbb/parallel_for.h>

#include <atomic>
#include <deque>
#include <fstream>

namespace Zintra {

namespace fs = boost::filesystem;

namespace {

const char *const xml_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

bool add_text_entry(mz_zip_archive &archive, const std::string &name, const std::string &text)
{
    return mz_zip_writer_add_mem(&archive, name.c_str(), text.data(), text.size(), MZ_DEFAULT_LEVEL);
}

std::string relationship_line(const std::string &target, const std::string &id, const std::string &type)
{
    return " <Relationship Target=\"" + xml_escape(target) + "\" Id=\"" + id + "\" Type=\"" + type + "\"/>\n";
}

bool is_stored_extension(const std::string &name)
{
    for (const char *extension : {".png", ".jpg", ".mp4", ".jpeg", ".zip", ".3mf"})
        if (name.ends_with(extension))
            return true;
    return false;
}

bool file_exists(const std::string &path)
{
    boost::system::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

} // namespace

bool _UVS_3MF_Exporter::_add_content_types_file_to_archive(mz_zip_archive &archive)
{
    std::string text = xml_declaration;
    text += "<Types xmlns=\"" + opc_content_types_namespace + "\">\n";
    text += " <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n";
    text += " <Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>\n";
    text += " <Default Extension=\"png\" ContentType=\"image/png\"/>\n";
    text += " <Default Extension=\"gcode\" ContentType=\"text/x.gcode\"/>\n";
    text += "</Types>";
    if (add_text_entry(archive, content_types_path, text))
        return true;
    add_error("Unable to add content types file to archive");
    BOOST_LOG_TRIVIAL(error) << "Zintra::_UVS_3MF_Exporter::_add_content_types_file_to_archive" << ", Unable to add content types file to archive\n";
    return false;
}

bool _UVS_3MF_Exporter::_add_relationships_file_to_archive(mz_zip_archive &archive, const std::string &from,
                                                           const std::vector<std::string> &targets,
                                                           const std::vector<std::string> &types,
                                                           AuxiliaryThumbnailPaths auxiliary_paths, int export_plate_idx)
{
    std::string text = xml_declaration;
    text += "<Relationships xmlns=\"" + opc_relationships_namespace + "\">\n";
    if (from.empty()) {
        text += relationship_line("/" + model_part_path, "rel-1", threemf_model_relation_type);
        std::string thumbnail, middle, small;
        if (export_plate_idx < 0) {
            const std::string plate_1 = "/Metadata/plate_1.png";
            thumbnail = auxiliary_paths.project_thumbnail.empty() ? plate_1 : auxiliary_paths.project_thumbnail;
            middle    = auxiliary_paths.cover_middle.empty() ? plate_1 : auxiliary_paths.cover_middle;
            small     = auxiliary_paths.cover_small.empty() ? "/Metadata/plate_1_small.png" : auxiliary_paths.cover_small;
        } else {
            const std::string number = std::to_string(export_plate_idx + 1);
            thumbnail = middle = "/Metadata/plate_" + number + ".png";
            small     = "/Metadata/plate_" + number + "_small.png";
        }
        text += relationship_line(thumbnail, "rel-2", opc_thumbnail_relation_type);
        text += relationship_line(middle, "rel-4", vendor_cover_middle_type);
        text += relationship_line(small, "rel-5", vendor_cover_small_type);
    } else {
        if (targets.empty())
            return false;
        int count = 0;
        for (const std::string &target : targets)
            for (const std::string &type : types)
                text += relationship_line("/" + target, "rel-" + std::to_string(++count), type);
    }
    text += "</Relationships>";
    if (add_text_entry(archive, from.empty() ? package_rels_path : from, text))
        return true;
    add_error("Unable to add relationships file to archive");
    BOOST_LOG_TRIVIAL(error) << "Zintra::_UVS_3MF_Exporter::_add_relationships_file_to_archive" << ", Unable to add relationships file to archive\n";
    return false;
}

bool _UVS_3MF_Exporter::_add_thumbnail_file_to_archive(mz_zip_archive &archive, const ThumbnailData &thumbnail,
                                                       const std::string &prefix, int index, bool make_small)
{
    const char *function = "Zintra::_UVS_3MF_Exporter::_add_thumbnail_file_to_archive";
    const auto add_png = [&archive](const ThumbnailData &image, const std::string &name) {
        std::vector<std::uint8_t> png;
        return png::encode_png(image.pixels.data(), image.width, image.height, 4, MZ_UBER_COMPRESSION, true, png) &&
               mz_zip_writer_add_mem(&archive, name.c_str(), png.data(), png.size(), MZ_NO_COMPRESSION);
    };
    const std::string number = std::to_string(index + 1);
    if (!thumbnail.is_valid() || !add_png(thumbnail, prefix + "_" + number + ".png")) {
        add_error("Unable to add thumbnail file to archive");
        BOOST_LOG_TRIVIAL(error) << function << ", Unable to add thumbnail file to archive\n";
        return false;
    }
    if (make_small && !add_png(make_small_thumbnail(thumbnail), prefix + "_" + number + "_small.png")) {
        add_error("Unable to add small thumbnail file to archive");
        BOOST_LOG_TRIVIAL(error) << function << ", Unable to add small thumbnail file to archive\n";
        return false;
    }
    return true;
}

bool _UVS_3MF_Exporter::_add_calibration_thumbnails_to_archive(mz_zip_archive &archive,
                                                               const std::vector<ThumbnailData *> &calibration_data,
                                                               const SaveProgressFn &progress)
{
    for (std::size_t k = 0; k < calibration_data.size(); ++k) {
        if (!report(progress, 2, int(k), int(calibration_data.size())))
            return false;
        if (calibration_data[k] && calibration_data[k]->is_valid() &&
            !_add_thumbnail_file_to_archive(archive, *calibration_data[k], "Metadata/calibration", int(k), false))
            return false;
    }
    return true;
}

bool _UVS_3MF_Exporter::_add_file_to_archive(mz_zip_archive &archive, const std::string &entry_name, const std::string &source_path)
{
    const unsigned level = is_stored_extension(entry_name) ? MZ_NO_COMPRESSION : MZ_DEFAULT_LEVEL;
    if (mz_zip_writer_add_file(&archive, entry_name.c_str(), utf8_to_local_8bit(source_path.c_str()), level)) {
        BOOST_LOG_TRIVIAL(info) << "Zintra::_UVS_3MF_Exporter::_add_file_to_archive"
                                << boost::format(", add file %1% to archive %2%\n") % source_path % entry_name;
        return true;
    }
    add_error("Unable to add file " + source_path + " to archive");
    BOOST_LOG_TRIVIAL(error) << "Zintra::_UVS_3MF_Exporter::_add_file_to_archive"
                             << boost::format(", Unable to add file %1% to archive %2%\n") % source_path % entry_name;
    return false;
}

bool _UVS_3MF_Exporter::_add_auxiliary_dir_to_archive(mz_zip_archive &archive, const std::string &auxiliary_folder,
                                                      AuxiliaryThumbnailPaths &auxiliary_paths)
{
    boost::system::error_code ec;
    if (auxiliary_folder.empty() || !fs::exists(auxiliary_folder, ec))
        return true;
    const fs::path root(auxiliary_folder);
    bool all_added = true;
    std::deque<fs::path> folders{root};
    while (!folders.empty()) {
        const fs::path folder = folders.front();
        folders.pop_front();
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path &path = it->path();
            if (fs::is_directory(path, ec)) {
                folders.push_back(path);
                continue;
            }
            if (m_no_auxiliaries || !fs::is_regular_file(path, ec))
                continue;
            std::string relative = fs::relative(path, root, ec).generic_string();
            boost::replace_all(relative, "\\", "/");
            const std::string entry_name = auxiliaries_folder + relative;
            if (entry_name == aux_thumbnail_3mf_path.substr(1))
                auxiliary_paths.project_thumbnail = "/" + entry_name;
            else if (!m_cover_small_path.empty() && entry_name == m_cover_small_path.substr(1)) {
                auxiliary_paths.cover_small = "/" + entry_name;
                if (m_cover_middle_path == m_cover_small_path)
                    auxiliary_paths.cover_middle = "/" + entry_name;
            } else if (!m_cover_middle_path.empty() && entry_name == m_cover_middle_path.substr(1))
                auxiliary_paths.cover_middle = "/" + entry_name;
            if (!_add_file_to_archive(archive, entry_name, path.string()))
                all_added = false;
        }
    }
    return all_added;
}

bool _UVS_3MF_Exporter::_add_gcode_md5_files_to_archive(mz_zip_archive &archive, PlateDataPtrs &plate_data_list)
{
    std::vector<PlateData *> plates;
    for (PlateData *plate : plate_data_list)
        if (plate && !plate->gcode_file.empty() && plate->sliced_valid && file_exists(plate->gcode_file))
            plates.push_back(plate);
    // The digests are computed side by side; their entries go in in plate order.
    std::vector<std::string> digests(plates.size());
    std::atomic<bool>        read_all{true};
    tbb::parallel_for(std::size_t(0), plates.size(), [&](std::size_t i) {
        try {
            file_md5_hex(plates[i]->gcode_file, digests[i]);
        } catch (const std::exception &e) {
            BOOST_LOG_TRIVIAL(error) << "Zintra::_UVS_3MF_Exporter::_save_model_to_file, cannot read " << plates[i]->gcode_file << ": " << e.what();
            read_all = false;
        }
    });
    if (!read_all)
        return false;
    for (std::size_t i = 0; i < plates.size(); ++i) {
        plates[i]->gcode_file_md5 = digests[i];
        const std::string entry = "Metadata/plate_" + std::to_string(plates[i]->plate_index + 1) + ".gcode.md5";
        if (!add_text_entry(archive, entry, digests[i])) {
            BOOST_LOG_TRIVIAL(error) << "Zintra::_UVS_3MF_Exporter::_save_model_to_file"
                                     << boost::format(", store  gcode md5 to 3mf's %1%,  length %2%, failed\n") % entry % digests[i].size();
            return false;
        }
    }
    return true;
}

bool _UVS_3MF_Exporter::_add_gcode_file_to_archive(mz_zip_archive &archive, PlateDataPtrs &plate_data_list,
                                                   const SaveProgressFn &progress)
{
    std::vector<PlateData *> plates;
    for (std::size_t i = 0; i < plate_data_list.size(); ++i) {
        if (!report(progress, 12, int(i), int(plate_data_list.size())))
            return false;
        PlateData *plate = plate_data_list[i];
        if (plate && !plate->gcode_file.empty() && plate->sliced_valid && file_exists(plate->gcode_file))
            plates.push_back(plate);
    }
    // Each plate is compressed by its own task; only the handover of the
    // finished entry to the package takes the lock.
    std::atomic<bool> result{true};
    tbb::parallel_for(std::size_t(0), plates.size(), [&](std::size_t i) {
        PlateData        *plate  = plates[i];
        const std::string source = plate->gcode_file;
        const std::string entry  = "Metadata/plate_" + std::to_string(plate->plate_index + 1) + ".gcode";
        plate->gcode_file = entry;
        ZipStagedEntry staged;
        if (!staged.open(&archive, entry, streamed_entry_max_size(), MZ_DEFAULT_LEVEL)) {
            result = false;
            return;
        }
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            BOOST_LOG_TRIVIAL(error) << "Gcode is missing, filename = " << source;
            result = false;
        }
        std::vector<char> block(64 * 1024);
        while (in) {
            in.read(block.data(), std::streamsize(block.size()));
            if (in.gcount() > 0 && !staged.write(block.data(), std::size_t(in.gcount()))) {
                result = false;
                break;
            }
        }
        if (!staged.finish(&m_mutex))
            result = false;
        BOOST_LOG_TRIVIAL(info) << "Zintra::_UVS_3MF_Exporter::_add_gcode_file_to_archive"
                                << boost::format(", store  %1% to 3mf %2%\n") % source % entry;
    });
    return result;
}

} // namespace Zintra
