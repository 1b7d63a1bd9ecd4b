// Writing a mesh as a Wavefront OBJ file: vertices and faces only.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"

// False when the file cannot be opened (logged).
bool stl_write_obj(const indexed_triangle_set &its, const char *path);
