// Top and bottom slabs of a mesh: for every slab between two consecutive
// heights, the XY regions covered by its upward (downward) facing surfaces,
// and the footprint of a whole mesh seen from above.
#pragma once

#include "mesh/TriangleMeshSlicer.hpp"

#include <array>
#include <mutex>
#include <vector>

namespace Zintra {

enum class FacetFacing : uint8_t { Upward = 0, Downward = 1, Sideways = 2, Degenerate = 3 };

enum class SlabDirection { Top, Bottom };

// Lines of one direction: on_plane per height, in_slab per slab.
struct SlabLineSet
{
    std::vector<FacetSliceLines>   on_plane;
    std::vector<FacetSliceLines>   in_slab;
    std::array<std::mutex, 64>     mutexes;

    explicit SlabLineSet(size_t num_heights) : on_plane(num_heights), in_slab(num_heights) {}
    void add_on_plane(size_t i, const FacetSliceLine &line);
    void add_in_slab(size_t s, const FacetSliceLine &line);
};

// The shared inputs of the facet pass.
struct SlabMesh
{
    const indexed_triangle_set &mesh;
    const std::vector<Vec3f>   &vertices;       // slicing coordinates
    const std::vector<Vec3i>   &edge_ids;       // boundary edges have ids too
    int                         num_edges;
    const std::vector<float>   &heights;
};

// Each output given is replaced by one Polygons per slab of its direction.
void slice_mesh_slabs(const indexed_triangle_set &mesh, const std::vector<float> &heights, const Transform3d &transform,
                      std::vector<Polygons> *top, std::vector<Polygons> *bottom, const ThrowOnCancel &cancel);
Polygons project_mesh_footprint(const indexed_triangle_set &mesh, const Transform3d &transform, const ThrowOnCancel &cancel);

void make_slab_lines(const SlabMesh &input, const std::vector<FacetFacing> &facing, const std::vector<Vec3i> &neighbors,
                     SlabLineSet *top, SlabLineSet *bottom, const ThrowOnCancel &cancel);
// neighbors: the facet's neighbours with those outside the projected region set to -1.
void collect_facet_slab_lines(const SlabMesh &input, size_t facet, const Vec3i &neighbors, SlabDirection direction,
                              SlabLineSet &lines);
Polygons make_slab_loops(const SlabLineSet &lines, size_t slab, SlabDirection direction, int num_edges);

} // namespace Zintra
