#include "format/OBJ.hpp"

#include "config/NumericLocaleGuard.hpp"
#include "format/ArchivePaths.hpp"
#include "format/ObjParser.hpp"
#include "mesh/ObjWriter.hpp"
#include "mesh/TriangleMesh.hpp"
#include "model/Model.hpp"
#include "platform/Translation.hpp"

#include <boost/filesystem.hpp>
#include <boost/log/trivial.hpp>

#include <algorithm>

namespace Zintra {

namespace {

// The text after the last of the separators, the whole text without one.
std::string file_name_part(const std::string &path, const char *separators)
{
    const std::size_t slash = path.find_last_of(separators);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Libraries are looked up only beside the OBJ: a name that would leave its
// folder (absolute, "..") is taken by its file name alone. Empty when there
// is no regular file of that name, so that a device or FIFO never blocks.
std::string resolve_material_library(const boost::filesystem::path &obj_folder, const std::string &name,
                                     std::string &tried_path)
{
    std::string relative = archive_path_stays_inside(name) ? name : file_name_part(name, "/\\");
    std::replace(relative.begin(), relative.end(), '\\', '/');
    tried_path = (obj_folder / relative).string();
    boost::system::error_code ec;
    return !relative.empty() && boost::filesystem::is_regular_file(tried_path, ec) ? tried_path : std::string();
}

float clamp01(float value) { return std::clamp(value, 0.f, 1.f); }

class FaceColoring
{
public:
    FaceColoring(const ObjParser::ObjFileData &data, const ObjParser::MtlFileData &materials, ObjImportInfo &info)
        : m_data(data), m_materials(materials), m_info(info)
    {}

    void add_triangle(int triangle, const ObjParser::ObjCorner *corners[3])
    {
        const ObjParser::ObjNewMtl *material = material_of(triangle);
        if (material == nullptr)
            return;
        ObjColor color;
        const bool sum_too_bright = material->Ka[0] + material->Kd[0] > 1.f || material->Ka[1] + material->Kd[1] > 1.f ||
                                    material->Ka[2] + material->Kd[2] > 1.f;
        for (int c = 0; c < 3; ++c)
            color[c] = clamp01(sum_too_bright ? material->Kd[c] : material->Ka[c] + material->Kd[c]);
        color[3] = material->Tr;
        if (!material->map_Kd.empty()) {
            m_info.has_uv_png                 = true;
            m_info.pngs[material->map_Kd]     = false;
            m_info.uv_map_pngs[triangle]      = material->map_Kd;
        }
        if (!m_data.textureCoordinates.empty()) {
            std::array<float, 6> uv{};
            for (int k = 0; k < 3; ++k) {
                const long long index = corners[k]->coord_idx;
                // Absent or out-of-range texture indices read as (0, 0).
                if (index >= 0 && std::size_t(2 * index + 1) < m_data.textureCoordinates.size()) {
                    uv[2 * k]     = m_data.textureCoordinates[std::size_t(2 * index)];
                    uv[2 * k + 1] = m_data.textureCoordinates[std::size_t(2 * index + 1)];
                }
            }
            m_info.uvs.push_back(uv);
        }
        m_info.face_colors.push_back(color);
    }

private:
    const ObjParser::ObjNewMtl *material_of(int triangle) const
    {
        const std::vector<ObjParser::ObjMaterialRange> &ranges = m_data.usemtls;
        const ObjParser::ObjMaterialRange *range = nullptr;
        if (ranges.size() == 1)
            range = &ranges.front();
        else
            for (const ObjParser::ObjMaterialRange &r : ranges)
                if (r.first_triangle <= triangle && triangle <= r.last_triangle) {
                    range = &r;
                    break;
                }
        if (range == nullptr)
            return nullptr;
        const auto found = m_materials.new_mtl_unmap.find(range->name);
        return found == m_materials.new_mtl_unmap.end() ? nullptr : found->second.get();
    }

    const ObjParser::ObjFileData &m_data;
    const ObjParser::MtlFileData &m_materials;
    ObjImportInfo                &m_info;
};

bool fail_load(const char *path, const std::string &log_tail, const std::string &user_message, std::string &message)
{
    BOOST_LOG_TRIVIAL(error) << "load_obj: failed to parse " << path << ". " << log_tail;
    message = translate(user_message);
    return false;
}

} // namespace

bool load_obj(const char *path, TriangleMesh *mesh, ObjImportInfo &info, std::string &message)
{
    if (mesh == nullptr)
        return false;
    ObjParser::ObjFileData data;
    if (!ObjParser::parse_obj_file(path, data)) {
        BOOST_LOG_TRIVIAL(error) << "load_obj: failed to parse " << path;
        message = translate("load_obj: failed to parse");
        return false;
    }

    ObjParser::MtlFileData materials;
    bool                   has_materials = false;
    const boost::filesystem::path obj_folder = boost::filesystem::path(path).parent_path();
    for (const std::string &library : data.mtllibs) {
        if (library.empty())
            continue;
        has_materials = true;
        std::string       tried_path;
        const std::string mtl_path = resolve_material_library(obj_folder, library, tried_path);
        if (mtl_path.empty()) {
            BOOST_LOG_TRIVIAL(error) << "load_obj: failed to load mtl_path:" << tried_path;
            continue;
        }
        if (!ObjParser::parse_mtl_file(mtl_path, materials)) {
            BOOST_LOG_TRIVIAL(error) << "load_obj:load_mtl: failed to parse " << mtl_path;
            message = translate("load mtl in obj: failed to parse");
            return false;
        }
    }

    // Faces are the runs of corners between terminators.
    const std::vector<ObjParser::ObjCorner> &corners = data.vertices_corners;
    std::size_t face_count = 0, quad_count = 0;
    for (std::size_t i = 0; i < corners.size();) {
        std::size_t end = i;
        while (end < corners.size() && corners[end].vertex_idx != -1)
            ++end;
        const std::size_t size = end - i;
        if (size > 4)
            return fail_load(path, "The file contains polygons with more than 4 vertices.",
                             "The file contains polygons with more than 4 vertices.", message);
        if (size == 1 || size == 2)
            return fail_load(path, "The file contains polygons with less than 3 vertices.",
                             "The file contains polygons with less than 3 vertices.", message);
        if (size > 0) {
            ++face_count;
            quad_count += size == 4;
        }
        i = end + 1;
    }

    indexed_triangle_set its;
    const std::size_t    vertex_count = data.vertices.size() / 7;
    its.vertices.reserve(vertex_count);
    its.indices.reserve(face_count + quad_count);
    if (has_materials) {
        info.is_single_mtl = data.usemtls.size() == 1 && materials.new_mtl_unmap.size() == 1;
        info.face_colors.reserve(face_count + quad_count);
    }
    for (std::size_t v = 0; v < vertex_count; ++v) {
        const float *values = &data.vertices[7 * v];
        its.vertices.emplace_back(values[0], values[1], values[2]);
        if (data.has_vertex_color)
            info.vertex_colors.push_back({ clamp01(values[3]), clamp01(values[4]), clamp01(values[5]), clamp01(values[6]) });
    }

    FaceColoring coloring(data, materials, info);
    for (std::size_t i = 0; i < corners.size();) {
        std::size_t end = i;
        while (end < corners.size() && corners[end].vertex_idx != -1)
            ++end;
        for (std::size_t k = i; k < end; ++k)
            if (corners[k].vertex_idx < 0 || std::size_t(corners[k].vertex_idx) >= vertex_count)
                return fail_load(path, "The file contains invalid vertex index.", "The file contains invalid vertex index.",
                                 message);
        for (std::size_t k = i + 2; k < end; ++k) {
            const ObjParser::ObjCorner *triangle[3] = { &corners[i], &corners[k - 1], &corners[k] };
            its.indices.emplace_back(triangle[0]->vertex_idx, triangle[1]->vertex_idx, triangle[2]->vertex_idx);
            if (has_materials)
                coloring.add_triangle(int(its.indices.size() - 1), triangle);
        }
        i = end + 1;
    }

    *mesh = TriangleMesh(std::move(its));
    if (mesh->stats().number_of_facets == 0) {
        BOOST_LOG_TRIVIAL(error) << "load_obj: This OBJ file couldn't be read because it's empty. " << path;
        message = translate("This OBJ file couldn't be read because it's empty.");
        return false;
    }
    if (mesh->volume() < 0)
        mesh->flip_triangles();
    return true;
}

bool load_obj(const char *path, Model *model, ObjImportInfo &info, std::string &message,
              const std::optional<std::string> &object_name)
{
    if (model == nullptr)
        return false;
    TriangleMesh mesh;
    if (!load_obj(path, &mesh, info, message))
        return false;
    model->add_object(object_name ? *object_name : file_name_part(path, "/"), path, std::move(mesh));
    return true;
}

bool save_obj(const char *path, const TriangleMesh &mesh)
{
    NumericLocaleGuard locale_guard;
    return stl_write_obj(mesh.its, path);
}

bool save_obj(const char *path, const Model &model) { return save_obj(path, model.mesh()); }

bool save_obj(const char *path, const ModelObject &object) { return save_obj(path, object.mesh()); }

} // namespace Zintra
