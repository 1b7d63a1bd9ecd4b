// Outline primitives of the nesting: the no-fit polygon of two convex
// outlines, the inner-fit rectangle of a box, hulls, the approximate
// enclosing circle and the inside tests.
#pragma once

#include "arrange/NestShapes.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polygon.hpp"

namespace Zintra::arrangement::libnest2d {

struct NfpResult
{
    Polygon polygon;
    Point   reference{ 0, 0 };
};

// Edge vectors counter-clockwise by direction from +x, compared exactly.
bool edge_direction_less(const Point &a, const Point &b);

// The no-fit polygon of orbiting around stationary (both convex); its
// reference is the greatest point appended, by y then x.
NfpResult convex_nfp(const Polygon &stationary, const Polygon &orbiting);

// Top-most vertex, right-most among equals; (0, 0) for an empty outline.
Point top_right_vertex(const Points &points);
// Bottom-most vertex, left-most among equals; (0, 0) for an empty outline.
Point bottom_left_vertex(const Points &points);

// Positions of the outline's top-right vertex that keep its box inside bed:
// five points clockwise, closed; empty when the outline is larger.
NfpResult inner_fit_rect(const Box &bed, const Polygon &outline);

// Monotone-chain hull, counter-clockwise from the smallest point; a closed
// input (first point repeated) gives a closed hull. Fewer than three distinct
// points give an empty hull.
Polygon convex_hull(const Points &points);
// Hull of the contours of the list.
Polygon outlines_hull(const ExPolygons &outlines);
// Hull of a hull's points and an outline's contour: the hull of a pile with one more outline.
Polygon hull_with(const Points &hull, const ExPolygon &outline);

// Approximate smallest circle around the outline's points, found by a short
// bounded search about its box centre.
Circle enclosing_circle(const Polygon &outline);

// Interiors meet and no part of a lies outside b (touching from inside allowed).
bool within(const ExPolygon &a, const ExPolygon &b);
bool inside_box(const Polygon &outline, const Box &box);
// The rectangle (w, 0), (w, h), (0, h), (0, 0).
ExPolygon rectangle(coord_t w, coord_t h);

} // namespace Zintra::arrangement::libnest2d
