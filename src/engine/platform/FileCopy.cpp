#include "platform/FileCopy.hpp"

#include "platform/Exception.hpp"
#include "platform/DataPaths.hpp"

#include <boost/filesystem.hpp>
#include <boost/format.hpp>
#include <boost/log/trivial.hpp>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace fs = boost::filesystem;

namespace Zintra {

namespace {

constexpr fs::perms target_perms = fs::owner_read | fs::owner_write | fs::group_read | fs::others_read;

// The files that mark the program's data folder.
constexpr const char *data_folder_markers[] = {"TOLVAR-Slicer.conf", "KivoSlicerGcodeViewer.conf"};

bool copy_overwriting(const std::string &from, const std::string &to, std::string &error_message)
{
    boost::system::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error_message = "Error: " + std::to_string(ec.value());
        return false;
    }
    return true;
}

fs::path full_path(const fs::path &path)
{
    fs::path full = fs::weakly_canonical(fs::absolute(path)).lexically_normal();
    // A trailing separator normalises to a final "." element.
    if (full.filename() == ".")
        full = full.parent_path();
    return full;
}

// Whether inner is outer or lies below it.
bool lies_within(const fs::path &inner, const fs::path &outer)
{
    auto in = inner.begin();
    for (auto out = outer.begin(); out != outer.end(); ++out, ++in)
        if (in == inner.end() || *in != *out)
            return false;
    return true;
}

// The program's data folder, a folder holding it, or a folder with the
// settings file of another data folder.
bool holds_data_folder(const fs::path &full)
{
    if (!data_dir().empty() && lies_within(full_path(data_dir()), full))
        return true;
    for (const char *marker : data_folder_markers)
        if (fs::exists(full / marker))
            return true;
    return false;
}

// The target is deleted with everything in it before the copy, so only a
// folder that is safe to lose may be a target.
void check_replaceable_target(const fs::path &source, const fs::path &target)
{
    auto refuse = [&](const char *why) {
        throw CriticalException((boost::format("Copying directory %1% to %2% refused: %3%") % source % target % why).str());
    };
    if (target.empty())
        refuse("empty target");
    const fs::path full = full_path(target);
    if (full == full.root_path() || !full.has_relative_path())
        refuse("root target");
    if (const char *home = std::getenv("HOME"); home && *home && lies_within(full_path(home), full))
        refuse("home folder target");
    if (holds_data_folder(full))
        refuse("data folder target");
    const fs::path full_source = full_path(source);
    if (lies_within(full_source, full) || lies_within(full, full_source))
        refuse("target overlaps the source");
}

} // namespace

CopyResult copy_file_winapi(const std::string &from, const std::string &to, std::string &error_message, bool /*with_check*/)
{
    return copy_overwriting(from, to, error_message) ? SUCCESS : FAIL_COPY_FILE;
}

CopyResult copy_file_with_permissions(const std::string &from, const std::string &to, std::string &error_message)
{
    boost::system::error_code ec;
    fs::permissions(to, target_perms, ec);
    if (ec)
        BOOST_LOG_TRIVIAL(debug) << "boost::filesystem::permisions before copy error message (this could be irrelevant message based on file system): " << ec.message();
    ec.clear();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error_message = ec.message();
        BOOST_LOG_TRIVIAL(error) << boost::format("###copy_file from %1% to %2% failed, error: %3% ") % from % to % error_message;
        return FAIL_COPY_FILE;
    }
    fs::permissions(to, target_perms, ec);
    if (ec)
        BOOST_LOG_TRIVIAL(debug) << "boost::filesystem::permisions after copy error message (this could be irrelevant message based on file system): " << ec.message();
    return SUCCESS;
}

void copy_directory_recursively(const fs::path &source, const fs::path &target, std::function<bool(const std::string &)> filter)
{
    BOOST_LOG_TRIVIAL(info) << boost::format("copy_directory_recursively %1% -> %2%") % source % target;
    check_replaceable_target(source, target);
    if (fs::exists(target))
        fs::remove_all(target);
    fs::create_directories(target);
    for (const fs::directory_entry &entry : fs::directory_iterator(source)) {
        const std::string source_file = entry.path().string();
        const std::string name        = entry.path().filename().string();
        const std::string target_file = target.string() + "/" + name;
        if (fs::is_directory(entry.status())) {
            copy_directory_recursively(entry.path(), target / name, filter);
            continue;
        }
        if (filter && filter(name))
            continue;
        std::string error_message;
        if (!copy_overwriting(source_file, target_file, error_message)) {
            BOOST_LOG_TRIVIAL(error) << "Copying failed(" << FAIL_COPY_FILE << "): " << error_message;
            throw CriticalException((boost::format("Copying directory %1% to %2% failed: %3%") % source % target % error_message).str());
        }
    }
}

CopyResult compare_file_contents(const std::string &path_src, const std::string &path_copy)
{
    std::ifstream source(path_src, std::ios::binary | std::ios::ate);
    if (!source)
        return FAIL_CHECK_ORIGIN_NOT_OPENED;
    std::ifstream copy(path_copy, std::ios::binary | std::ios::ate);
    if (!copy)
        return FAIL_CHECK_TARGET_NOT_OPENED;
    const std::streamsize size = source.tellg();
    if (size != copy.tellg())
        return FAIL_FILES_DIFFERENT;
    source.seekg(0);
    copy.seekg(0);

    constexpr std::streamsize block = 8 * 1024 * 1024;
    std::vector<char> a(std::size_t(std::min(block, std::max<std::streamsize>(size, 1))));
    std::vector<char> b(a.size());
    std::streamsize compared = 0;
    while (compared < size) {
        source.read(a.data(), std::streamsize(a.size()));
        copy.read(b.data(), std::streamsize(b.size()));
        const std::streamsize n = source.gcount();
        if (n == 0 || n != copy.gcount() || !std::equal(a.begin(), a.begin() + n, b.begin()))
            return FAIL_FILES_DIFFERENT;
        compared += n;
    }
    // Both must end here: a file that grew while being read differs.
    return source.peek() == EOF && copy.peek() == EOF ? SUCCESS : FAIL_FILES_DIFFERENT;
}

} // namespace Zintra
