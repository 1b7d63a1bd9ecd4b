// Wavefront OBJ geometry text and its MTL material text, parsed line by line
// into flat records. A malformed line is skipped; only an unreadable file, an
// over-long line or exhausted memory ends a parse early.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ObjParser {

// Indices are zero-based, -1 when not given. A corner whose vertex index is -1 ends a face.
struct ObjCorner
{
    int vertex_idx = -1;
    int coord_idx  = -1;
    int normal_idx = -1;
};

struct ObjMaterialRange
{
    int         first_corner   = 0;
    int         end_corner     = -1; // -1 until the next range or face closes it
    int         first_triangle = 0;
    int         last_triangle  = -1; // inclusive; first - 1 while the range has no face
    std::string name;
};

struct ObjNamedMark
{
    int         first_corner = 0;
    std::string name;
};

struct ObjSmoothingMark
{
    int first_corner    = 0;
    int smoothing_group = 0;
};

struct ObjFileData
{
    int                version = 0;
    // x, y, z, r, g, b, w per vertex; the colour is 0, 0, 0, 0 when not written.
    std::vector<float> vertices;
    // Set by any vertex line with more than three values; holds for the whole file.
    bool               has_vertex_color = false;
    std::vector<float> textureCoordinates; // u, v
    std::vector<float> normals;            // x, y, z
    std::vector<float> parameters;         // u, v, w
    std::vector<std::string>      mtllibs;
    std::vector<ObjMaterialRange> usemtls;
    std::vector<ObjNamedMark>     objects;
    std::vector<ObjNamedMark>     groups;
    std::vector<ObjSmoothingMark> smoothingGroups;
    // Each face's corners followed by a terminator corner (-1, -1, -1).
    std::vector<ObjCorner>        vertices_corners;
};

struct ObjNewMtl
{
    std::string name;
    float Ns = 0.f, Ni = 0.f, d = 0.f, illum = 0.f, Tr = 1.f;
    float Tf[3] = { 0.f, 0.f, 0.f };
    float Ka[3] = { 0.f, 0.f, 0.f };
    float Kd[3] = { 0.f, 0.f, 0.f };
    float Ks[3] = { 0.f, 0.f, 0.f };
    float Ke[3] = { 0.f, 0.f, 0.f };
    std::string map_Kd;
};

// Materials by exact name; later definitions of a name replace earlier ones.
// The current material (the last "newmtl") belongs to the table, so parses
// into different tables may run at the same time.
struct MtlFileData
{
    std::unordered_map<std::string, std::shared_ptr<ObjNewMtl>> new_mtl_unmap;
    std::string                                                 current_material;
};

// Append to what the record already holds. A last line without a line end is
// parsed too. The file readers return false for an unopenable file or a line
// longer than 64 KiB, and true after running out of memory.
bool parse_obj_file(const std::string &path, ObjFileData &data);
// False for an over-long line or when memory runs out.
bool parse_obj_stream(std::istream &stream, ObjFileData &data);
// False for a malformed line, which then stores nothing.
bool parse_obj_line(const char *line, ObjFileData &data);

bool parse_mtl_file(const std::string &path, MtlFileData &data);
bool parse_mtl_line(const char *line, MtlFileData &data);

} // namespace ObjParser
