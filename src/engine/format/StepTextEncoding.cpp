#include "format/StepTextEncoding.hpp"

#include "platform/Exception.hpp"

#include <boost/nowide/fstream.hpp>

namespace Zintra {

int leading_one_bits(unsigned char byte)
{
    int count = 0;
    for (unsigned mask = 0x80; mask != 0 && (byte & mask) != 0; mask >>= 1)
        ++count;
    return count;
}

bool is_utf8_text(const std::string &line)
{
    for (std::size_t i = 0; i < line.size();) {
        const int ones = leading_one_bits(static_cast<unsigned char>(line[i]));
        if (ones == 0) {
            ++i;
            continue;
        }
        if (ones == 1)
            return false;
        for (int k = 1; k < ones; ++k)
            if (i + k >= line.size() || leading_one_bits(static_cast<unsigned char>(line[i + k])) != 1)
                return false;
        i += std::size_t(ones);
    }
    return true;
}

bool step_file_is_utf8(const std::string &path)
{
    boost::nowide::ifstream in(path);
    if (!in)
        throw RuntimeError("Load step file failed.\nCannot open file for reading.\n");
    std::string line;
    while (std::getline(in, line))
        if (!is_utf8_text(line))
            return false;
    return true;
}

} // namespace Zintra
