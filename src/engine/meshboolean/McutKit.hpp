// The mesh-cutting kit behind the MCUT-style Booleans: a context-based call
// set (0 = success) whose dispatch cuts a source mesh by a cut mesh and keeps
// the fragments its filter flags ask for, computed by CGAL's corefinement.
// Inputs must be closed, bound a volume and not intersect themselves.
#pragma once

#include <cstdint>

namespace Zintra::mcut {

using McResult = int32_t;
constexpr McResult MC_NO_ERROR      = 0;
constexpr McResult MC_INVALID_VALUE = -1;
constexpr McResult MC_INVALID_OPERATION = -2;

struct KitContext;
struct KitFragment;
using McContext            = KitContext *;
using McConnectedComponent = KitFragment *;

// Dispatch flags.
constexpr uint32_t MC_DISPATCH_VERTEX_ARRAY_DOUBLE             = 0x2;
constexpr uint32_t MC_DISPATCH_FILTER_FRAGMENT_LOCATION_ABOVE  = 0x20;
constexpr uint32_t MC_DISPATCH_FILTER_FRAGMENT_LOCATION_BELOW  = 0x40;
constexpr uint32_t MC_DISPATCH_FILTER_FRAGMENT_SEALING_INSIDE  = 0x100;
constexpr uint32_t MC_DISPATCH_FILTER_FRAGMENT_SEALING_OUTSIDE = 0x200;
constexpr uint32_t MC_DISPATCH_ENFORCE_GENERAL_POSITION        = 0x8000;

constexpr uint32_t MC_CONNECTED_COMPONENT_TYPE_FRAGMENT = 1;

// Data kinds of a component.
constexpr uint64_t MC_CONNECTED_COMPONENT_DATA_VERTEX_DOUBLE        = 0x4;
constexpr uint64_t MC_CONNECTED_COMPONENT_DATA_PATCH_LOCATION       = 0x800;
constexpr uint64_t MC_CONNECTED_COMPONENT_DATA_FRAGMENT_LOCATION    = 0x400;
constexpr uint64_t MC_CONNECTED_COMPONENT_DATA_FACE_TRIANGULATION   = 0x80000;

constexpr uint32_t MC_FRAGMENT_LOCATION_ABOVE = 1, MC_FRAGMENT_LOCATION_BELOW = 2;
constexpr uint32_t MC_PATCH_LOCATION_INSIDE = 1, MC_PATCH_LOCATION_OUTSIDE = 2;

constexpr uint32_t MC_DEBUG_SOURCE_API = 1, MC_DEBUG_SOURCE_KERNEL = 2, MC_DEBUG_SOURCE_ALL = 0xFFFFFFFF;
constexpr uint32_t MC_DEBUG_TYPE_ERROR = 1, MC_DEBUG_TYPE_DEPRECATED_BEHAVIOR = 2, MC_DEBUG_TYPE_OTHER = 4;
constexpr uint32_t MC_DEBUG_SEVERITY_HIGH = 1, MC_DEBUG_SEVERITY_MEDIUM = 2, MC_DEBUG_SEVERITY_LOW = 4,
                   MC_DEBUG_SEVERITY_NOTIFICATION = 8;

using McDebugCallback = void (*)(uint32_t source, uint32_t type, uint32_t id, uint32_t severity, uint64_t length,
                                 const char *message, const void *user_data);

McResult mcCreateContext(McContext *context, uint32_t flags);
McResult mcDebugMessageCallback(McContext context, McDebugCallback callback, const void *user_data);
// Messages of the given source, type and severity bits pass when enabled.
McResult mcDebugMessageControl(McContext context, uint32_t source, uint32_t type, uint32_t severity, bool enabled);
// Blocking. Coordinates are doubles (x, y, z per vertex); faces are given by
// sizes (all 3) and indices. Replaces the context's fragments.
McResult mcDispatch(McContext context, uint32_t flags, const void *source_coords, const uint32_t *source_indices,
                    const uint32_t *source_face_sizes, uint32_t source_vertex_count, uint32_t source_face_count,
                    const void *cut_coords, const uint32_t *cut_indices, const uint32_t *cut_face_sizes,
                    uint32_t cut_vertex_count, uint32_t cut_face_count);
// With no list: the count. With a list: fills up to num_entries handles.
McResult mcGetConnectedComponents(McContext context, uint32_t type, uint32_t num_entries,
                                  McConnectedComponent *components, uint32_t *num_components);
// Blocking data query: with no destination, the byte size needed; else copies
// up to bytes into it.
McResult mcGetConnectedComponentData(McContext context, McConnectedComponent component, uint64_t kind,
                                     uint64_t bytes, void *destination, uint64_t *bytes_needed);
// With no list, every component of the context.
McResult mcReleaseConnectedComponents(McContext context, uint32_t count, const McConnectedComponent *components);
McResult mcReleaseContext(McContext context);

} // namespace Zintra::mcut
