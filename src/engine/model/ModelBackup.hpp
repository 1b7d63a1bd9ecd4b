// The folder in the program's temporary area where a model keeps its project
// backup and auxiliary files.
#pragma once

#include <string>

namespace Zintra {

// "<temporary folder>/kivoslicer_model"; empty while no temporary folder is set.
std::string model_backup_base_folder();

// Removes the folder with its contents only when it lies strictly inside the
// base folder above; an empty temporary folder or any other path is refused
// with an error record. Returns whether the folder is gone.
bool remove_backup_folder(const std::string &path);

} // namespace Zintra
