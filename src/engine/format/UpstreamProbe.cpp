// Recognising a package of the upstream slicer family by its model part's
// "Application" metadata.
#include "format/UpstreamPackageReader.hpp"

#include "format/SecondDialect3mfNames.hpp"
#include "format/UpstreamPackageTexts.hpp"
#include "format/XmlAttributes.hpp"
#include "format/XmlStreamParser.hpp"
#include "format/ZipArchive.hpp"
#include "format/project/ProjectPackageNames.hpp"

#include <cstring>
#include <string_view>

namespace Zintra {

namespace {

struct ProbeFeed
{
    XmlStreamParser *parser = nullptr;
    std::uint64_t    size   = 0;
};

std::size_t feed_probe_chunk(void *opaque, std::uint64_t offset, const void *data, std::size_t n)
{
    auto &feed = *static_cast<ProbeFeed *>(opaque);
    // Parse errors do not matter here: what was seen before them decides.
    feed.parser->feed(static_cast<const char *>(data), n, offset + n == feed.size);
    return feed.parser->stopped() ? 0 : n;
}

} // namespace

bool is_upstream_3mf(const std::string &path)
{
    ZipArchive zip;
    if (!open_zip_reader(&zip.arch, path))
        return false;
    const int model_index = mz_zip_reader_locate_file(&zip.arch, second_dialect_model_path.c_str(), 0);
    mz_zip_archive_file_stat entry;
    if (mz_zip_reader_locate_file(&zip.arch, model_rels_path.c_str(), 0) >= 0 || model_index < 0 ||
        !mz_zip_reader_file_stat(&zip.arch, std::uint32_t(model_index), &entry)) {
        close_zip_reader(&zip.arch);
        return false;
    }
    XmlStreamParser parser;
    bool            application_seen = false, upstream = false;
    parser.on_start_element([&application_seen](const char *name, const char **attributes) {
        const char *metadata_name = xml_attribute_value(attributes, "name");
        if (std::strcmp(name, "metadata") == 0 && metadata_name != nullptr && std::strstr(metadata_name, "Application") != nullptr)
            application_seen = true;
    });
    parser.on_characters([&](const char *text, int length) {
        if (application_seen && std::string_view(text, std::size_t(length)).find(upstream_application_name) != std::string_view::npos) {
            upstream = true;
            parser.stop();
        }
    });
    ProbeFeed feed{ &parser, entry.m_uncomp_size };
    if (parser.is_valid() && entry.m_uncomp_size > 0)
        mz_zip_reader_extract_to_callback(&zip.arch, entry.m_file_index, feed_probe_chunk, &feed, 0);
    close_zip_reader(&zip.arch);
    return upstream;
}

} // namespace Zintra
