// Turns a linked facet list into an indexed triangle set whose facets share
// the vertices that their links connect.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"
#include "mesh/StlMesh.hpp"

// Fills the set's indices and vertices; other members are left alone. Corners
// that are not linked are never merged, even when their coordinates are equal.
void stl_to_indexed(const stl_mesh &mesh, indexed_triangle_set &its);
