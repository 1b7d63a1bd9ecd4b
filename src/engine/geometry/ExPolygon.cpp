#include "geometry/ExPolygon.hpp"

#include "clipping/PolylineClipping.hpp"
#include "geometry/PathBoundingBox.hpp"

#include <limits>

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

namespace {

// Whether nothing of the path lies outside; a box test first skips the clipping.
bool contains_path(const ExPolygon &expolygon, const Polyline &path)
{
    BoundingBox box = path.bounding_box();
    box.min -= Point(1, 1);
    box.max += Point(1, 1);
    const BoundingBox contour_box = get_bounding_box(expolygon.contour);
    if (box.max.x < contour_box.min.x || box.min.x > contour_box.max.x || box.max.y < contour_box.min.y ||
        box.min.y > contour_box.max.y)
        return false;
    return difference_polylines(path, expolygon).empty();
}

bool outline_within(const Polygon &outline, const Point &p, double eps)
{
    return !outline.empty() && distance_squared(outline.nearest_outline_point(p), p) < eps * eps;
}

} // namespace

bool ExPolygon::contains(const Line &line) const { return contains_path(*this, Polyline{ line.a, line.b }); }

bool ExPolygon::contains(const Polyline &polyline) const { return contains_path(*this, polyline); }

bool ExPolygon::on_boundary(const Point &p, double eps) const
{
    return outline_within(contour, p, eps) ||
           std::any_of(holes.begin(), holes.end(), [&](const Polygon &hole) { return outline_within(hole, p, eps); });
}

bool ExPolygon::overlaps(const ExPolygon &other) const
{
    if (contour.empty() || other.contour.empty())
        return false;
    if (!intersection_polylines(other.to_polylines(), *this).empty())
        return true;
    return other.contains(contour.points.front(), true);
}

Polylines ExPolygon::to_polylines() const
{
    Polylines out;
    out.reserve(1 + holes.size());
    out.push_back(contour.open_at_point_index(0));
    for (const Polygon &hole : holes)
        out.push_back(hole.open_at_point_index(0));
    return out;
}

void ExPolygon::rotate(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    contour.rotate(c, s);
    for (Polygon &hole : holes)
        hole.rotate(c, s);
}

void ExPolygon::rotate(double angle, const Point &center)
{
    contour.rotate(angle, center);
    for (Polygon &hole : holes)
        hole.rotate(angle, center);
}

void ExPolygon::scale(double factor) { scale(factor, factor); }

void ExPolygon::scale(double factor_x, double factor_y)
{
    contour.scale(factor_x, factor_y);
    for (Polygon &hole : holes)
        hole.scale(factor_x, factor_y);
}

void ExPolygon::translate(const Point &vector)
{
    contour.translate(vector);
    for (Polygon &hole : holes)
        hole.translate(vector);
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

Polygons to_polygons(const ExPolygon &expolygon)
{
    Polygons out;
    out.reserve(expolygon.holes.size() + 1);
    out.push_back(expolygon.contour);
    out.insert(out.end(), expolygon.holes.begin(), expolygon.holes.end());
    return out;
}

Polygons to_polygons(const ExPolygons &expolygons)
{
    Polygons out;
    for (const ExPolygon &expolygon : expolygons) {
        out.push_back(expolygon.contour);
        out.insert(out.end(), expolygon.holes.begin(), expolygon.holes.end());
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

BoundingBox get_bounding_box_rotated(const ExPolygons &expolygons, double angle)
{
    BoundingBox box;
    for (const ExPolygon &expolygon : expolygons)
        box.merge(get_bounding_box_rotated(expolygon.contour, angle));
    return box;
}

void append(ExPolygons &dst, ExPolygons &&src)
{
    if (dst.empty())
        dst = std::move(src);
    else
        std::move(src.begin(), src.end(), std::back_inserter(dst));
    src.clear();
}

bool overlaps(const ExPolygons &a, const ExPolygons &b)
{
    for (const ExPolygon &x : a)
        for (const ExPolygon &y : b)
            if (x.overlaps(y))
                return true;
    return false;
}

Point nearest_point_on_expolygons(const ExPolygons &expolygons, const Point &p)
{
    Point  best;
    double best_d2 = std::numeric_limits<double>::max();
    const auto consider = [&](const Polygon &outline) {
        if (outline.empty())
            return;
        const Point q = p.projection_onto(outline);
        if (const double d2 = distance_squared(p, q); d2 < best_d2) {
            best    = q;
            best_d2 = d2;
        }
    };
    for (const ExPolygon &expolygon : expolygons) {
        consider(expolygon.contour);
        for (const Polygon &hole : expolygon.holes)
            consider(hole);
    }
    return best;
}

} // namespace Zintra
