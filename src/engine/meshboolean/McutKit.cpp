// The cutting kit over CGAL's corefinement: a dispatch checks and converts
// both meshes, computes the Boolean that the filter flags select and keeps one
// fragment per connected component of the result.
#include "meshboolean/McutKit.hpp"

#include "meshboolean/CgalMesh.hpp"
#include "meshboolean/CgalMeshChecks.hpp"

#include <CGAL/Polygon_mesh_processing/connected_components.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/boost/graph/Euler_operations.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <boost/optional.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Zintra::mcut {

struct KitFragment
{
    std::vector<double>   coords;
    std::vector<uint32_t> triangles;
    uint32_t              fragment_location = 0;
    uint32_t              patch_location    = 0;
};

struct KitContext
{
    McDebugCallback                           callback  = nullptr;
    const void                               *user_data = nullptr;
    uint32_t                                  sources = 0, types = 0, severities = 0;
    std::vector<std::unique_ptr<KitFragment>> fragments;
};

namespace {

namespace PMP     = CGAL::Polygon_mesh_processing;
using SurfaceMesh = CGAL::Surface_mesh<CgalKernel::Point_3>;

McResult report(KitContext &context, McResult code, const std::string &message)
{
    const uint32_t severity = MC_DEBUG_SEVERITY_MEDIUM;
    if (context.callback != nullptr && (context.sources & MC_DEBUG_SOURCE_API) != 0 &&
        (context.types & MC_DEBUG_TYPE_ERROR) != 0 && (context.severities & severity) != 0)
        context.callback(MC_DEBUG_SOURCE_API, MC_DEBUG_TYPE_ERROR, uint32_t(-code), severity, message.size(),
                         message.c_str(), context.user_data);
    return code;
}

struct InputMesh
{
    const double   *coords;
    const uint32_t *indices;
    const uint32_t *face_sizes;
    uint32_t        vertex_count;
    uint32_t        face_count;
};

// Why the arrays cannot be a mesh, or empty when they can.
std::string array_fault(const InputMesh &in)
{
    if (in.face_count == 0 || in.vertex_count == 0)
        return "empty mesh";
    if (in.coords == nullptr || in.indices == nullptr || in.face_sizes == nullptr)
        return "null array";
    for (uint64_t i = 0; i < 3 * uint64_t(in.vertex_count); ++i)
        if (!std::isfinite(in.coords[i]))
            return "coordinate not finite";
    for (uint32_t f = 0; f < in.face_count; ++f) {
        if (in.face_sizes[f] != 3)
            return "face is not a triangle";
        for (int k = 0; k < 3; ++k)
            if (in.indices[3 * uint64_t(f) + k] >= in.vertex_count)
                return "vertex index out of range";
    }
    return {};
}

// False when a face cannot be linked in (the mesh is not manifold).
bool to_cgal_mesh(const InputMesh &in, CgalMesh &out)
{
    std::vector<SurfaceMesh::Vertex_index> handles(in.vertex_count);
    out.m.reserve(in.vertex_count, 3 * in.face_count / 2, in.face_count);
    for (uint32_t v = 0; v < in.vertex_count; ++v)
        handles[v] = out.m.add_vertex({in.coords[3 * v], in.coords[3 * v + 1], in.coords[3 * v + 2]});
    for (uint32_t f = 0; f < in.face_count; ++f) {
        const uint32_t *t = in.indices + 3 * uint64_t(f);
        const std::array corners{handles[t[0]], handles[t[1]], handles[t[2]]};
        if (CGAL::Euler::add_face(corners, out.m) == SurfaceMesh::null_face())
            return false;
    }
    return true;
}

std::string mesh_fault(const InputMesh &in, CgalMesh &mesh)
{
    if (std::string fault = array_fault(in); !fault.empty())
        return fault;
    if (!to_cgal_mesh(in, mesh))
        return "mesh is not manifold";
    if (!is_corefinement_operand(mesh))
        return "mesh does not bound a volume";
    if (does_self_intersect(mesh))
        return "mesh intersects itself";
    return {};
}

struct Selection
{
    int      slot; // corefinement output: 0 union, 1 intersection, 2 source - cut, 3 cut - source
    uint32_t fragment_location, patch_location;
};

std::optional<Selection> selection_of(uint32_t flags)
{
    switch (flags & 0x360) {
    case 0x120: return Selection{2, MC_FRAGMENT_LOCATION_ABOVE, MC_PATCH_LOCATION_INSIDE};
    case 0x240: return Selection{3, MC_FRAGMENT_LOCATION_BELOW, MC_PATCH_LOCATION_OUTSIDE};
    case 0x220: return Selection{0, MC_FRAGMENT_LOCATION_ABOVE, MC_PATCH_LOCATION_OUTSIDE};
    case 0x140: return Selection{1, MC_FRAGMENT_LOCATION_BELOW, MC_PATCH_LOCATION_INSIDE};
    default: return std::nullopt;
    }
}

// One fragment per edge-connected component, vertices renumbered per fragment.
// Cut-minus-source fragments come inside out, as a kit seals them.
void collect_fragments(SurfaceMesh &result, const Selection &selection, KitContext &context)
{
    auto component = result.add_property_map<SurfaceMesh::Face_index, std::size_t>("f:component", 0).first;
    const std::size_t count = PMP::connected_components(result, component);
    std::vector<std::unique_ptr<KitFragment>> fragments(count);
    std::vector<std::vector<int64_t>>         local_index(count);
    for (auto &f : fragments) {
        f                    = std::make_unique<KitFragment>();
        f->fragment_location = selection.fragment_location;
        f->patch_location    = selection.patch_location;
    }
    const bool inside_out = selection.slot == 3;
    for (SurfaceMesh::Face_index face : result.faces()) {
        const std::size_t c = component[face];
        KitFragment      &fragment = *fragments[c];
        std::vector<int64_t> &local = local_index[c];
        std::array<uint32_t, 3> triangle{};
        int                     n = 0;
        for (SurfaceMesh::Vertex_index v : result.vertices_around_face(result.halfedge(face))) {
            if (local.size() <= size_t(v))
                local.resize(result.number_of_vertices() + result.number_of_removed_vertices(), -1);
            if (local[v] < 0) {
                local[v] = int64_t(fragment.coords.size() / 3);
                const auto &p = result.point(v);
                fragment.coords.insert(fragment.coords.end(), {p.x(), p.y(), p.z()});
            }
            if (n < 3)
                triangle[n] = uint32_t(local[v]);
            ++n;
        }
        if (n != 3)
            continue;
        if (inside_out)
            std::swap(triangle[1], triangle[2]);
        fragment.triangles.insert(fragment.triangles.end(), triangle.begin(), triangle.end());
    }
    for (auto &f : fragments)
        if (!f->triangles.empty())
            context.fragments.push_back(std::move(f));
}

template<class T>
McResult copy_out(const T *data, uint64_t count, uint64_t bytes, void *destination, uint64_t *bytes_needed)
{
    const uint64_t size = count * sizeof(T);
    if (destination == nullptr) {
        if (bytes_needed == nullptr)
            return MC_INVALID_VALUE;
        *bytes_needed = size;
        return MC_NO_ERROR;
    }
    std::memcpy(destination, data, std::min(size, bytes));
    if (bytes_needed != nullptr)
        *bytes_needed = size;
    return MC_NO_ERROR;
}

} // namespace

McResult mcCreateContext(McContext *context, uint32_t)
{
    if (context == nullptr)
        return MC_INVALID_VALUE;
    *context = new KitContext;
    return MC_NO_ERROR;
}

McResult mcDebugMessageCallback(McContext context, McDebugCallback callback, const void *user_data)
{
    if (context == nullptr)
        return MC_INVALID_VALUE;
    context->callback  = callback;
    context->user_data = user_data;
    return MC_NO_ERROR;
}

McResult mcDebugMessageControl(McContext context, uint32_t source, uint32_t type, uint32_t severity, bool enabled)
{
    if (context == nullptr)
        return MC_INVALID_VALUE;
    const auto set = [enabled](uint32_t &bits, uint32_t mask) { bits = enabled ? bits | mask : bits & ~mask; };
    set(context->sources, source);
    set(context->types, type);
    set(context->severities, severity);
    return MC_NO_ERROR;
}

McResult mcDispatch(McContext context, uint32_t flags, const void *source_coords, const uint32_t *source_indices,
                    const uint32_t *source_face_sizes, uint32_t source_vertex_count, uint32_t source_face_count,
                    const void *cut_coords, const uint32_t *cut_indices, const uint32_t *cut_face_sizes,
                    uint32_t cut_vertex_count, uint32_t cut_face_count)
{
    if (context == nullptr)
        return MC_INVALID_VALUE;
    context->fragments.clear();
    if ((flags & MC_DISPATCH_VERTEX_ARRAY_DOUBLE) == 0)
        return report(*context, MC_INVALID_VALUE, "mcDispatch: only double vertex arrays are supported");
    const std::optional<Selection> selection = selection_of(flags);
    if (!selection)
        return report(*context, MC_INVALID_VALUE, "mcDispatch: unsupported fragment filter");

    const InputMesh source{static_cast<const double *>(source_coords), source_indices, source_face_sizes,
                           source_vertex_count, source_face_count};
    const InputMesh cut{static_cast<const double *>(cut_coords), cut_indices, cut_face_sizes, cut_vertex_count,
                        cut_face_count};
    CgalMesh source_mesh, cut_mesh;
    if (std::string fault = mesh_fault(source, source_mesh); !fault.empty())
        return report(*context, MC_INVALID_VALUE, "mcDispatch: source " + fault);
    if (std::string fault = mesh_fault(cut, cut_mesh); !fault.empty())
        return report(*context, MC_INVALID_VALUE, "mcDispatch: cut " + fault);

    CgalMesh                                    result;
    std::array<boost::optional<SurfaceMesh *>, 4> outputs;
    outputs[selection->slot] = &result.m;
    try {
        const auto params = CGAL::parameters::throw_on_self_intersection(true);
        if (!PMP::corefine_and_compute_boolean_operations(source_mesh.m, cut_mesh.m, outputs, params,
                                                          params)[selection->slot])
            return report(*context, MC_INVALID_OPERATION, "mcDispatch: the Boolean could not be computed");
    } catch (const std::exception &e) {
        return report(*context, MC_INVALID_OPERATION, std::string("mcDispatch: ") + e.what());
    }
    collect_fragments(result.m, *selection, *context);
    return MC_NO_ERROR;
}

McResult mcGetConnectedComponents(McContext context, uint32_t type, uint32_t num_entries,
                                  McConnectedComponent *components, uint32_t *num_components)
{
    if (context == nullptr || type != MC_CONNECTED_COMPONENT_TYPE_FRAGMENT)
        return MC_INVALID_VALUE;
    if (components == nullptr) {
        if (num_components == nullptr)
            return MC_INVALID_VALUE;
        *num_components = uint32_t(context->fragments.size());
        return MC_NO_ERROR;
    }
    const size_t n = std::min<size_t>(num_entries, context->fragments.size());
    for (size_t i = 0; i < n; ++i)
        components[i] = context->fragments[i].get();
    if (num_components != nullptr)
        *num_components = uint32_t(n);
    return MC_NO_ERROR;
}

McResult mcGetConnectedComponentData(McContext context, McConnectedComponent component, uint64_t kind,
                                     uint64_t bytes, void *destination, uint64_t *bytes_needed)
{
    if (context == nullptr || component == nullptr ||
        std::none_of(context->fragments.begin(), context->fragments.end(),
                     [component](const auto &f) { return f.get() == component; }))
        return MC_INVALID_VALUE;
    switch (kind) {
    case MC_CONNECTED_COMPONENT_DATA_VERTEX_DOUBLE:
        return copy_out(component->coords.data(), component->coords.size(), bytes, destination, bytes_needed);
    case MC_CONNECTED_COMPONENT_DATA_FACE_TRIANGULATION:
        return copy_out(component->triangles.data(), component->triangles.size(), bytes, destination, bytes_needed);
    case MC_CONNECTED_COMPONENT_DATA_PATCH_LOCATION:
        return copy_out(&component->patch_location, 1, bytes, destination, bytes_needed);
    case MC_CONNECTED_COMPONENT_DATA_FRAGMENT_LOCATION:
        return copy_out(&component->fragment_location, 1, bytes, destination, bytes_needed);
    default: return MC_INVALID_VALUE;
    }
}

McResult mcReleaseConnectedComponents(McContext context, uint32_t count, const McConnectedComponent *components)
{
    if (context == nullptr)
        return MC_INVALID_VALUE;
    if (count == 0 || components == nullptr) {
        context->fragments.clear();
        return MC_NO_ERROR;
    }
    auto &all = context->fragments;
    for (uint32_t i = 0; i < count; ++i)
        all.erase(std::remove_if(all.begin(), all.end(), [&](const auto &f) { return f.get() == components[i]; }),
                  all.end());
    return MC_NO_ERROR;
}

McResult mcReleaseContext(McContext context)
{
    delete context;
    return MC_NO_ERROR;
}

} // namespace Zintra::mcut
