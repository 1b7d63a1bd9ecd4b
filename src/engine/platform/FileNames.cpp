#include "platform/FileNames.hpp"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/path.hpp>

#include <sys/stat.h>
#include <unistd.h>

namespace Zintra {

// Suffixes compare without regard to case, independent of the global locale.
bool is_gcode_file_name(const std::string &name) { return boost::iends_with(name, ".gcode", std::locale::classic()); }
bool is_json_file_name(const std::string &name) { return boost::iends_with(name, ".json", std::locale::classic()); }
bool is_image_file_name(const std::string &name) { return boost::iends_with(name, ".png") || boost::iends_with(name, ".svg"); }

bool is_regular_visible_file(const boost::filesystem::directory_entry &entry)
{
    boost::system::error_code ec;
    if (!boost::filesystem::is_regular_file(entry.status(ec)) || ec)
        return false;
    const std::string name = entry.path().filename().string();
    return !name.empty() && name.front() != '.';
}

bool is_plain_file_with_extension(const boost::filesystem::directory_entry &entry, const char *extension)
{
    return is_regular_visible_file(entry) && boost::iequals(entry.path().extension().string(), extension);
}

bool is_ini_file(const boost::filesystem::directory_entry &entry) { return is_plain_file_with_extension(entry, ".ini"); }
bool is_idx_file(const boost::filesystem::directory_entry &entry) { return is_plain_file_with_extension(entry, ".idx"); }

bool make_dir_if_missing(std::string path)
{
    if (::access(path.c_str(), F_OK) == 0)
        return true;
    return ::mkdir(path.c_str(), 0777) == 0;
}

std::string path_extension(const char *path_utf8) { return boost::filesystem::path(path_utf8).extension().string(); }
std::string path_filename(const char *path_utf8) { return boost::filesystem::path(path_utf8).filename().string(); }
std::string path_parent(const char *path_utf8) { return boost::filesystem::path(path_utf8).parent_path().string(); }
std::string path_stem(const char *path_utf8) { return boost::filesystem::path(path_utf8).stem().string(); }

} // namespace Zintra
