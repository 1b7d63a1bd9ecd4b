// Reading an OBJ file with its MTL material libraries into a triangle mesh
// (or a new model object) with the colours and texture use beside it, and
// writing models, objects and meshes as OBJ text.
#pragma once

#include "model/ModelLoadingTypes.hpp"

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Zintra {

class Model;
class ModelObject;
class TriangleMesh;

struct ObjImportInfo
{
    // One per mesh vertex when any vertex line carries a colour; channels clamped to 0..1.
    std::vector<ObjColor> vertex_colors;
    // One per triangle whose material was found, in triangle order.
    std::vector<ObjColor> face_colors;
    // Exactly one "usemtl" and exactly one material in the libraries.
    bool is_single_mtl = false;
    // Three (u, v) pairs per coloured triangle, when the file has texture coordinates.
    std::vector<std::array<float, 6>> uvs;
    // Texture file names (the materials' map_Kd), each with a flag the colour dialog sets.
    std::map<std::string, bool> pngs;
    std::unordered_map<int, std::string> uv_map_pngs;
    bool has_uv_png = false;
};

// False with a translated message (and an error log naming the file) when the
// file cannot be used; a null mesh gives false with the message untouched.
bool load_obj(const char *path, TriangleMesh *mesh, ObjImportInfo &info, std::string &message);
// Adds one object named object_name or, without one, after the file name (the
// text after the last "/", as for STL files); the model is unchanged on failure.
bool load_obj(const char *path, Model *model, ObjImportInfo &info, std::string &message,
              const std::optional<std::string> &object_name = std::nullopt);

// Vertices and faces only; false when the file cannot be opened.
bool save_obj(const char *path, const Model &model);
bool save_obj(const char *path, const ModelObject &object);
bool save_obj(const char *path, const TriangleMesh &mesh);

} // namespace Zintra
