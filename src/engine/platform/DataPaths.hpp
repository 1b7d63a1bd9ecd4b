// The process-wide folders the program reads (data, resources and its
// sub-folders, temporary) and the path decisions built on them. The folders
// are set once during start-up, before any other thread runs, and only read
// afterwards; until its setter runs a getter returns the empty string.
#pragma once

#include <string>

namespace Zintra {

// Storing a non-empty data folder that does not exist creates it with its
// missing parents; the file system's exception propagates, the path stays stored.
void set_data_dir(const std::string &path);
const std::string &data_dir();

void set_resources_path(const std::string &path);
const std::string &resources_path();

void set_images_path(const std::string &path);
const std::string &images_path();

void set_localization_path(const std::string &path);
const std::string &localization_path();

void set_system_shapes_path(const std::string &path);
const std::string &system_shapes_path();

void set_custom_gcodes_path(const std::string &path);
const std::string &custom_gcodes_path();

void set_temporary_path(const std::string &path);
const std::string &temporary_path();

// The data folder joined with "shapes".
std::string user_shapes_dir();

// Whether the path is the built-in or the user's shapes folder, compared byte
// for byte (no normalisation of separators, case or trailing separators).
bool is_shapes_folder(const std::string &path);

// The name itself when something exists there, otherwise the name joined to
// the images folder (whether or not a file exists there).
std::string resolve_image_path(const std::string &file_name);

} // namespace Zintra
