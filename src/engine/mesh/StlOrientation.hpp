// Making the facets of an stl_mesh face one way per part, giving them correct
// unit normals, and computing the enclosed volume (turning the mesh outward
// when it comes out negative).
#pragma once

#include "mesh/StlMesh.hpp"

// Unit length in double precision; below 1e-12 the zero vector.
stl_vertex stl_unit_or_zero(const stl_vertex &v);
// Unit normal from the corner order.
stl_vertex stl_computed_normal(const stl_triangle &facet);
// True when the stored normal points backwards; with fix, stores the computed normal.
bool stl_classify_normal(stl_mesh &mesh, int facet, bool fix);
// Reverses one facet and keeps the link records of its neighbours consistent.
void stl_flip_facet(stl_mesh &mesh, int facet);
void stl_flip_all_facets(stl_mesh &mesh);
void stl_orient_facets(stl_mesh &mesh);
void stl_refresh_normals(stl_mesh &mesh);
float stl_facet_area(const stl_triangle &facet);
void stl_compute_volume(stl_mesh &mesh);
