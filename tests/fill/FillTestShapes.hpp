// Small islands and line measures shared by the infill tests.
#pragma once

#include "geometry/ExPolygon.hpp"
#include "geometry/Polyline.hpp"

#include <cmath>

namespace Zintra::test {

inline ExPolygon rect_mm(double x0, double y0, double x1, double y1)
{
    return ExPolygon(Polygon{ { scaled(x0), scaled(y0) }, { scaled(x1), scaled(y0) }, { scaled(x1), scaled(y1) }, { scaled(x0), scaled(y1) } });
}

// A square hole, clockwise.
inline Polygon hole_mm(double x0, double y0, double x1, double y1)
{
    return Polygon{ { scaled(x0), scaled(y0) }, { scaled(x0), scaled(y1) }, { scaled(x1), scaled(y1) }, { scaled(x1), scaled(y0) } };
}

// Every point of the polylines lies inside the island grown by tolerance units.
inline bool all_points_inside(const Polylines &polylines, const ExPolygon &island, coord_t tolerance)
{
    const BoundingBox box = get_bounding_box(island);
    for (const Polyline &polyline : polylines)
        for (const Point &p : polyline.points)
            if (p.x < box.min.x - tolerance || p.x > box.max.x + tolerance || p.y < box.min.y - tolerance ||
                p.y > box.max.y + tolerance)
                return false;
    return true;
}

inline double total_length(const Polylines &polylines)
{
    double length = 0.;
    for (const Polyline &polyline : polylines)
        length += polyline.length();
    return length;
}

} // namespace Zintra::test
