#include "launcher/GlVersion.hpp"

#include <cstdlib>

namespace Zintra {

namespace {

// The leading decimal integer of a text, as strtol reads it, taken as unsigned.
unsigned leading_number(const std::string &text)
{
    return static_cast<unsigned>(std::strtol(text.c_str(), nullptr, 10));
}

} // namespace

bool gl_version_at_least(const std::string &version_text, unsigned required_major, unsigned required_minor)
{
    const std::string version = version_text.substr(0, version_text.find(' '));
    const size_t      dot     = version.find('.');
    const unsigned    major   = leading_number(version.substr(0, dot));
    const unsigned    minor   = dot == std::string::npos ? 0u : leading_number(version.substr(dot + 1, version.find('.', dot + 1) - dot - 1));
    if (major != required_major)
        return major > required_major;
    return minor >= required_minor;
}

} // namespace Zintra
