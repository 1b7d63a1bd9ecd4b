#include "format/STL.hpp"

#include "mesh/StlWriter.hpp"
#include "mesh/TriangleMesh.hpp"
#include "model/Model.hpp"

#include <cstring>

namespace Zintra {

bool read_stl_into_model(const char *path, Model &model, const char *object_name, const stl_progress_callback &progress, int header_length)
{
    TriangleMesh mesh;
    if (!mesh.read_stl_file(path, true, progress, header_length) || mesh.stats().number_of_facets == 0)
        return false;
    std::string name;
    if (object_name != nullptr) {
        name = object_name;
    } else {
        const char *slash = std::strrchr(path, '/');
        name              = slash != nullptr ? slash + 1 : path;
    }
    model.add_object(name, path, std::move(mesh));
    return true;
}

bool write_stl_file(const char *path, const TriangleMesh &mesh, bool binary)
{
    if (binary)
        its_write_stl_binary(path, "", mesh.its.indices, mesh.its.vertices);
    else
        its_write_stl_ascii(path, "", mesh.its.indices, mesh.its.vertices);
    return true;
}

bool write_stl_file(const char *path, const Model &model, bool binary) { return write_stl_file(path, model.mesh(), binary); }

bool write_stl_file(const char *path, const ModelObject &object, bool binary) { return write_stl_file(path, object.mesh(), binary); }

} // namespace Zintra
