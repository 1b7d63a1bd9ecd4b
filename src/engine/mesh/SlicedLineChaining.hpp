// Stringing the unordered slice segments of one height into closed loops:
// first along the mesh topology, then by joining open pieces at shared mesh
// features, then across small gaps; and the nesting of loops into islands.
#pragma once

#include "mesh/TriangleMeshSlicer.hpp"

#include <cstdint>
#include <vector>

namespace Zintra {

struct MeshFeatureRef
{
    int32_t vertex = -1;
    int32_t edge = -1;

    bool    valid() const { return vertex != -1 || edge != -1; }
    // Vertex keys are non-negative, edge keys negative.
    int64_t key() const { return vertex >= 0 ? int64_t(vertex) : -(int64_t(edge) + 1); }
};

struct OpenChain
{
    MeshFeatureRef start;
    MeshFeatureRef end;
    Points         points;
    double         length = 0.;
    bool           used = false;
};
using OpenChains = std::vector<OpenChain>;

Polygons lines_to_loops(FacetSliceLines &lines);
void chain_lines_by_mesh_topology(FacetSliceLines &lines, Polygons &loops, OpenChains &chains);
void join_chains_at_shared_features(OpenChains &chains, Polygons &loops, bool reversed);
void join_chains_across_gaps(OpenChains &chains, Polygons &loops, double max_gap_mm, bool reversed);
std::vector<OpenChain*> open_chains_by_length(OpenChains &chains, bool recompute);
ExPolygons loops_to_expolygons_by_nesting(FacetSliceLines &lines);

} // namespace Zintra
