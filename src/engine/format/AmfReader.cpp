#include "format/AmfReader.hpp"

#include "config/NumericLocaleGuard.hpp"
#include "format/AmfParserContext.hpp"
#include "format/XmlStreamParser.hpp"
#include "format/ZipArchive.hpp"
#include "model/Model.hpp"
#include "platform/Exception.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>
#include <boost/nowide/cstdio.hpp>

#include <array>
#include <cstdio>
#include <memory>

namespace Zintra {

namespace {

bool ends_with_amf(const char *name) { return boost::algorithm::iends_with(name, ".amf"); }

void connect(XmlStreamParser &parser, AmfParserContext &context)
{
    parser.on_start_element([&context](const char *name, const char **attributes) { context.on_start_element(name, attributes); });
    parser.on_end_element([&context](const char *name) { context.on_end_element(name); });
    parser.on_characters([&context](const char *text, int length) { context.on_characters(text, length); });
}

// Volumes read from this file remember it as their source.
void fill_source(Model &model, const char *path)
{
    for (ModelObject *object : model.objects)
        for (ModelVolume *volume : object->volumes)
            if (volume->source.input_file.empty() && volume->type() == ModelVolumeType::NORMAL_PART)
                volume->source.input_file = path;
}

struct EntrySink
{
    XmlStreamParser                 &parser;
    AmfParserContext                &context;
    const mz_zip_archive_file_stat  &stat;
};

std::size_t feed_entry(void *opaque, std::uint64_t offset, const void *data, std::size_t n)
{
    auto &sink = *static_cast<EntrySink *>(opaque);
    // The zip reader never hands over more than the entry declares, so the
    // last piece ends exactly at the declared size.
    const bool ok = sink.parser.feed(static_cast<const char *>(data), n, offset + n == sink.stat.m_uncomp_size);
    if (!ok || sink.context.is_error())
        throw FileIOError((boost::format("Parsing file %s error at line %d: {%s}") % sink.stat.m_filename %
                           sink.parser.current_line() % sink.context.error_message()).str());
    return n;
}

} // namespace

bool load_amf(const char *path, DynamicPrintConfig *config, ConfigSubstitutionContext *substitutions, Model *model,
              bool *in_inches)
{
    NumericLocaleGuard locale;
    if (path == nullptr || !ends_with_amf(path))
        return false;
    std::array<char, 2> magic{};
    {
        std::unique_ptr<FILE, int (*)(FILE *)> file(boost::nowide::fopen(path, "rb"), &std::fclose);
        if (!file)
            return false;
        std::fread(magic.data(), 1, magic.size(), file.get());
    }
    return magic[0] == 'P' && magic[1] == 'K' ? read_amf_zip_file(path, config, substitutions, model, in_inches) :
                                                read_amf_plain_file(path, config, substitutions, model, in_inches);
}

bool read_amf_plain_file(const char *path, DynamicPrintConfig *, ConfigSubstitutionContext *, Model *model, bool *in_inches)
{
    if (path == nullptr || model == nullptr)
        return false;
    XmlStreamParser parser;
    if (!parser.is_valid()) {
        BOOST_LOG_TRIVIAL(error) << "Couldn't allocate memory for parser";
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE *)> file(boost::nowide::fopen(path, "r"), &std::fclose);
    if (!file) {
        BOOST_LOG_TRIVIAL(error) << "Cannot open file " << path;
        return false;
    }
    AmfParserContext context(parser, *model);
    connect(parser, context);
    bool result = false;
    std::array<char, 8192> chunk;
    for (;;) {
        const std::size_t len = std::fread(chunk.data(), 1, chunk.size(), file.get());
        if (std::ferror(file.get())) {
            BOOST_LOG_TRIVIAL(error) << "AMF parser: Read error";
            break;
        }
        const bool done = std::feof(file.get()) != 0;
        if (!parser.feed(chunk.data(), len, done) || context.is_error()) {
            BOOST_LOG_TRIVIAL(error) << "AMF parser: Parse error at line " << parser.current_line() << ": "
                                     << context.error_message();
            break;
        }
        if (done) {
            result = true;
            break;
        }
    }
    file.reset();
    if (result)
        result = context.finish_document();
    if (in_inches != nullptr)
        *in_inches = context.in_inches();
    fill_source(*model, path);
    return result;
}

bool parse_amf_zip_entry(mz_zip_archive &archive, const mz_zip_archive_file_stat &stat, DynamicPrintConfig *,
                         ConfigSubstitutionContext *, Model &model, bool *in_inches)
{
    if (stat.m_uncomp_size == 0) {
        BOOST_LOG_TRIVIAL(error) << "Found invalid size";
        close_zip_reader(&archive);
        return false;
    }
    XmlStreamParser parser;
    if (!parser.is_valid()) {
        BOOST_LOG_TRIVIAL(error) << "Couldn't allocate memory for parser";
        close_zip_reader(&archive);
        return false;
    }
    AmfParserContext context(parser, model);
    connect(parser, context);
    EntrySink sink{parser, context, stat};
    bool      extracted = false;
    try {
        extracted = mz_zip_reader_extract_to_callback(&archive, stat.m_file_index, &feed_entry, &sink, 0);
    } catch (const std::exception &e) {
        BOOST_LOG_TRIVIAL(error) << "Error reading AMF file: " << e.what();
        close_zip_reader(&archive);
        return false;
    }
    if (!extracted) {
        BOOST_LOG_TRIVIAL(error) << "Error while extracting model data from zip archive";
        close_zip_reader(&archive);
        return false;
    }
    if (!context.finish_document()) {
        close_zip_reader(&archive);
        return false;
    }
    if (in_inches != nullptr)
        *in_inches = context.in_inches();
    return true;
}

bool read_amf_zip_file(const char *path, DynamicPrintConfig *config, ConfigSubstitutionContext *substitutions,
                       Model *model, bool *in_inches)
{
    if (path == nullptr || model == nullptr)
        return false;
    mz_zip_archive archive{};
    if (!open_zip_reader(&archive, path)) {
        BOOST_LOG_TRIVIAL(error) << "Unable to init zip reader";
        return false;
    }
    const char *const invalid = "Archive does not contain a valid model";
    const std::size_t count   = mz_zip_reader_get_num_files(&archive);
    for (std::size_t i = 0; i < count; ++i) {
        mz_zip_archive_file_stat stat;
        if (!mz_zip_reader_file_stat(&archive, std::uint32_t(i), &stat) || !ends_with_amf(stat.m_filename))
            continue;
        bool parsed = false;
        try {
            parsed = parse_amf_zip_entry(archive, stat, config, substitutions, *model, in_inches);
        } catch (const std::exception &) {
            close_zip_reader(&archive);
            throw FileIOError(invalid);
        }
        if (!parsed) {
            // The entry parser has closed the archive already.
            BOOST_LOG_TRIVIAL(error) << invalid;
            return false;
        }
        break;
    }
    close_zip_reader(&archive);
    fill_source(*model, path);
    return true;
}

} // namespace Zintra
