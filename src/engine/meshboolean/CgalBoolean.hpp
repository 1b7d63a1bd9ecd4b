// Union, difference and intersection of two closed meshes by CGAL's
// corefinement, run under the signal guard. The result replaces the first
// operand; failures throw RuntimeError "CGAL mesh boolean operation failed."
// and faults inside CGAL HardCrash "CGAL mesh boolean operation crashed.".
#pragma once

#include "mesh/TriangleMesh.hpp"

namespace Zintra {

struct CgalMesh;

// One corefinement Boolean into out; true when out was produced.
using CgalBooleanOp = bool (*)(CgalMesh &first, CgalMesh &second, CgalMesh &out);

bool cgal_union_op(CgalMesh &first, CgalMesh &second, CgalMesh &out);
bool cgal_intersection_op(CgalMesh &first, CgalMesh &second, CgalMesh &out);
bool cgal_difference_op(CgalMesh &first, CgalMesh &second, CgalMesh &out);

// first := op(first, second); second may be refined along the intersection.
void cgal_boolean_guarded(CgalBooleanOp op, CgalMesh &first, CgalMesh &second);

void cgal_boolean_union(CgalMesh &first, CgalMesh &second);
void cgal_boolean_difference(CgalMesh &first, CgalMesh &second);
void cgal_boolean_intersection(CgalMesh &first, CgalMesh &second);
// These forms leave both operands unchanged on failure.
void cgal_boolean_union(indexed_triangle_set &first, const indexed_triangle_set &second);
void cgal_boolean_difference(indexed_triangle_set &first, const indexed_triangle_set &second);
void cgal_boolean_intersection(indexed_triangle_set &first, const indexed_triangle_set &second);
void cgal_boolean_union(TriangleMesh &first, const TriangleMesh &second);
void cgal_boolean_difference(TriangleMesh &first, const TriangleMesh &second);
void cgal_boolean_intersection(TriangleMesh &first, const TriangleMesh &second);

} // namespace Zintra
