#include "format/ArchivePaths.hpp"

namespace Zintra {

bool archive_path_stays_inside(const std::string &name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':'))
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string component = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

} // namespace Zintra
