// Reading an STL file into a model as a new object, and writing a model, an
// object or a mesh as an STL file.
#pragma once

#include "mesh/StlReader.hpp"

namespace Zintra {

class Model;
class ModelObject;
class TriangleMesh;

// Adds one object named after object_name or, without one, after the file
// name (the text after the last "/"). False, with the model untouched, for an
// unreadable file or one without facets. header_length: 80 for ".stl", 256 for ".oltp".
bool read_stl_into_model(const char *path, Model &model, const char *object_name = nullptr,
                         const stl_progress_callback &progress = {}, int header_length = 80);
inline bool load_stl_model(const char *path, Model &model, const char *object_name = nullptr,
                           const stl_progress_callback &progress = {}, int header_length = 80)
{
    return read_stl_into_model(path, model, object_name, progress, header_length);
}

// The writers log their own error when the file cannot be written; the result is always true.
bool write_stl_file(const char *path, const Model &model, bool binary);
bool write_stl_file(const char *path, const ModelObject &object, bool binary);
bool write_stl_file(const char *path, const TriangleMesh &mesh, bool binary);

} // namespace Zintra
