// The medial axis of a thin island, its free ends pushed out to the outline
// and the pieces left after dropping short free branches joined again.
#include "geometry/ExPolygon.hpp"

#include "geometry/MedialAxis.hpp"

#include <cmath>

namespace Zintra {

namespace {

// The end point moved out along the line from `inner` through it until it
// meets the contour, or unchanged when that line misses it. With only two
// points `inner` is the midpoint, so the line cannot reach the far side.
Point extend_to_contour(const ExPolygon &expolygon, const ThickPolyline &polyline, bool at_end, double max_width)
{
    const Points &pts   = polyline.points;
    const size_t  n     = pts.size();
    const Point  &end   = at_end ? pts[n - 1] : pts[0];
    const Point  &next  = at_end ? pts[n - 2] : pts[1];
    const Point   inner = n == 2 ? Point((end.x + next.x) / 2, (end.y + next.y) / 2) : next;
    const Vec2d   dir   = (end - inner).to_vec2d();
    const double  len   = dir.norm();
    if (len == 0.)
        return end;
    const Vec2d outer = end.to_vec2d() + dir * (max_width / len);
    Point hit;
    if (expolygon.contour.first_intersection(Line(Point(round_coord(outer.x()), round_coord(outer.y())), inner), &hit))
        return hit;
    return end;
}

// Joins pieces whose ends meet, for every piece that is not free at both ends.
void join_touching(ThickPolylines &pp)
{
    for (size_t i = 0; i < pp.size(); ++i) {
        if (pp[i].endpoints.first && pp[i].endpoints.second)
            continue;
        for (size_t j = i + 1; j < pp.size(); ++j) {
            ThickPolyline &a = pp[i];
            ThickPolyline &b = pp[j];
            if (a.last_point() == b.last_point()) {
                b.reverse();
            } else if (a.first_point() == b.last_point()) {
                a.reverse();
                b.reverse();
            } else if (a.first_point() == b.first_point()) {
                a.reverse();
            } else if (a.last_point() != b.first_point()) {
                continue;
            }
            static_cast<Polyline &>(a).append(static_cast<const Polyline &>(b));
            a.widths.insert(a.widths.end(), b.widths.begin(), b.widths.end());
            a.endpoints.second = b.endpoints.second;
            pp.erase(pp.begin() + std::ptrdiff_t(j));
            j = i;
        }
    }
}

} // namespace

void ExPolygon::medial_axis(double min_width, double max_width, ThickPolylines &out) const
{
    ThickPolylines pp;
    Geometry::MedialAxis(min_width, max_width, *this).build(pp);

    float max_w = 0.f;
    for (const ThickPolyline &polyline : pp)
        for (double w : polyline.widths)
            max_w = std::max(max_w, float(w));

    bool removed = false;
    for (size_t i = 0; i < pp.size();) {
        ThickPolyline &polyline = pp[i];
        if (polyline.points.size() < 2) {
            ++i;
            continue;
        }
        Point front = polyline.first_point();
        Point back  = polyline.last_point();
        if (polyline.endpoints.first && !on_boundary(front, scaled_epsilon()))
            front = extend_to_contour(*this, polyline, false, max_width);
        if (polyline.endpoints.second && !on_boundary(back, scaled_epsilon()))
            back = extend_to_contour(*this, polyline, true, max_width);
        polyline.points.front() = front;
        polyline.points.back()  = back;
        if ((polyline.endpoints.first || polyline.endpoints.second) && polyline.length() < 2. * max_w) {
            pp.erase(pp.begin() + std::ptrdiff_t(i));
            removed = true;
            continue;
        }
        ++i;
    }
    if (removed)
        join_touching(pp);
    out.insert(out.end(), std::make_move_iterator(pp.begin()), std::make_move_iterator(pp.end()));
}

void ExPolygon::medial_axis(double min_width, double max_width, Polylines &out) const
{
    ThickPolylines pp;
    medial_axis(min_width, max_width, pp);
    for (ThickPolyline &polyline : pp)
        out.emplace_back(std::move(polyline.points));
}

} // namespace Zintra
