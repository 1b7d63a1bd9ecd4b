#include "arrange/NoFitPolygon.hpp"
#include "arrange/SubplexOptimizer.hpp"
#include "geometry/ConvexHull.hpp"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <algorithm>
#include <cmath>

namespace Zintra::arrangement::libnest2d {

namespace {

int quadrant(const Point &v)
{
    if (v.x > 0 && v.y >= 0) return 0;
    if (v.x <= 0 && v.y > 0) return 1;
    if (v.x < 0 && v.y <= 0) return 2;
    return 3;
}

// Integer coordinates: exact, and no rescaling inside the relate operation.
using BgPoint   = boost::geometry::model::d2::point_xy<coord_t>;
// Counter-clockwise, open rings.
using BgPolygon = boost::geometry::model::polygon<BgPoint, false, false>;

void append_ring(const Polygon &polygon, std::vector<BgPoint> &ring)
{
    for (const Point &p : polygon.points)
        ring.emplace_back(p.x, p.y);
}

BgPolygon to_boost(const ExPolygon &expolygon)
{
    BgPolygon result;
    append_ring(expolygon.contour, result.outer());
    for (const Polygon &hole : expolygon.holes) {
        result.inners().emplace_back();
        append_ring(hole, result.inners().back());
    }
    boost::geometry::correct(result);
    return result;
}

double max_distance(const Points &points, double cx, double cy)
{
    double d2 = 0.;
    for (const Point &p : points) {
        const double dx = double(p.x) - cx, dy = double(p.y) - cy;
        d2 = std::max(d2, dx * dx + dy * dy);
    }
    return std::sqrt(d2);
}

} // namespace

bool edge_direction_less(const Point &a, const Point &b)
{
    const int qa = quadrant(a), qb = quadrant(b);
    if (qa != qb)
        return qa < qb;
    // sign * dx^2 / (dx^2 + dy^2), compared by cross-multiplying in 128 bits.
    using i128     = __int128;
    const int sign = qa == 1 || qa == 2 ? -1 : 1;
    const i128 ka  = i128(a.x) * a.x, la = ka + i128(a.y) * a.y;
    const i128 kb  = i128(b.x) * b.x, lb = kb + i128(b.y) * b.y;
    const i128 lhs = sign * ka * lb, rhs = sign * kb * la;
    return qa < 2 ? lhs > rhs : lhs < rhs;
}

NfpResult convex_nfp(const Polygon &stationary, const Polygon &orbiting)
{
    std::vector<std::pair<Point, Point>> edges;
    edges.reserve(stationary.size() + orbiting.size());
    auto add_edge = [&edges](const Point &p, const Point &q) {
        const Point v = q - p;
        if (v != Point(0, 0))
            edges.emplace_back(p, q);
    };
    const Points &s = stationary.points, &o = orbiting.points;
    for (size_t i = 0; i + 1 < s.size(); ++i)
        add_edge(s[i], s[i + 1]);
    if (!s.empty())
        add_edge(s.back(), s.front());
    for (size_t i = 0; i + 1 < o.size(); ++i)
        add_edge(o[i + 1], o[i]);
    if (!o.empty())
        add_edge(o.front(), o.back());
    std::sort(edges.begin(), edges.end(), [](const auto &e1, const auto &e2) {
        return edge_direction_less(e1.second - e1.first, e2.second - e2.first);
    });

    NfpResult result;
    if (edges.empty())
        return result;
    Points &points = result.polygon.points;
    points.reserve(edges.size() + 1);
    points.push_back(edges.front().first);
    points.push_back(edges.front().second);
    for (size_t i = 1; i < edges.size(); ++i)
        points.push_back(points.back() + (edges[i].second - edges[i].first));
    result.reference = points.front();
    for (const Point &p : points)
        if (p.y > result.reference.y || (p.y == result.reference.y && p.x > result.reference.x))
            result.reference = p;
    return result;
}

Point top_right_vertex(const Points &points)
{
    if (points.empty())
        return Point(0, 0);
    return *std::max_element(points.begin(), points.end(), [](const Point &a, const Point &b) {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    });
}

Point bottom_left_vertex(const Points &points)
{
    if (points.empty())
        return Point(0, 0);
    return *std::min_element(points.begin(), points.end(), [](const Point &a, const Point &b) {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    });
}

NfpResult inner_fit_rect(const Box &bed, const Polygon &outline)
{
    NfpResult result;
    const Box   box = points_box(outline.points);
    const Point r   = top_right_vertex(outline.points);
    if (bed.height() < box.height() || bed.width() < box.width())
        return result;
    const coord_t left = bed.minc.x + (r.x - box.minc.x), right = bed.maxc.x + (r.x - box.maxc.x);
    const coord_t top = bed.maxc.y, bottom = bed.minc.y + box.height();
    result.polygon.points = { { left, top }, { right, top }, { right, bottom }, { left, bottom }, { left, top } };
    return result;
}

Polygon convex_hull(const Points &points)
{
    const bool closed = points.size() > 1 && points.front() == points.back();
    Polygon    hull   = Zintra::convex_hull(points);
    if (closed && !hull.empty())
        hull.points.push_back(hull.points.front());
    return hull;
}

Polygon outlines_hull(const ExPolygons &outlines)
{
    Points points;
    for (const ExPolygon &outline : outlines)
        points.insert(points.end(), outline.contour.points.begin(), outline.contour.points.end());
    return libnest2d::convex_hull(points);
}

Polygon hull_with(const Points &hull, const ExPolygon &outline)
{
    Points points = hull;
    points.insert(points.end(), outline.contour.points.begin(), outline.contour.points.end());
    // Open on purpose: the first and last point are unrelated here.
    return Zintra::convex_hull(points);
}

Circle enclosing_circle(const Polygon &outline)
{
    if (outline.empty())
        return Circle{ Point(0, 0), 0. };
    const Box    box      = points_box(outline.points);
    const Point  c        = box.center();
    const double diagonal = std::hypot(double(box.width()), double(box.height()));
    auto centre_at = [&](const std::vector<double> &uv) {
        return Point(round_coord(double(c.x) + diagonal * uv[0]), round_coord(double(c.y) + diagonal * uv[1]));
    };
    auto radius_at = [&](const std::vector<double> &uv) {
        const Point centre = centre_at(uv);
        return max_distance(outline.points, double(centre.x), double(centre.y));
    };
    opt::StopCriteria stop;
    stop.max_evaluations    = 30;
    stop.relative_tolerance = 1e-3;
    try {
        const opt::Result best = opt::minimize(radius_at, { 0., 0. }, { -1., -1. }, { 1., 1. }, stop);
        return Circle{ centre_at(best.point), best.value };
    } catch (const std::exception &) {
        // The circle about the box centre still encloses every point.
        return Circle{ c, radius_at({ 0., 0. }) };
    }
}

bool within(const ExPolygon &a, const ExPolygon &b)
{
    if (a.contour.size() < 3 || b.contour.size() < 3)
        return false;
    return boost::geometry::relate(to_boost(a), to_boost(b), boost::geometry::de9im::mask("T*F**F***"));
}

bool inside_box(const Polygon &outline, const Box &box)
{
    if (outline.empty())
        return true;
    const Box b = points_box(outline.points);
    return b.minc.x >= box.minc.x && b.maxc.x <= box.maxc.x && b.minc.y >= box.minc.y && b.maxc.y <= box.maxc.y;
}

ExPolygon rectangle(coord_t w, coord_t h)
{
    return ExPolygon(Polygon{ { w, 0 }, { w, h }, { 0, h }, { 0, 0 } });
}

} // namespace Zintra::arrangement::libnest2d
