#include "arrange/NestBeds.hpp"
#include "arrange/NoFitPolygon.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zintra::arrangement::libnest2d {

Box bed_box(const Box &bed) { return bed; }

Box bed_box(const Circle &bed)
{
    const double cx = double(bed.center.x), cy = double(bed.center.y);
    return Box(Point(coord_t(cx - bed.radius), coord_t(cy - bed.radius)),
               Point(coord_t(cx + bed.radius), coord_t(cy + bed.radius)));
}

Box bed_box(const PolygonBed &bed) { return points_box(bed.outline.contour.points); }

double bin_area(const Box &bed) { return double(bed.width()) * double(bed.height()); }
double bin_area(const Circle &bed) { return 2. * std::numbers::pi * bed.radius * bed.radius; }
double bin_area(const PolygonBed &bed) { return std::abs(bed.outline.contour.area()); }

double bed_excess(const Polygon &outline, const Box &bed)
{
    const Box b = points_box(outline.points);
    return double(std::max<coord_t>(0, b.width() - bed.width())) + double(std::max<coord_t>(0, b.height() - bed.height()));
}

double bed_excess(const Polygon &outline, const Circle &bed) { return enclosing_circle(outline).radius - bed.radius; }

Polygon centred_on(const Polygon &outline, const Box &target)
{
    Polygon moved = outline;
    moved.translate(target.center() - points_box(outline.points).center());
    return moved;
}

double bed_excess(const Polygon &outline, const PolygonBed &bed)
{
    return within(ExPolygon(centred_on(outline, bed_box(bed))), bed.outline) ? -1. : 1.;
}

double strict_inside(const Polygon &outline, const Box &bed) { return inside_box(outline, bed) ? -1. : 1.; }

double strict_inside(const Polygon &outline, const Circle &bed)
{
    const double r2 = bed.radius * bed.radius;
    for (const Point &p : outline.points)
        if (!(distance_squared(p, bed.center) < r2))
            return 1.;
    return -1.;
}

double strict_inside(const Polygon &outline, const PolygonBed &bed)
{
    return within(ExPolygon(outline), bed.outline) ? -1. : 1.;
}

} // namespace Zintra::arrangement::libnest2d
