#include "geometry/AreaMoments.hpp"

namespace Zintra {

namespace {

// Signed area and the area-weighted centroid sums of a closed outline.
void first_moments(const Points &pts, double &area, double &sx, double &sy)
{
    area = sx = sy = 0.;
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        const Vec2d  p0 = pts[(i + n - 1) % n].to_vec2d();
        const Vec2d  p1 = pts[i].to_vec2d();
        const double c  = p0.x() * p1.y() - p1.x() * p0.y();
        area += c;
        sx += c * (p0.x() + p1.x());
        sy += c * (p0.y() + p1.y());
    }
    area *= 0.5;
    sx /= 6.;
    sy /= 6.;
}

Polygon counter_clockwise(const Polygon &polygon)
{
    Polygon out = polygon;
    if (out.is_clockwise())
        out.reverse();
    return out;
}

} // namespace

bool polygon_second_moments(const Polygon &polygon, double &ix, double &iy)
{
    if (polygon.points.size() < 3)
        return false;
    const Polygon ccw = counter_clockwise(polygon);
    const Points &pts = ccw.points;
    const size_t  n   = pts.size();
    ix = iy = 0.;
    for (size_t i = 0; i < n; ++i) {
        const Vec2d  p0 = pts[(i + n - 1) % n].to_vec2d();
        const Vec2d  p1 = pts[i].to_vec2d();
        const double c  = p0.x() * p1.y() - p1.x() * p0.y();
        ix += c * (p0.y() * p0.y() + p0.y() * p1.y() + p1.y() * p1.y()) / 12.;
        iy += c * (p0.x() * p0.x() + p0.x() * p1.x() + p1.x() * p1.x()) / 12.;
    }
    return true;
}

bool expolygon_area_moments(const ExPolygon &expolygon, AreaMoments &out)
{
    double ix = 0., iy = 0.;
    if (!polygon_second_moments(expolygon.contour, ix, iy))
        return false;
    double area = 0., sx = 0., sy = 0.;
    first_moments(counter_clockwise(expolygon.contour).points, area, sx, sy);
    for (const Polygon &hole : expolygon.holes) {
        // Clockwise holes give negative areas and first moments.
        double hole_area = 0., hole_sx = 0., hole_sy = 0.;
        first_moments(hole.points, hole_area, hole_sx, hole_sy);
        area += hole_area;
        sx += hole_sx;
        sy += hole_sy;
        double hole_ix = 0., hole_iy = 0.;
        if (polygon_second_moments(hole, hole_ix, hole_iy)) {
            ix -= hole_ix;
            iy -= hole_iy;
        }
    }
    out.area = area;
    out.cx   = area != 0. ? sx / area : 0.;
    out.cy   = area != 0. ? sy / area : 0.;
    out.ix   = ix - out.cy * out.cy * area;
    out.iy   = iy - out.cx * out.cx * area;
    return true;
}

bool area_second_moments(const ExPolygons &expolygons, double &ix, double &iy)
{
    std::vector<AreaMoments> parts;
    parts.reserve(expolygons.size());
    double total = 0., sx = 0., sy = 0.;
    for (const ExPolygon &expolygon : expolygons) {
        AreaMoments m;
        if (!expolygon_area_moments(expolygon, m))
            continue;
        parts.push_back(m);
        total += m.area;
        sx += m.area * m.cx;
        sy += m.area * m.cy;
    }
    if (parts.empty() || total == 0.)
        return false;
    const double cx = sx / total, cy = sy / total;
    ix = iy = 0.;
    for (const AreaMoments &m : parts) {
        ix += m.ix + m.area * (m.cy - cy) * (m.cy - cy);
        iy += m.iy + m.area * (m.cx - cx) * (m.cx - cx);
    }
    return true;
}

} // namespace Zintra
