#include "meshboolean/McutBoolean.hpp"

#include "platform/Exception.hpp"
#include "mesh/MeshConnectivity.hpp"
#include "meshboolean/McutKit.hpp"

#include <boost/log/trivial.hpp>

#include <cstdio>
#include <limits>
#include <map>

namespace Zintra {

using namespace mcut;

namespace {

// Fills a list-valued component datum in the kit's two steps: size, then data.
template<class T>
std::vector<T> component_list(McContext context, McConnectedComponent component, uint64_t kind)
{
    uint64_t bytes = 0;
    mcGetConnectedComponentData(context, component, kind, 0, nullptr, &bytes);
    std::vector<T> data(bytes / sizeof(T), T(0));
    mcGetConnectedComponentData(context, component, kind, data.size() * sizeof(T), data.data(), nullptr);
    return data;
}

uint32_t component_location(McContext context, McConnectedComponent component, uint64_t kind)
{
    uint32_t location = 0;
    mcGetConnectedComponentData(context, component, kind, sizeof(location), &location, nullptr);
    return location;
}

// Releases the kit context on every way out of a pair run.
struct ContextOwner
{
    McContext context = nullptr;
    ~ContextOwner()
    {
        if (context != nullptr)
            mcReleaseContext(context);
    }
};

} // namespace

void mesh_to_mcut_arrays(const TriangleMesh &mesh, McutMeshArrays &arrays, const Transform3d &trafo)
{
    arrays.vertex_coords.reserve(arrays.vertex_coords.size() + 3 * mesh.its.vertices.size());
    for (const Vec3f &v : mesh.its.vertices) {
        const Vec3d p = trafo * v.cast<double>();
        arrays.vertex_coords.insert(arrays.vertex_coords.end(), {p.x(), p.y(), p.z()});
    }
    for (const Vec3i &f : mesh.its.indices) {
        arrays.face_indices.insert(arrays.face_indices.end(), {uint32_t(f[0]), uint32_t(f[1]), uint32_t(f[2])});
        arrays.face_sizes.push_back(3);
    }
}

std::unique_ptr<McutMeshArrays> its_to_mcut_arrays(const indexed_triangle_set &its)
{
    auto arrays = std::make_unique<McutMeshArrays>();
    mesh_to_mcut_arrays(TriangleMesh(its), *arrays, Transform3d::Identity());
    return arrays;
}

indexed_triangle_set mcut_boolean_mesh_to_its(const McutMeshArrays &arrays)
{
    if (arrays.vertex_coords.size() % 3 != 0 || arrays.vertex_coords.size() / 3 > uint64_t(INT32_MAX) ||
        arrays.face_sizes.size() > uint64_t(INT32_MAX))
        throw InvalidArgument("mesh arrays: bad coordinate or face count");
    indexed_triangle_set its;
    const size_t         vertex_count = arrays.vertex_coords.size() / 3;
    its.vertices.reserve(vertex_count);
    for (size_t i = 0; i < vertex_count; ++i)
        its.vertices.emplace_back(float(arrays.vertex_coords[3 * i]), float(arrays.vertex_coords[3 * i + 1]),
                                  float(arrays.vertex_coords[3 * i + 2]));
    its.indices.reserve(arrays.face_sizes.size());
    size_t position = 0;
    for (uint32_t size : arrays.face_sizes) {
        if (size != 3 || position + 3 > arrays.face_indices.size())
            throw InvalidArgument("mesh arrays: face is not a triangle");
        Vec3i face;
        for (int k = 0; k < 3; ++k) {
            const uint32_t index = arrays.face_indices[position + k];
            if (index >= vertex_count)
                throw InvalidArgument("mesh arrays: vertex index out of range");
            face[k] = int(index);
        }
        its.indices.push_back(face);
        position += 3;
    }
    return its;
}

TriangleMesh mcut_arrays_to_mesh(const McutMeshArrays &arrays) { return TriangleMesh(mcut_boolean_mesh_to_its(arrays)); }

bool mcut_arrays_empty(const McutMeshArrays &arrays)
{
    return arrays.vertex_coords.empty() || arrays.face_indices.empty();
}

void mcut_concatenate(McutMeshArrays &src, const McutMeshArrays &cut)
{
    indexed_triangle_set all = mcut_boolean_mesh_to_its(src);
    its_merge(all, mcut_boolean_mesh_to_its(cut));
    src = std::move(*its_to_mcut_arrays(all));
}

bool mcut_boolean_pair(McutMeshArrays &src, const McutMeshArrays &cut, const std::string &operation)
{
    ContextOwner owner;
    mcCreateContext(&owner.context, 0);
    McContext context = owner.context;
    mcDebugMessageCallback(context, &mcDebugOutput, nullptr);
    mcDebugMessageControl(context, MC_DEBUG_SOURCE_ALL, MC_DEBUG_TYPE_ERROR, MC_DEBUG_SEVERITY_MEDIUM, true);

    const std::map<std::string, uint32_t> filters{
        {"A_NOT_B", MC_DISPATCH_FILTER_FRAGMENT_LOCATION_ABOVE | MC_DISPATCH_FILTER_FRAGMENT_SEALING_INSIDE},
        {"B_NOT_A", MC_DISPATCH_FILTER_FRAGMENT_LOCATION_BELOW | MC_DISPATCH_FILTER_FRAGMENT_SEALING_OUTSIDE},
        {"UNION", MC_DISPATCH_FILTER_FRAGMENT_LOCATION_ABOVE | MC_DISPATCH_FILTER_FRAGMENT_SEALING_OUTSIDE},
        {"INTERSECTION", MC_DISPATCH_FILTER_FRAGMENT_LOCATION_BELOW | MC_DISPATCH_FILTER_FRAGMENT_SEALING_INSIDE}};
    const auto filter = filters.find(operation);
    if (filter == filters.end())
        return false;
    const bool is_union = operation == "UNION";
    if (src.vertex_coords.empty() && (is_union || operation == "B_NOT_A")) {
        src = cut;
        return true;
    }

    const auto too_big = [](const McutMeshArrays &a) {
        return a.vertex_coords.size() / 3 > std::numeric_limits<uint32_t>::max() ||
               a.face_sizes.size() > std::numeric_limits<uint32_t>::max();
    };
    const McResult dispatched =
        too_big(src) || too_big(cut)
            ? MC_INVALID_VALUE
            : mcDispatch(context, filter->second | MC_DISPATCH_VERTEX_ARRAY_DOUBLE | MC_DISPATCH_ENFORCE_GENERAL_POSITION,
                         src.vertex_coords.data(), src.face_indices.data(), src.face_sizes.data(),
                         uint32_t(src.vertex_coords.size() / 3), uint32_t(src.face_sizes.size()),
                         cut.vertex_coords.data(), cut.face_indices.data(), cut.face_sizes.data(),
                         uint32_t(cut.vertex_coords.size() / 3), uint32_t(cut.face_sizes.size()));
    if (dispatched != MC_NO_ERROR) {
        BOOST_LOG_TRIVIAL(debug) << "MCUT mcDispatch fails! err=" << dispatched;
        if (is_union)
            mcut_concatenate(src, cut);
        return is_union;
    }

    uint32_t       count   = 0;
    const McResult counted = mcGetConnectedComponents(context, MC_CONNECTED_COMPONENT_TYPE_FRAGMENT, 0, nullptr, &count);
    if (counted != MC_NO_ERROR || count == 0) {
        BOOST_LOG_TRIVIAL(debug) << "MCUT mcGetConnectedComponents fails! err=" << counted << ", numConnComps" << count;
        if (counted == MC_NO_ERROR && is_union) {
            mcut_concatenate(src, cut);
            return true;
        }
        // Nothing of the source is left outside the cut: the difference is empty.
        if (counted == MC_NO_ERROR && operation == "A_NOT_B") {
            src = McutMeshArrays{};
            return true;
        }
        return false;
    }

    std::vector<McConnectedComponent> components(count, nullptr);
    mcGetConnectedComponents(context, MC_CONNECTED_COMPONENT_TYPE_FRAGMENT, count, components.data(), nullptr);
    McutMeshArrays out;
    uint32_t       offset = 0;
    for (McConnectedComponent component : components) {
        const std::vector<double> coords = component_list<double>(context, component, MC_CONNECTED_COMPONENT_DATA_VERTEX_DOUBLE);
        std::vector<uint32_t> indices =
            component_list<uint32_t>(context, component, MC_CONNECTED_COMPONENT_DATA_FACE_TRIANGULATION);
        const uint32_t patch    = component_location(context, component, MC_CONNECTED_COMPONENT_DATA_PATCH_LOCATION);
        const uint32_t fragment = component_location(context, component, MC_CONNECTED_COMPONENT_DATA_FRAGMENT_LOCATION);
        out.vertex_coords.insert(out.vertex_coords.end(), coords.begin(), coords.end());
        for (uint32_t &i : indices)
            i += offset;
        if (fragment == MC_FRAGMENT_LOCATION_BELOW && patch == MC_PATCH_LOCATION_OUTSIDE)
            for (size_t t = 0; t + 2 < indices.size(); t += 3)
                std::swap(indices[t], indices[t + 2]);
        out.face_indices.insert(out.face_indices.end(), indices.begin(), indices.end());
        out.face_sizes.insert(out.face_sizes.end(), indices.size() / 3, 3u);
        offset += uint32_t(coords.size() / 3);
    }
    mcReleaseConnectedComponents(context, 0, nullptr);
    src = std::move(out);
    return true;
}

void mcut_boolean(McutMeshArrays &src, const McutMeshArrays &cut, const std::string &operation)
{
    const std::vector<indexed_triangle_set> source_parts = its_split(mcut_boolean_mesh_to_its(src));
    const std::vector<indexed_triangle_set> cut_parts    = its_split(mcut_boolean_mesh_to_its(cut));
    if (source_parts.empty() && operation == "UNION") {
        src = cut;
        return;
    }
    if (cut_parts.empty())
        return;

    std::vector<std::unique_ptr<McutMeshArrays>> cut_records;
    for (const indexed_triangle_set &part : cut_parts)
        cut_records.push_back(its_to_mcut_arrays(part));
    indexed_triangle_set result;
    if (operation == "INTERSECTION") {
        for (const indexed_triangle_set &source_part : source_parts)
            for (const auto &cut_record : cut_records) {
                std::unique_ptr<McutMeshArrays> record = its_to_mcut_arrays(source_part);
                if (mcut_boolean_pair(*record, *cut_record, operation))
                    its_merge(result, mcut_boolean_mesh_to_its(*record));
            }
    } else {
        for (const indexed_triangle_set &source_part : source_parts) {
            std::unique_ptr<McutMeshArrays> record = its_to_mcut_arrays(source_part);
            for (const auto &cut_record : cut_records)
                mcut_boolean_pair(*record, *cut_record, operation);
            its_merge(result, mcut_boolean_mesh_to_its(*record));
        }
    }
    src = std::move(*its_to_mcut_arrays(result));
}

void mcut_make_boolean(const TriangleMesh &source, const TriangleMesh &cut, std::vector<TriangleMesh> &result,
                       const std::string &operation)
{
    McutMeshArrays src, cut_arrays;
    mesh_to_mcut_arrays(source, src, Transform3d::Identity());
    mesh_to_mcut_arrays(cut, cut_arrays, Transform3d::Identity());
    mcut_boolean(src, cut_arrays, operation);
    TriangleMesh mesh = mcut_arrays_to_mesh(src);
    if (mesh.stats().number_of_facets > 0)
        result.push_back(std::move(mesh));
}

void mcDebugOutput(uint32_t source, uint32_t type, uint32_t id, uint32_t severity, uint64_t, const char *message,
                   const void *)
{
    char head[64];
    std::snprintf(head, sizeof(head), "mcut mcDebugOutput message ( %d ): ", int(id));
    BOOST_LOG_TRIVIAL(debug) << head << (message != nullptr ? message : "") << " ";
    const auto log_known = [](const char *text) {
        if (text != nullptr)
            BOOST_LOG_TRIVIAL(debug) << text;
    };
    log_known(source == MC_DEBUG_SOURCE_API ? "Source: API" : source == MC_DEBUG_SOURCE_KERNEL ? "Source: Kernel" : nullptr);
    log_known(type == MC_DEBUG_TYPE_ERROR                ? "Type: Error"
              : type == MC_DEBUG_TYPE_DEPRECATED_BEHAVIOR ? "Type: Deprecated Behaviour"
              : type == MC_DEBUG_TYPE_OTHER               ? "Type: Other"
                                                          : nullptr);
    log_known(severity == MC_DEBUG_SEVERITY_HIGH           ? "Severity: high"
              : severity == MC_DEBUG_SEVERITY_MEDIUM       ? "Severity: medium"
              : severity == MC_DEBUG_SEVERITY_LOW          ? "Severity: low"
              : severity == MC_DEBUG_SEVERITY_NOTIFICATION ? "Severity: notification"
                                                           : nullptr);
}

} // namespace Zintra
