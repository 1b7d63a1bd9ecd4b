// The three bed kinds a plate can have (box, circle, polygon) and what the
// placer asks of each: its box, area, how far an outline exceeds it and
// whether an outline lies strictly inside it.
#pragma once

#include "arrange/NestShapes.hpp"
#include "geometry/ExPolygon.hpp"

namespace Zintra::arrangement::libnest2d {

struct PolygonBed
{
    ExPolygon outline;
};

Box bed_box(const Box &bed);
// Centre +- radius, truncated toward zero.
Box bed_box(const Circle &bed);
Box bed_box(const PolygonBed &bed);

// Width x height; 2 pi r^2 for a circle; the outline's absolute area.
double bin_area(const Box &bed);
double bin_area(const Circle &bed);
double bin_area(const PolygonBed &bed);

// Positive when the outline cannot fit wherever it is moved: the size excess
// of its box, its enclosing circle beyond the radius, or 1 when centred on the
// polygon's box it does not lie within (-1 when it does).
double bed_excess(const Polygon &outline, const Box &bed);
double bed_excess(const Polygon &outline, const Circle &bed);
double bed_excess(const Polygon &outline, const PolygonBed &bed);

// -1 when the outline lies inside the bed where it is, else 1.
double strict_inside(const Polygon &outline, const Box &bed);
double strict_inside(const Polygon &outline, const Circle &bed);
double strict_inside(const Polygon &outline, const PolygonBed &bed);

// The outline moved so that its box centre lies on the box centre of target.
Polygon centred_on(const Polygon &outline, const Box &target);

} // namespace Zintra::arrangement::libnest2d
