// Closed, outward-facing primitive shapes as indexed triangle sets. Sizes are in
// millimetres, angles and angle steps in radians. A non-positive or non-finite
// angle step (or side count) gives an empty mesh instead of an endless loop.
#pragma once

#include "mesh/IndexedTriangleSet.hpp"

namespace Zintra {

// Box in the positive octant with one corner at the origin.
indexed_triangle_set its_make_cube(double x, double y, double z);
// Cone with its base centred on the origin and its apex at (0, 0, h).
indexed_triangle_set its_make_cone(double r, double h, double fa);
indexed_triangle_set its_make_cylinder(double r, double h, double fa);
// Cylinder whose top radius is half its base radius.
indexed_triangle_set its_make_frustum(double r, double h, double fa);
// Double pyramid with n sides, apexes at (0, 0, h) and (0, 0, -h).
indexed_triangle_set its_make_bipyramid(double r, double h, int n);
// Slotted, bulging snap-fit pin built from two closed half shells.
indexed_triangle_set its_make_snap_pin(double r, double h, float space_proportion, float bulge_proportion);
indexed_triangle_set its_make_sphere(double r, double fa);

} // namespace Zintra
