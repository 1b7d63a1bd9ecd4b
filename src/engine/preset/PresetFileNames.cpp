#include "preset/PresetFileNames.hpp"

namespace Zintra {

bool name_leaves_folder(const std::string &name)
{
    return name.find_first_of("/\\") != std::string::npos || name == "." || name == "..";
}

} // namespace Zintra
