#include "platform/DataPaths.hpp"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

namespace fs = boost::filesystem;

namespace Zintra {

namespace {

std::string s_data_dir;
std::string s_resources_path;
std::string s_images_path;
std::string s_localization_path;
std::string s_system_shapes_path;
std::string s_custom_gcodes_path;
std::string s_temporary_path;

} // namespace

void set_data_dir(const std::string &path)
{
    s_data_dir = path;
    if (!s_data_dir.empty() && !fs::exists(s_data_dir))
        fs::create_directories(s_data_dir);
}
const std::string &data_dir() { return s_data_dir; }

void set_resources_path(const std::string &path) { s_resources_path = path; }
const std::string &resources_path() { return s_resources_path; }

void set_images_path(const std::string &path) { s_images_path = path; }
const std::string &images_path() { return s_images_path; }

void set_localization_path(const std::string &path) { s_localization_path = path; }
const std::string &localization_path() { return s_localization_path; }

void set_system_shapes_path(const std::string &path) { s_system_shapes_path = path; }
const std::string &system_shapes_path() { return s_system_shapes_path; }

void set_custom_gcodes_path(const std::string &path) { s_custom_gcodes_path = path; }
const std::string &custom_gcodes_path() { return s_custom_gcodes_path; }

void set_temporary_path(const std::string &path) { s_temporary_path = path; }
const std::string &temporary_path() { return s_temporary_path; }

std::string user_shapes_dir() { return (fs::path(data_dir()) / "shapes").string(); }

bool is_shapes_folder(const std::string &path) { return path == system_shapes_path() || path == user_shapes_dir(); }

std::string resolve_image_path(const std::string &file_name)
{
    boost::system::error_code ec;
    if (fs::exists(file_name, ec))
        return file_name;
    return (fs::path(images_path()) / file_name).string();
}

} // namespace Zintra
