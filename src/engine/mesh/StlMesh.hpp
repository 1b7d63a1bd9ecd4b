// The facet-list mesh of the STL library: every facet carries its own three
// corners, beside a record of its edge neighbours and the statistics that the
// reader and the repair passes keep.
#pragma once

#include "geometry/Point.hpp"

#include <array>
#include <cstdint>
#include <vector>

using stl_vertex = Zintra::Vec3f;

// One binary STL facet record. On disk it is exactly 50 bytes, whatever
// sizeof says here; the reader and writers decode it field by field.
struct stl_triangle
{
    stl_vertex                normal  = stl_vertex::Zero();
    std::array<stl_vertex, 3> corners = {stl_vertex::Zero(), stl_vertex::Zero(), stl_vertex::Zero()};
    std::array<char, 2>       attribute_bytes = {0, 0};
};

inline constexpr size_t stl_facet_record_size = 50;

// Edge k runs from corner k to corner (k + 1) mod 3. far_corner[k] is the
// neighbour's corner off the shared edge, plus 3 when the neighbour runs that
// edge the same way (the two facets face against each other).
struct stl_adjacency
{
    std::array<int32_t, 3> neighbour  = {-1, -1, -1};
    std::array<int8_t, 3>  far_corner = {-1, -1, -1};
};

enum stl_source_kind : int32_t
{
    binary_file = 0,
    ascii_file  = 1,
    in_memory   = 2,
};

struct stl_mesh_stats
{
    std::vector<char> header_text;
    stl_source_kind   source_kind          = binary_file;
    uint32_t          number_of_facets     = 0;
    stl_vertex        max                  = stl_vertex::Zero();
    stl_vertex        min                  = stl_vertex::Zero();
    stl_vertex        size                 = stl_vertex::Zero();
    float             diagonal_length      = 0.f;
    float             min_edge_extent      = 0.f;
    float             volume               = -1.f;
    int32_t           connected_edge_count = 0;
    int32_t           facets_with_1_link   = 0;
    int32_t           facets_with_2_links  = 0;
    int32_t           facets_with_3_links  = 0;
    int32_t           loaded_facets        = 0;
    int32_t           edges_fixed          = 0;
    int32_t           degenerate_facets    = 0;
    int32_t           facets_removed       = 0;
    int32_t           facets_reversed      = 0;
    int32_t           backwards_edges      = 0;
    int32_t           fixed_normals        = 0;
    int32_t           number_of_parts      = 0;
};

// Both lists hold stats.number_of_facets entries after every library operation.
struct stl_mesh
{
    std::vector<stl_triangle>  facets;
    std::vector<stl_adjacency> links;
    stl_mesh_stats             stats;
};

// Sizes both lists to number_of_facets fresh entries (for readers that fill
// facets in memory).
inline void stl_resize_lists(stl_mesh &mesh)
{
    mesh.facets.assign(mesh.stats.number_of_facets, stl_triangle());
    mesh.links.assign(mesh.stats.number_of_facets, stl_adjacency());
}
