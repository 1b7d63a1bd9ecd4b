#include "format/ObjParser.hpp"

#include "config/NumericLocaleGuard.hpp"
#include "format/ObjTextScanning.hpp"
#include "format/TextLineReader.hpp"

#include <boost/log/trivial.hpp>

#include <cstring>
#include <limits>

namespace ObjParser {

using namespace Zintra::ObjText;

namespace {

// Indices beyond 32 bits are malformed, never wrapped.
bool read_index(const char *&p, int &out)
{
    long value = 0;
    if (!read_long(p, value) || value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return false;
    out = int(value);
    return true;
}

// Positive n is n - 1, 0 is absent (-1), negative counts back from the end.
// A relative index that lands before the first element stays invalid rather
// than turning into the face-end mark.
int convert_index(int index, std::size_t count_read)
{
    if (index > 0)
        return index - 1;
    if (index == 0)
        return -1;
    const long long relative = (long long)index + (long long)count_read;
    return relative < 0 ? std::numeric_limits<int>::min() : int(relative);
}

int triangles_of_face(std::size_t corners) { return corners == 3 ? 1 : corners == 4 ? 2 : 0; }

// Triangles of the faces read so far, counted as the import numbers them.
int triangles_read(const std::vector<ObjCorner> &corners)
{
    int         triangles  = 0;
    std::size_t face_start = 0;
    for (std::size_t i = 0; i < corners.size(); ++i)
        if (corners[i].vertex_idx == -1) {
            triangles += triangles_of_face(i - face_start);
            face_start = i + 1;
        }
    return triangles;
}

bool parse_vertex(const char *p, ObjFileData &data)
{
    float v[7] = { 0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f };
    v[0] = read_float(p);
    if (!is_blank(*p))
        return false;
    v[1] = read_float(p);
    if (!is_blank(*p))
        return false;
    v[2] = read_float(p);
    if (!ends_or_blank(*p))
        return false;
    p = skip_blanks(p);
    if (*p != 0) {
        data.has_vertex_color = true;
        for (int i = 3; i < 6; ++i) {
            v[i] = read_float(p);
            if (!ends_or_blank(*p))
                return false;
            p = skip_blanks(p);
        }
        v[6] = 1.f;
        if (*p != 0) {
            v[6] = read_float(p);
            if (!ends_or_blank(*p))
                return false;
        }
    }
    data.vertices.insert(data.vertices.end(), v, v + 7);
    return true;
}

bool parse_texture_coordinate(const char *p, ObjFileData &data)
{
    p             = skip_blanks(p);
    const float u = read_float(p);
    if (!is_blank(*p))
        return false;
    p       = skip_blanks(p);
    float v = 0.f;
    if (*p != 0) {
        v = read_float(p);
        if (!ends_or_blank(*p))
            return false;
    }
    if (!only_blanks_left(p))
        return false;
    data.textureCoordinates.push_back(u);
    data.textureCoordinates.push_back(v);
    return true;
}

bool parse_normal(const char *p, ObjFileData &data)
{
    float n[3];
    n[0] = read_float(p);
    if (!is_blank(*p))
        return false;
    n[1] = read_float(p);
    if (!is_blank(*p))
        return false;
    n[2] = read_float(p);
    if (!ends_or_blank(*p) || !only_blanks_left(p))
        return false;
    data.normals.insert(data.normals.end(), n, n + 3);
    return true;
}

bool parse_parameter(const char *p, ObjFileData &data)
{
    float uvw[3] = { 0.f, 0.f, 0.f };
    for (int i = 0; i < 2; ++i) {
        uvw[i] = read_float(p);
        if (!ends_or_blank(*p))
            return false;
    }
    p = skip_blanks(p);
    if (*p != 0) {
        uvw[2] = read_float(p);
        if (!ends_or_blank(*p))
            return false;
    }
    if (!only_blanks_left(p))
        return false;
    data.parameters.insert(data.parameters.end(), uvw, uvw + 3);
    return true;
}

bool read_corner(const char *&p, const ObjFileData &data, ObjCorner &corner)
{
    int vertex = 0, coord = 0, normal = 0;
    if (!read_index(p, vertex) || !(ends_or_blank(*p) || *p == '/'))
        return false;
    if (*p == '/') {
        ++p;
        if (*p != '/' && !(read_index(p, coord) && (ends_or_blank(*p) || *p == '/')))
            return false;
        if (*p == '/') {
            ++p;
            if (!read_index(p, normal) || !ends_or_blank(*p))
                return false;
        }
    }
    corner.vertex_idx = convert_index(vertex, data.vertices.size() / 7);
    corner.coord_idx  = convert_index(coord, data.textureCoordinates.size() / 2);
    corner.normal_idx = convert_index(normal, data.normals.size() / 3);
    return true;
}

bool parse_face(const char *p, ObjFileData &data)
{
    p = skip_blanks(p);
    if (*p == 0)
        return false;
    std::vector<ObjCorner> &corners = data.vertices_corners;
    const std::size_t       first   = corners.size();
    while (*p != 0) {
        ObjCorner corner;
        if (!read_corner(p, data, corner)) {
            // A face that fails part-way adds none of its corners.
            corners.resize(first);
            return false;
        }
        corners.push_back(corner);
        p = skip_blanks(p);
    }
    if (!data.usemtls.empty()) {
        ObjMaterialRange &range = data.usemtls.back();
        range.end_corner        = int(corners.size());
        std::size_t face_start  = corners.size();
        while (face_start > 0 && corners[face_start - 1].vertex_idx != -1)
            --face_start;
        range.last_triangle += triangles_of_face(corners.size() - face_start);
    }
    corners.push_back({ -1, -1, -1 });
    return true;
}

bool parse_object(const char *p, ObjFileData &data)
{
    p                 = skip_blanks(p);
    const char *start = p;
    while (*p != 0 && !is_blank(*p))
        ++p;
    std::string name(start, p);
    if (!only_blanks_left(p))
        return false;
    data.objects.push_back({ int(data.vertices_corners.size()), std::move(name) });
    return true;
}

bool parse_smoothing(const char *p, ObjFileData &data)
{
    p          = skip_blanks(p);
    long group = 0;
    if (!read_long(p, group) || !ends_or_blank(*p) || !only_blanks_left(p))
        return false;
    data.smoothingGroups.push_back({ int(data.vertices_corners.size()), int(group) });
    return true;
}

void add_material_range(std::string name, ObjFileData &data)
{
    const int corner_count = int(data.vertices_corners.size());
    // The first range starts after the triangles of faces read before it, so
    // range numbers match the import's triangle numbers.
    const int first_triangle =
        data.usemtls.empty() ? triangles_read(data.vertices_corners) : data.usemtls.back().last_triangle + 1;
    if (!data.usemtls.empty())
        data.usemtls.back().end_corner = corner_count;
    data.usemtls.push_back({ corner_count, -1, first_triangle, first_triangle - 1, std::move(name) });
}

} // namespace

bool parse_obj_line(const char *line, ObjFileData &data)
{
    const char *p = skip_blanks(line);
    switch (*p) {
    case 0:
    case '#': return true;
    case 'v':
        switch (p[1]) {
        case ' ':
        case '\t': return parse_vertex(p + 2, data);
        case 't': return is_blank(p[2]) && parse_texture_coordinate(p + 3, data);
        case 'n': return is_blank(p[2]) && parse_normal(p + 3, data);
        case 'p': return is_blank(p[2]) && parse_parameter(p + 3, data);
        default: return false;
        }
    case 'f': return parse_face(p + 1, data);
    case 'g': data.groups.push_back({ int(data.vertices_corners.size()), std::string(p + 1) }); return true;
    case 'o': return parse_object(p + 1, data);
    case 's': return is_blank(p[1]) && parse_smoothing(p + 2, data);
    case 'm':
        if (std::strncmp(p, "mtllib", 6) != 0)
            return false;
        data.mtllibs.emplace_back(skip_blanks(p + 6));
        return true;
    case 'u':
        if (std::strncmp(p, "usemtl", 6) != 0)
            return false;
        add_material_range(skip_blanks(p + 6), data);
        return true;
    default: BOOST_LOG_TRIVIAL(error) << "ObjParser: Unknown command: " << *p; return true;
    }
}

bool parse_obj_file(const std::string &path, ObjFileData &data)
{
    Zintra::NumericLocaleGuard locale_guard;
    const Zintra::TextLinesResult result =
        Zintra::read_text_file_lines(path, [&data](const char *line) { parse_obj_line(line, data); });
    return Zintra::file_lines_read(result, "ObjParser");
}

bool parse_obj_stream(std::istream &stream, ObjFileData &data)
{
    Zintra::NumericLocaleGuard locale_guard;
    const Zintra::TextLinesResult result = Zintra::read_text_lines(
        [&stream](char *buffer, std::size_t size) {
            stream.read(buffer, std::streamsize(size));
            return std::size_t(stream.gcount());
        },
        [&data](const char *line) { parse_obj_line(line, data); });
    // Unlike the file reader, a stream read that ran out of memory fails.
    return Zintra::file_lines_read(result, "ObjParser") && result == Zintra::TextLinesResult::done;
}

} // namespace ObjParser
