// Writing an indexed triangle set as ASCII or binary STL; facet normals are
// computed from the vertex positions.
#pragma once

#include "geometry/Point.hpp"

#include <vector>

namespace Zintra {

// False when the file cannot be opened (logged).
bool its_write_stl_ascii(const char *path, const char *label, const std::vector<Vec3i> &indices, const std::vector<Vec3f> &vertices);
// A label (may be null or empty) goes into the 80-byte header, cut to 80 bytes.
bool its_write_stl_binary(const char *path, const char *label, const std::vector<Vec3i> &indices, const std::vector<Vec3f> &vertices);

} // namespace Zintra
