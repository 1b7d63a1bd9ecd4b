// Tests on file names and directory entries, and the parts of a path.
#pragma once

#include <boost/filesystem/directory.hpp>

#include <string>

namespace Zintra {

// Case-insensitive tests of the name's ending.
bool is_gcode_file_name(const std::string &name);
bool is_json_file_name(const std::string &name);
bool is_image_file_name(const std::string &name);

// A regular file that is not hidden (its name does not start with a dot).
bool is_regular_visible_file(const boost::filesystem::directory_entry &entry);
// A regular visible file whose extension (with its dot) equals extension,
// ASCII case ignored.
bool is_plain_file_with_extension(const boost::filesystem::directory_entry &entry, const char *extension);
bool is_ini_file(const boost::filesystem::directory_entry &entry);
bool is_idx_file(const boost::filesystem::directory_entry &entry);

// True when something exists at the path or one folder was created there.
bool make_dir_if_missing(std::string path);

std::string path_extension(const char *path_utf8);
std::string path_filename(const char *path_utf8);
std::string path_parent(const char *path_utf8);
std::string path_stem(const char *path_utf8);

} // namespace Zintra
