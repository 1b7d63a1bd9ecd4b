#include "geometry/Polyline.hpp"

#include "geometry/ArcFitting.hpp"

#include <limits>

namespace Zintra {

Lines Polyline::lines() const
{
    Lines out;
    if (points.size() >= 2) {
        out.reserve(points.size() - 1);
        for (size_t i = 1; i < points.size(); ++i)
            out.emplace_back(points[i - 1], points[i]);
    }
    return out;
}

void Polyline::extend_spans_to(uint64_t last)
{
    if (fit_spans.empty())
        return;
    FitSpan &back = fit_spans.back();
    if (back.kind == SpanKind::Straight)
        back.last = last;
    else if (back.last != last)
        fit_spans.push_back(FitSpan{ back.last, last, SpanKind::Straight, {} });
}

void Polyline::extend_fitting_to_end()
{
    if (!points.empty())
        extend_spans_to(points.size() - 1);
}

void Polyline::append(const Point &p)
{
    if (!points.empty() && p == points.back())
        return;
    points.push_back(p);
    extend_fitting_to_end();
}

void Polyline::prepend(const Point &p)
{
    if (!points.empty() && p == points.front())
        return;
    if (points.size() >= 2) {
        reverse();
        append(p);
        reverse();
    } else {
        fit_spans.clear();
        points.push_back(p);
        MultiPoint::reverse();
    }
}

void Polyline::append_range(Points::const_iterator first, Points::const_iterator last)
{
    if (!points.empty() && first != last && *first == points.back())
        ++first;
    points.insert(points.end(), first, last);
    extend_fitting_to_end();
}

void Polyline::append(const Polyline &src)
{
    if (src.size() < 2)
        return;
    if (points.empty()) {
        *this = src;
        return;
    }
    append(src.points.front());
    if (fit_spans.empty() && !src.fit_spans.empty())
        reset_to_straight();
    points.insert(points.end(), src.points.begin() + 1, src.points.end());
    if (fit_spans.empty())
        return;
    const uint64_t b = fit_spans.back().last;
    if (src.fit_spans.empty()) {
        if (b != points.size() - 1)
            fit_spans.push_back(FitSpan{ b, points.size() - 1, SpanKind::Straight, {} });
        return;
    }
    for (FitSpan span : src.fit_spans) {
        span.first += b;
        span.last += b;
        fit_spans.push_back(span);
    }
}

void Polyline::append(Polyline &&src)
{
    if (src.size() >= 2 && points.empty())
        *this = std::move(src);
    else
        append(std::as_const(src));
    src.points.clear();
    src.fit_spans.clear();
}

void Polyline::reverse()
{
    MultiPoint::reverse();
    const uint64_t n = points.size();
    for (FitSpan &span : fit_spans) {
        const uint64_t first = span.first;
        span.first           = n - 1 - span.last;
        span.last            = n - 1 - first;
        if (span.is_arc() && span.arc.reverse())
            span.kind = span_kind_of(span.arc);
    }
    std::reverse(fit_spans.begin(), fit_spans.end());
}

void Polyline::simplify(double tolerance)
{
    points = douglas_peucker(points, tolerance);
    fit_spans.clear();
}

void Polyline::simplify_by_fitting_arc(double tolerance) { fit_arc_spans_and_simplify(points, fit_spans, tolerance); }

void Polyline::reset_to_straight() { fit_spans = { FitSpan{ 0, points.size() - 1, SpanKind::Straight, {} } }; }

bool Polyline::remove_repeated_points()
{
    std::vector<uint64_t> new_index(points.size());
    Points                kept;
    kept.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        if (kept.empty() || points[i] != kept.back())
            kept.push_back(points[i]);
        new_index[i] = kept.size() - 1;
    }
    if (kept.size() == points.size())
        return false;
    points = std::move(kept);
    if (!fit_spans.empty()) {
        for (FitSpan &span : fit_spans) {
            span.first = new_index[span.first];
            span.last  = new_index[span.last];
        }
        std::erase_if(fit_spans, [](const FitSpan &span) { return span.first == span.last; });
        if (fit_spans.empty())
            reset_to_straight();
    }
    return true;
}

bool Polyline::is_straight() const
{
    if (points.size() < 2)
        return true;
    const double direction = Line(points.front(), points.back()).direction();
    for (const Line &line : lines())
        if (!line.parallel_to(direction))
            return false;
    return true;
}

const Point &Polyline::leftmost_point() const
{
    return *std::min_element(points.begin(), points.end(), [](const Point &a, const Point &b) { return a.x < b.x; });
}

std::pair<int, Point> nearest_foot_point(const Points &pts, const Point &p)
{
    std::pair<int, Point> best{ -1, Point(0, 0) };
    double                best_dist = std::numeric_limits<double>::max();
    for (size_t i = 1; i < pts.size(); ++i) {
        const Point  foot = p.projection_onto(Line(pts[i - 1], pts[i]));
        const double d    = distance_squared(p, foot);
        if (best.first < 0 || d < best_dist) {
            best      = { int(i - 1), foot };
            best_dist = d;
        }
    }
    return best;
}

bool remove_degenerate_polylines(Polylines &polylines)
{
    return std::erase_if(polylines, [](const Polyline &pl) { return pl.size() < 2; }) > 0;
}

bool remove_repeated_points(Polylines &polylines)
{
    return apply_and_drop_short(polylines, [](Polyline &p) { return p.remove_repeated_points(); }, 2);
}

ThickLines ThickPolyline::thicklines() const
{
    ThickLines out;
    for (size_t i = 1; i < points.size(); ++i)
        out.emplace_back(points[i - 1], points[i], widths[2 * i - 2], widths[2 * i - 1]);
    return out;
}

void ThickPolyline::reverse()
{
    Polyline::reverse();
    std::reverse(widths.begin(), widths.end());
    std::swap(endpoints.first, endpoints.second);
}

void ThickPolyline::start_at_index(int index)
{
    if (index <= 0 || size_t(index) + 1 >= points.size() || points.front() != points.back() || widths.empty() ||
        widths.front() != widths.back())
        return;
    points.pop_back();
    std::rotate(points.begin(), points.begin() + index, points.end());
    std::rotate(widths.begin(), widths.begin() + 2 * index, widths.end());
    points.push_back(points.front());
}

Point PolylineCollection::leftmost_point() const
{
    if (polylines.empty())
        throw InvalidArgument("leftmost_point() called on empty PolylineCollection");
    const Point *best = &polylines.front().leftmost_point();
    for (const Polyline &pl : polylines) {
        const Point &p = pl.leftmost_point();
        if (p.x < best->x)
            best = &p;
    }
    return *best;
}

} // namespace Zintra
