// Whether an OpenGL version text (as glGetString(GL_VERSION) returns it, for
// example "4.5 (Compatibility Profile) Mesa 22.3.6") names at least a version.
#pragma once

#include <string>

namespace Zintra {

// The version is the part before the first blank (a leading blank leaves it
// empty); its first two dot-separated numbers are major and minor, each read
// like strtol (0 without digits, a missing minor is 0).
bool gl_version_at_least(const std::string &version_text, unsigned required_major, unsigned required_minor);

} // namespace Zintra
