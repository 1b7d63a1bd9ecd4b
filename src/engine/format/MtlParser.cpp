// The MTL half of the OBJ parser: material definitions by "newmtl" name.
#include "format/ObjParser.hpp"

#include "config/NumericLocaleGuard.hpp"
#include "format/ObjTextScanning.hpp"
#include "format/TextLineReader.hpp"

#include <boost/log/trivial.hpp>

#include <cstring>

namespace ObjParser {

using namespace Zintra::ObjText;

namespace {

// Three reals, the first two followed by a blank, the third by the line end or a blank.
bool read_triple(const char *p, float (&out)[3])
{
    p = skip_blanks(p);
    float values[3];
    for (int i = 0; i < 3; ++i) {
        values[i] = read_float(p);
        if (i < 2 ? !is_blank(*p) : !ends_or_blank(*p))
            return false;
        p = skip_blanks(p);
    }
    std::memcpy(out, values, sizeof(values));
    return true;
}

float read_single(const char *p)
{
    p = skip_blanks(p);
    return read_float(p);
}

bool starts_with(const char *p, const char *keyword) { return std::strncmp(p, keyword, std::strlen(keyword)) == 0; }

} // namespace

bool parse_mtl_line(const char *line, MtlFileData &data)
{
    const char *p = skip_blanks(line);
    if (*p == 'n') {
        if (!starts_with(p, "newmtl"))
            return false;
        data.current_material                     = skip_blanks(p + 6);
        data.new_mtl_unmap[data.current_material] = std::make_shared<ObjNewMtl>();
        return true;
    }
    // Values before the first "newmtl" are parsed and dropped.
    ObjNewMtl  dropped;
    const auto found    = data.new_mtl_unmap.find(data.current_material);
    ObjNewMtl &material = found != data.new_mtl_unmap.end() ? *found->second : dropped;
    switch (*p) {
    case 'K':
        switch (p[1]) {
        case 'a': return read_triple(p + 2, material.Ka);
        case 'd': return read_triple(p + 2, material.Kd);
        case 's': return read_triple(p + 2, material.Ks);
        case 'e': return read_triple(p + 2, material.Ke);
        default: return true;
        }
    case 'T':
        switch (p[1]) {
        case 'f': return read_triple(p + 2, material.Tf);
        case 'r': material.Tr = read_single(p + 2); return true;
        default: return true;
        }
    case 'N':
        switch (p[1]) {
        case 's': material.Ns = read_single(p + 2); return true;
        case 'i': material.Ni = read_single(p + 2); return true;
        default: return true;
        }
    case 'd': material.d = read_single(p + 1); return true;
    case 'i':
        if (!starts_with(p, "illum"))
            return false;
        material.illum = read_single(p + 5);
        return true;
    case 'm':
        if (!starts_with(p, "map_Kd"))
            return false;
        material.map_Kd = skip_blanks(p + 6);
        return true;
    default: return true;
    }
}

bool parse_mtl_file(const std::string &path, MtlFileData &data)
{
    Zintra::NumericLocaleGuard locale_guard;
    data.current_material.clear();
    const Zintra::TextLinesResult result =
        Zintra::read_text_file_lines(path, [&data](const char *line) { parse_mtl_line(line, data); });
    return Zintra::file_lines_read(result, "MtlParser");
}

} // namespace ObjParser
