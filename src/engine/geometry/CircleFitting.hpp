// Fitting a circle to planar points: the algebraic least-squares fit (Taubin,
// its cubic solved by Newton's method) and a random-sampling consensus fit over
// circles through three points, robust against outliers.
#pragma once

#include "geometry/Point.hpp"

namespace Zintra {

// A fitted circle in the units of the input; centre (0, 0) with radius -1 means none.
struct CircleFit
{
    Vec2d  center = Vec2d::Zero();
    double radius = -1.;
};

// The algebraic centre; (NaN, NaN) when the iteration diverges (logged).
Vec2d circle_center_taubin(const Pointfs &points, size_t max_iterations);
// The same over points in units, the centre truncated to units. A diverging
// fit gives (0, 0), as no integer point can carry NaN.
Point circle_center_taubin(const Points &points, size_t max_iterations);
// The algebraic centre with the mean distance of the points as radius; no
// circle for fewer than three points.
CircleFit fit_circle(const Pointfs &points, size_t max_iterations);
// The circle through three sampled points whose largest radial deviation over
// all points is smallest among the trials (radius = mean distance). Sampling
// is seeded per call, so equal inputs give equal results. max_deviation, when
// given, receives that deviation (not written for fewer than three points).
CircleFit fit_circle_ransac(const Pointfs &points, size_t trials, double *max_deviation = nullptr);

} // namespace Zintra
