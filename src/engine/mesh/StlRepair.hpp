// Edge linking and gap closing of an stl_mesh: matching edges of different
// facets are recorded as neighbours, nearly coincident vertices are moved
// together, degenerate and unconnected facets are dropped, and links checked.
#pragma once

#include "mesh/StlMesh.hpp"

// One entry of the edge table: the six key words, the owning facet and the
// edge number (plus 3 when the key holds the edge's ends in reverse order).
struct stl_edge_entry
{
    std::array<uint32_t, 6> key;
    int32_t                 facet;
    int32_t                 edge;
};

// Drops degenerate facets, then links every pair of facets sharing an exact edge.
void stl_connect_exact(stl_mesh &mesh);
// Links still open edges whose ends fall into the same cells of size tolerance,
// moving vertices together.
void stl_connect_nearby(stl_mesh &mesh, float tolerance);
// Collapses degenerate facets and removes facets without any link.
void stl_drop_loose_facets(stl_mesh &mesh);
// Counts backwards edges and logs links whose edges do not match.
void stl_check_links(stl_mesh &mesh);

void remove_facet(stl_mesh &mesh, int facet);
void stl_collapse_degenerate(stl_mesh &mesh, int facet);
// Gives every facet around one vertex the new position, walking from facet over
// its links, starting with far corner value v.
void stl_move_fan_vertex(stl_mesh &mesh, int facet, int v, const stl_vertex &position);
void stl_link_pair(stl_mesh &mesh, const stl_edge_entry &a, const stl_edge_entry &b);
void stl_link_nearby_pair(stl_mesh &mesh, const stl_edge_entry &a, const stl_edge_entry &b);
void stl_print_facet(const stl_mesh &mesh, const char *label, int facet);

// Pivot corner and exit edge of one step of a walk around a vertex; v is the
// far-corner value that led here, toggle the walk's direction flag.
struct stl_fan_step
{
    int pivot;
    int exit_edge;
};
stl_fan_step stl_fan_walk_step(int v, bool &direction);
