// Getting entries out of a project package: lookup with its fallbacks,
// whole and streamed XML parsing, and extraction into the backup and
// auxiliary folders.
#include "format/project/ProjectImporter.hpp"

#include "platform/Exception.hpp"
#include "format/ArchivePaths.hpp"
#include "format/ZipArchive.hpp"
#include "format/XmlStreamParser.hpp"
#include "format/project/ModelPartElements.hpp"
#include "format/project/ProjectPackageNames.hpp"
#include "model/Model.hpp"
#include "platform/TextEncoding.hpp"

#include <boost/filesystem.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <cstring>

namespace Zintra {

namespace fs = boost::filesystem;

namespace {

std::string formatted(const char *format, const std::string &a)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), format, a.c_str());
    return buffer;
}

// The name an Info-ZIP Unicode Path record of the extra field gives, if any.
std::optional<std::string> unicode_path_from_extra(const std::string &extra)
{
    const std::size_t length = std::min<std::size_t>(extra.size(), 1023);
    const auto *bytes = reinterpret_cast<const unsigned char *>(extra.data());
    for (std::size_t at = 0; at + 4 <= length;) {
        const unsigned id   = unsigned(bytes[at]) | unsigned(bytes[at + 1]) << 8;
        const std::size_t size = std::size_t(bytes[at + 2]) | std::size_t(bytes[at + 3]) << 8;
        if (at + 4 + size > length)
            break;
        if (id == 0x7075 && size >= 5 && bytes[at + 4] == 1)
            return extra.substr(at + 9, size - 5);
        at += 4 + size;
    }
    return std::nullopt;
}

std::string unicode_name(const mz_zip_archive_file_stat &stat)
{
    return unicode_path_from_extra(stat.m_central_extra).value_or(std::string(stat.m_filename));
}

// Hands each piece of a streamed entry to the parser; a refusal becomes a FileIOError.
struct StreamedParse
{
    XmlStreamParser                      *parser;
    std::uint64_t                         size;
    const std::string                    &entry_name;
    std::function<std::string()>          failure_text;
};

std::size_t feed_parser(void *opaque, std::uint64_t offset, const void *buf, std::size_t n)
{
    auto &parse = *static_cast<StreamedParse *>(opaque);
    const bool is_final = offset + n == parse.size;
    const bool accepted = parse.parser->feed(static_cast<const char *>(buf), n, is_final);
    const std::string failure = parse.failure_text();
    if (!accepted || !failure.empty()) {
        char message[1024];
        std::snprintf(message, sizeof(message), "Error (%s) while parsing '%s' at line %d",
                      (failure.empty() ? parse.parser->error_text() : failure).c_str(), parse.entry_name.c_str(),
                      int(parse.parser->current_line()));
        throw FileIOError(message);
    }
    return n;
}

} // namespace

bool _UVS_3MF_Importer::_extract_entry_from_archive(mz_zip_archive &archive, const std::string &path, const ExtractFn &extract,
                                                    bool restore)
{
    const std::string name = !path.empty() && path.front() == '/' ? path.substr(1) : path;
    int index = mz_zip_reader_locate_file(&archive, name.c_str(), 0);
    if (index < 0)
        index = mz_zip_reader_locate_file(&archive, utf8_to_local_8bit(name.c_str()).c_str(), 0);
    if (index < 0) {
        mz_zip_archive_file_stat stat;
        const std::size_t count = mz_zip_reader_get_num_files(&archive);
        for (std::size_t i = 0; i < count && index < 0; ++i)
            if (mz_zip_reader_file_stat(&archive, std::uint32_t(i), &stat) && unicode_name(stat) == name)
                index = int(i);
    }
    mz_zip_archive_file_stat stat;
    if (index >= 0 && mz_zip_reader_file_stat(&archive, std::uint32_t(index), &stat)) {
        try {
            return extract(archive, stat);
        } catch (const std::exception &e) {
            add_error(e.what());
            return false;
        }
    }
    // A restore looks for a missing object part in the backup folder, then in
    // the project the backup was made from.
    if (restore && archive_path_stays_inside(name)) {
        for (const std::string &fallback : {m_backup_path + path, m_origin_file}) {
            boost::system::error_code ec;
            if (fallback.empty() || !fs::exists(fallback, ec))
                continue;
            ZipArchive other;
            if (!open_zip_reader(&other.arch, fallback))
                continue;
            const bool found = _extract_entry_from_archive(other.arch, path, extract, false);
            close_zip_reader(&other.arch);
            if (found)
                return true;
        }
    }
    add_error(formatted("File %s not found from archive", path));
    return false;
}

std::unique_ptr<XmlStreamParser> _UVS_3MF_Importer::_make_parser(StartElementFn start, EndElementFn end)
{
    auto parser = std::make_unique<XmlStreamParser>();
    if (!parser->is_valid())
        return nullptr;
    parser->on_start_element([this, start](const char *name, const char **attributes) { (this->*start)(name, attributes); });
    parser->on_end_element([this, end](const char *name) { (this->*end)(name); });
    parser->on_characters([this](const char *text, int length) { m_curr_characters.append(text, std::size_t(length)); });
    return parser;
}

bool _UVS_3MF_Importer::_parse_xml_entry_by_path(mz_zip_archive &archive, const std::string &path, StartElementFn start,
                                                 EndElementFn end)
{
    return _extract_entry_from_archive(
        archive, path, [&](mz_zip_archive &zip, const mz_zip_archive_file_stat &stat) { return _parse_xml_entry(zip, stat, start, end); },
        false);
}

bool _UVS_3MF_Importer::_parse_xml_entry(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat, StartElementFn start,
                                         EndElementFn end)
{
    if (stat.m_uncomp_size == 0) {
        add_error("Found invalid size");
        return false;
    }
    std::unique_ptr<XmlStreamParser> parser = _make_parser(start, end);
    if (!parser) {
        add_error("Unable to create parser");
        return false;
    }
    if (stat.m_uncomp_size > max_xml_entry_size) {
        add_error("Unable to create buffer");
        return false;
    }
    std::string buffer(std::size_t(stat.m_uncomp_size), '\0');
    if (!mz_zip_reader_extract_to_mem(&archive, stat.m_file_index, buffer.data(), buffer.size(), 0)) {
        add_error("Error while reading config data to buffer");
        return false;
    }
    m_xml_parser = parser.get();
    m_parse_error = false;
    bool parsed = false;
    try {
        parsed = parser->feed(buffer.data(), buffer.size(), true);
    } catch (...) {
        m_xml_parser = nullptr;
        throw;
    }
    m_xml_parser = nullptr;
    if (!parsed) {
        char message[1024];
        std::snprintf(message, sizeof(message), "Error (%s) while parsing xml file at line %d",
                      parser->stopped() ? "parsing aborted" : parser->error_text().c_str(), int(parser->current_line()));
        add_error(message);
        return false;
    }
    return true;
}

bool _UVS_3MF_Importer::_parse_model_entry(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat)
{
    if (stat.m_uncomp_size == 0) {
        add_error("Found invalid size");
        return false;
    }
    std::unique_ptr<XmlStreamParser> parser =
        _make_parser(&_UVS_3MF_Importer::_handle_start_model_xml_element, &_UVS_3MF_Importer::_handle_end_model_xml_element);
    if (!parser) {
        add_error("Unable to create parser");
        return false;
    }
    m_xml_parser  = parser.get();
    m_parse_error = false;
    m_parse_error_message.clear();
    const std::string entry_name = stat.m_filename;
    StreamedParse parse{parser.get(), stat.m_uncomp_size, entry_name, [this] {
                            return m_parse_error ? (m_parse_error_message.empty() ? std::string("Invalid 3MF format") : m_parse_error_message)
                                                 : std::string();
                        }};
    bool extracted = false;
    try {
        // The main part is read alone: it may inflate ahead of the parser.
        extracted = mz_zip_reader_extract_to_callback(&archive, stat.m_file_index, feed_parser, &parse, MZ_ZIP_FLAG_INFLATE_AHEAD);
    } catch (const std::exception &e) {
        m_xml_parser = nullptr;
        add_error(e.what());
        return false;
    }
    m_xml_parser = nullptr;
    if (!extracted) {
        add_error("Error while extracting model data from zip archive");
        return false;
    }
    return true;
}

bool _UVS_3MF_Importer::_extract_file_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat)
{
    if (stat.m_uncomp_size == 0)
        return true;
    const std::string name = stat.m_filename;
    if (!archive_path_stays_inside(name)) {
        add_error("Error while extract file to temp directory");
        return false;
    }
    const std::string destination = m_backup_path + "/" + name;
    const bool extracted = mz_zip_reader_extract_to_file(&archive, stat.m_file_index, utf8_to_local_8bit(destination.c_str()), 0);
    BOOST_LOG_TRIVIAL(info) << "Zintra::_UVS_3MF_Importer::_extract_file_from_archive"
                            << boost::format(", extract  %1% from 3mf %2%, ret %3%\n") % destination % name % extracted;
    if (!extracted)
        add_error("Error while extract file to temp directory");
    return extracted;
}

bool _UVS_3MF_Importer::_extract_auxiliary_file_from_archive(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat,
                                                             Model &model)
{
    BOOST_LOG_TRIVIAL(info) << "Zintra::_UVS_3MF_Importer::_extract_auxiliary_file_from_archive"
                            << boost::format(", stat.m_uncomp_size is %1%") % stat.m_uncomp_size;
    if (stat.m_uncomp_size == 0)
        return true;
    std::string name = (stat.m_bit_flag & MZ_ZIP_GENERAL_PURPOSE_BIT_FLAG_UTF8) ? std::string(stat.m_filename) : unicode_name(stat);
    const std::string folder = model.get_auxiliary_file_temp_path();
    const std::size_t at = name.find(auxiliaries_folder);
    if (at != std::string::npos)
        name = name.substr(at + auxiliaries_folder.size());
    // Names come from the archive: nothing may land outside the auxiliary folder.
    if (folder.empty() || !archive_path_stays_inside(name)) {
        add_error("Error while extract auxiliary file to file");
        return false;
    }
    if (const std::size_t slash = name.rfind('/'); at != std::string::npos && slash != std::string::npos) {
        boost::system::error_code ec;
        fs::create_directories(fs::path(folder) / name.substr(0, slash), ec);
    }
    const std::string destination = folder + "/" + name;
    const bool extracted = mz_zip_reader_extract_to_file(&archive, stat.m_file_index, utf8_to_local_8bit(destination.c_str()), 0);
    BOOST_LOG_TRIVIAL(info) << "Zintra::_UVS_3MF_Importer::_extract_auxiliary_file_from_archive"
                            << boost::format(", extract  %1% from 3mf %2%, ret %3%\n") % destination % stat.m_filename % extracted;
    if (!extracted)
        add_error("Error while extract auxiliary file to file");
    return extracted;
}

} // namespace Zintra
