#include "geometry/ExPolygon.hpp"

namespace Zintra {

namespace {

void append_lines(Lines &out, const Polygon &polygon)
{
    const Lines lines = polygon.lines();
    out.insert(out.end(), lines.begin(), lines.end());
}

} // namespace

double ExPolygon::area() const
{
    double a = contour.area();
    for (const Polygon &hole : holes)
        a += hole.area();
    return a;
}

bool ExPolygon::contains(const Point &p, bool border_result) const
{
    if (!contour.contains(p, border_result))
        return false;
    for (const Polygon &hole : holes)
        if (hole.contains(p, !border_result))
            return false;
    return true;
}

Lines ExPolygon::lines() const
{
    Lines out = contour.lines();
    for (const Polygon &hole : holes)
        append_lines(out, hole);
    return out;
}

size_t count_points(const ExPolygon &expolygon)
{
    size_t count = expolygon.contour.size();
    for (const Polygon &hole : expolygon.holes)
        count += hole.size();
    return count;
}

Points collect_points(const ExPolygons &expolygons)
{
    size_t count = 0;
    for (const ExPolygon &expolygon : expolygons)
        count += count_points(expolygon);
    Points out;
    out.reserve(count);
    for (const ExPolygon &expolygon : expolygons) {
        out.insert(out.end(), expolygon.contour.points.begin(), expolygon.contour.points.end());
        for (const Polygon &hole : expolygon.holes)
            out.insert(out.end(), hole.points.begin(), hole.points.end());
    }
    return out;
}

Lines to_lines(const ExPolygons &expolygons)
{
    size_t count = 0;
    for (const ExPolygon &ex : expolygons) {
        count += ex.contour.size();
        for (const Polygon &hole : ex.holes)
            count += hole.size();
    }
    Lines out;
    out.reserve(count);
    for (const ExPolygon &ex : expolygons) {
        append_lines(out, ex.contour);
        for (const Polygon &hole : ex.holes)
            append_lines(out, hole);
    }
    return out;
}

BoundingBox get_bounding_box(const ExPolygon &expolygon) { return BoundingBox(expolygon.contour.points); }

BoundingBox get_bounding_box(const ExPolygons &expolygons)
{
    BoundingBox box;
    for (const ExPolygon &ex : expolygons)
        if (!ex.contour.empty())
            box.merge(get_bounding_box(ex));
    return box;
}

bool contains(const ExPolygons &expolygons, const Point &p)
{
    return std::any_of(expolygons.begin(), expolygons.end(), [&p](const ExPolygon &ex) { return ex.contains(p, true); });
}

} // namespace Zintra
