#include "geometry/BoundingBox.hpp"

#include "geometry/Line.hpp"
#include "geometry/MultiPoint.hpp"

namespace Zintra {

namespace {

// Largest multiple of step not above v, also for negative v.
coord_t floor_to_step(coord_t v, coord_t step)
{
    const coord_t q = v / step;
    return (q * step > v ? q - 1 : q) * step;
}

Point rotated_about_origin(const Point &p, double s, double c)
{
    return Point(round_coord(double(p.x) * c - double(p.y) * s), round_coord(double(p.y) * c + double(p.x) * s));
}

} // namespace

void BoundingBox::align_to_grid(coord_t step)
{
    if (step <= 0)
        throw InvalidArgument("BoundingBox::align_to_grid: the grid step must be positive");
    if (!defined)
        return;
    min.x = floor_to_step(min.x, step);
    min.y = floor_to_step(min.y, step);
}

BoundingBox BoundingBox::rotated(double angle) const
{
    const double s = std::sin(angle), c = std::cos(angle);
    BoundingBox  out;
    for (const Point &corner : { min, max, Point(min.x, max.y), Point(max.x, min.y) })
        out.merge(rotated_about_origin(corner, s, c));
    return out;
}

BoundingBox BoundingBox::rotated(double angle, const Point &center) const
{
    BoundingBox out;
    for (Point corner : { min, max, Point(min.x, max.y), Point(max.x, min.y) }) {
        corner.rotate(angle, center);
        out.merge(corner);
    }
    return out;
}

BoundingBoxf::BoundingBoxf(const Pointfs &points)
{
    for (const Vec2d &p : points)
        merge(p);
}

BoundingBoxf3 BoundingBoxf3::transformed(const Transform3d &t) const
{
    const Vec3d corners[8] = {
        { min.x(), min.y(), min.z() }, { max.x(), min.y(), min.z() }, { max.x(), max.y(), min.z() }, { min.x(), max.y(), min.z() },
        { min.x(), min.y(), max.z() }, { max.x(), min.y(), max.z() }, { max.x(), max.y(), max.z() }, { min.x(), max.y(), max.z() },
    };
    Vec3d lo = t * corners[0], hi = lo;
    for (const Vec3d &corner : corners) {
        const Vec3d p = t * corner;
        lo            = lo.cwiseMin(p);
        hi            = hi.cwiseMax(p);
    }
    return BoundingBoxf3(lo, hi);
}

BoundingBox get_bounding_box(const Lines &lines)
{
    BoundingBox box;
    for (const Line &l : lines) {
        box.merge(l.a);
        box.merge(l.b);
    }
    return box;
}

BoundingBox get_bounding_box_rotated(const Points &points, double angle)
{
    BoundingBox box;
    if (points.empty())
        return box;
    const double s = std::sin(angle), c = std::cos(angle);
    for (const Point &p : points)
        box.merge(rotated_about_origin(p, s, c));
    return box;
}

BoundingBox get_bounding_box_rotated(const MultiPoint &poly, double angle) { return get_bounding_box_rotated(poly.points, angle); }

BoundingBox get_extents(const std::vector<Points> &point_lists)
{
    BoundingBox box;
    for (const Points &points : point_lists) {
        if (points.empty())
            continue;
        BoundingBox one(points);
        one.defined = true;
        box.merge(one);
    }
    return box;
}

} // namespace Zintra
