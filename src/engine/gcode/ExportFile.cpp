// The export of a sliced print to a G-code file: written under a temporary
// name beside the target and renamed over it only when complete.
#include "gcode/GCode.hpp"

#include "gcode/GCodeCommentTags.hpp"
#include "gcode/GCodeOutputStream.hpp"
#include "gcode/GCodeProcessor.hpp"
#include "platform/Exception.hpp"
#include "platform/FileRename.hpp"
#include "print/Print.hpp"

#include <boost/filesystem.hpp>
#include <boost/log/trivial.hpp>
#include <clocale>
#include <cstdio>
#include <locale.h>
#include <functional>
#include <memory>
#include <mutex>

namespace Zintra {

namespace {

// The writer's switches and the travel points are process-wide.
std::mutex export_mutex;

// The calling thread's numeric locale is "C" while it lives.
class ClassicNumericLocale
{
public:
    ClassicNumericLocale()
    {
        m_locale = newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(nullptr)));
        if (m_locale != nullptr)
            m_previous = uselocale(m_locale);
    }
    ~ClassicNumericLocale()
    {
        if (m_locale == nullptr)
            return;
        uselocale(m_previous);
        freelocale(m_locale);
    }
    ClassicNumericLocale(const ClassicNumericLocale &)            = delete;
    ClassicNumericLocale &operator=(const ClassicNumericLocale &) = delete;

private:
    locale_t m_locale   = nullptr;
    locale_t m_previous = nullptr;
};

} // namespace

void GCode::do_export(Print *print, const std::string &path, GCodeProcessorResult *result, ThumbnailRenderer thumbnail_cb)
{
    std::lock_guard<std::mutex> lock(export_mutex);
    set_print(print);
    GCodeWriter::full_comments = print->config().gcode_comments.value;
    ClassicNumericLocale locale;
    namespace fs = boost::filesystem;
    boost::system::error_code error;
    if (print->is_step_done(psGCodeExport) && fs::exists(path, error))
        return;
    BOOST_LOG_TRIVIAL(info) << "Will export G-code to " << path << " soon";
    // The analysis tags of the maker's printers, or the common ones, for this export.
    const bool previous_tag_style = own_tag_style.exchange(print->is_uvl_printer);
    std::unique_ptr<void, std::function<void(void *)>> restore_tag_style(
        &export_mutex, [previous_tag_style](void *) { own_tag_style = previous_tag_style; });
    print->set_started(psGCodeExport);
    for (const auto &[source, keyword] : find_reserved_keywords(print->config()))
        BOOST_LOG_TRIVIAL(warning) << "Dangerous keywords in custom Gcode: " << source << ": \"" << keyword << "\"";

    fs::remove(path, error);
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::exists(folder, error)) {
        fs::create_directory(folder);
        BOOST_LOG_TRIVIAL(error) << "[WARNING]: the parent path " << folder.string() << " is not there, create it!";
    }
    const std::string temporary = path + ".tmp";
    GCodeProcessor processor;
    setup_processor(print->config(), processor);
    processor.initialize(temporary);
    processor.set_exported_print(print);

    std::FILE *file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        const std::string message = "G-code export to " + path + " failed.\nCannot open the file for writing.\n";
        BOOST_LOG_TRIVIAL(error) << message;
        throw RuntimeError(message);
    }
    const auto discard = [&]() {
        std::fclose(file);
        fs::remove(temporary, error);
    };
    try {
        GCodeOutputStream stream(file, processor);
        _do_export(*print, stream, std::move(thumbnail_cb));
        if (std::fflush(file) != 0 || std::ferror(file) != 0)
            throw RuntimeError("G-code export to " + path + " failed\nIs the disk full?\n");
    } catch (...) {
        discard();
        throw;
    }
    if (std::fclose(file) != 0) {
        fs::remove(temporary, error);
        throw RuntimeError("G-code export to " + path + " failed\nIs the disk full?\n");
    }
    // A failed template keeps the written file for the user to inspect.
    check_failed_templates();

    processor.finalize(true);
    if (result != nullptr) {
        *result          = std::move(processor.result());
        result->filename = path;
    }
    if (const std::error_code renamed = rename_file(temporary, path)) {
        throw RuntimeError("Failed to rename the output G-code file from " + temporary + " to " + path + "\n" +
                           "error code " + renamed.message() + "\n" + "Is " + temporary + " locked?" + "\n");
    }
    BOOST_LOG_TRIVIAL(info) << "rename_file from " << temporary << " to " << path << " successfully";
    print->set_done(psGCodeExport);
}

} // namespace Zintra
