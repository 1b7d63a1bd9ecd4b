// Slicing a triangle mesh with horizontal planes: the facet/plane intersection
// shared with slab projection and cutting, the parallel pass over all facets
// that collects the segments of every height, and the assembly of each
// height's segments into polygons or islands.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "geometry/Polygon.hpp"
#include "mesh/IndexedTriangleSet.hpp"
#include "clipping/ClipperUtils.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace Zintra {

using Transform3f = Eigen::Transform<float, 3, Eigen::Affine, Eigen::DontAlign>;
using ThrowOnCancel = std::function<void()>;

enum class ContourMode : int32_t { Keep = 0, EvenOdd = 1, AllCcw = 2, LargestCcw = 3 };

struct MeshSliceSettings
{
    ContourMode contour_mode = ContourMode::Keep;
    // Layers with a height index below this count use alt_contour_mode.
    uint64_t    alt_mode_layers = 0;
    ContourMode alt_contour_mode = ContourMode::Keep;
    Transform3d transform = Transform3d::Identity();
};

struct MeshSliceSettingsEx : MeshSliceSettings
{
    float  closing_radius = 0.f;     // mm
    float  outward_offset = 0.f;     // mm, negative shrinks
    double simplify_tolerance = 0.;  // mm, 0 = none
};

enum class FacetLineKind : int32_t { Crossing = 0, UpperEdge = 1, LowerEdge = 2, SharedEdge = 3, Flat = 4, SlabSide = 5 };

enum class FacetHit { Miss = 0, Slice = 1, CutOnly = 2 };

struct FacetSliceLine
{
    static constexpr uint32_t USED = 0x200;

    Point         a;
    Point         b;
    int32_t       a_vertex = -1;
    int32_t       b_vertex = -1;
    int32_t       a_edge = -1;
    int32_t       b_edge = -1;
    FacetLineKind kind = FacetLineKind::Crossing;
    uint32_t      flags = 0;

    bool used() const { return (flags & USED) != 0; }
    void set_used() { flags |= USED; }
    void reverse()
    {
        std::swap(a, b);
        std::swap(a_vertex, b_vertex);
        std::swap(a_edge, b_edge);
    }
};
using FacetSliceLines = std::vector<FacetSliceLine>;

using FacetCorners = std::array<Vec3f, 3>;

// Corners are in slicing coordinates (x, y in integer units as floats, z in mm).
// The walk starts at corner lowest; flat tells that the facet is horizontal.
FacetHit intersect_facet_with_plane(float z, const FacetCorners &corners, const Vec3i &vertex_ids, const Vec3i &edge_ids,
                                    int lowest, bool flat, FacetSliceLine &line);
// The same with a 0.001 mm on-plane tolerance, for cutting.
FacetHit intersect_facet_with_plane_tolerant(float z, const FacetCorners &corners, const Vec3i &vertex_ids,
                                             const Vec3i &edge_ids, int lowest, bool flat, FacetSliceLine &line);

// Whether a vertex in slicing coordinates converts to integer units: finite
// and far inside the 64-bit range. Others (NaN, infinity) are never converted.
inline bool is_convertible_for_slicing(const Vec3f &v)
{
    constexpr float limit = 4e18f;
    return std::abs(v.x()) < limit && std::abs(v.y()) < limit && std::isfinite(v.z());
}
// The vertex's x and y truncated toward zero.
inline Point truncated_point(const Vec3f &v) { return Point(coord_t(v.x()), coord_t(v.y())); }

bool        is_identity_transform(const Transform3d &transform);
Transform3f slicing_transform_float(const Transform3d &transform);
std::vector<Vec3f> vertices_for_slicing(const indexed_triangle_set &mesh, const Transform3d &transform);

// How the facet pass brings a mesh vertex into slicing coordinates.
struct SlicingMapping
{
    enum class Kind { Converted, Divide, Matrix };
    Kind        kind = Kind::Converted;
    Transform3f matrix = Transform3f::Identity();
};

std::vector<FacetSliceLines> make_slice_lines(const std::vector<Vec3f> &vertices, const SlicingMapping &mapping,
                                              const indexed_triangle_set &mesh, const std::vector<Vec3i> &edge_ids,
                                              const std::vector<float> &heights, const ThrowOnCancel &cancel);
FacetSliceLines make_slice_lines_masked(const std::vector<Vec3f> &vertices, const SlicingMapping &mapping,
                                        const indexed_triangle_set &mesh, const std::vector<Vec3i> &edge_ids,
                                        float height, const std::vector<bool> &facet_mask);

std::vector<Polygons> slice_mesh(const indexed_triangle_set &mesh, const std::vector<float> &heights,
                                 const MeshSliceSettings &settings, const ThrowOnCancel &cancel = [] {});
Polygons slice_mesh(const indexed_triangle_set &mesh, float height, const MeshSliceSettings &settings);
std::vector<ExPolygons> slice_mesh_ex(const indexed_triangle_set &mesh, const std::vector<float> &heights,
                                      const MeshSliceSettingsEx &settings, const ThrowOnCancel &cancel = [] {});

// Appends the islands of one layer's loops after the closing and offset.
void loops_to_expolygons(const Polygons &loops, float closing_radius, float outward_offset,
                         ClipperLib::WindingRule fill_rule, ExPolygons &out);

} // namespace Zintra
