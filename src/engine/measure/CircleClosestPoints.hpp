// The closest pair of points of two circles in space, the polynomial root
// finder it reduces to, and the orthogonal-vector helpers of the measurements.
#pragma once

#include "geometry/Point.hpp"

#include <array>
#include <vector>

namespace Zintra::Measure {

struct Circle3d
{
    Vec3d  center;
    double radius;
    Vec3d  normal; // unit
};

struct CirclesClosestPoints
{
    double squared_distance = 0.;
    Vec3d  on_first         = Vec3d::Zero();
    Vec3d  on_second        = Vec3d::Zero();
};

// For circles in non-parallel planes from the real roots of a polynomial in
// the cosine of the angle on the second circle. When no root lies in [-1, 1]
// (a numerically degenerate case) the best of 360 evenly spaced points of the
// second circle is taken.
CirclesClosestPoints closest_points_of_circles(const Circle3d &first, const Circle3d &second);

// A unit vector orthogonal to v, built from its largest component.
Vec3d orthogonal_unit_vector(const Vec3d &v);
// Two unit vectors orthogonal to v and to each other, then v normalised.
std::array<Vec3d, 3> orthonormal_basis(const Vec3d &v);

// Real roots of c[0] + c[1] x + ... + c[degree] x^degree, each found by at most
// max_iterations bisection steps; the zero polynomial gives the single root 0.
std::vector<double> find_polynomial_roots(int degree, const double *coefficients, int max_iterations);

} // namespace Zintra::Measure
