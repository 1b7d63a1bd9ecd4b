#include "geometry/ArcFitting.hpp"

#include "geometry/MultiPoint.hpp"

#include <limits>
#include <numbers>

namespace Zintra {

namespace {

constexpr double two_pi = 2. * std::numbers::pi;

// Circles larger than this are drawn as straight segments anyway.
constexpr double max_arc_radius_mm = 2000.;
// Relative difference allowed between an arc's length and the path it replaces.
constexpr double arc_length_tolerance = 0.05;

double cross(const Vec2d &a, const Vec2d &b) { return a.x() * b.y() - a.y() * b.x(); }

double path_length(std::span<const Point> points)
{
    double len = 0.;
    for (size_t i = 1; i < points.size(); ++i)
        len += std::sqrt(distance_squared(points[i - 1], points[i]));
    return len;
}

FitSpan straight_span(uint64_t first, uint64_t last) { return FitSpan{ first, last, SpanKind::Straight, {} }; }

FitSpan arc_span(uint64_t first, uint64_t last, const FittedArc &arc) { return FitSpan{ first, last, span_kind_of(arc), arc }; }

// Ends the span list with a straight run up to `last`, merging with a straight span before it.
void extend_straight(FitSpans &spans, uint64_t first, uint64_t last)
{
    if (!spans.empty() && spans.back().kind == SpanKind::Straight)
        spans.back().last = last;
    else
        spans.push_back(straight_span(first, last));
}

} // namespace

std::optional<ArcCircle> ArcCircle::through_points(const Point &p1, const Point &p2, const Point &p3, double max_radius)
{
    const double x1 = double(p1.x), y1 = double(p1.y), x2 = double(p2.x), y2 = double(p2.y), x3 = double(p3.x),
                 y3 = double(p3.y);
    if (std::abs((x1 - x3) * (y1 - y2) - (x1 - x2) * (y1 - y3)) <= scaled_epsilon() / mm_per_unit)
        return std::nullopt;
    const double d  = x1 * (y2 - y3) + x2 * (y3 - y1) + x3 * (y1 - y2);
    const double a  = x1 * x1 + y1 * y1, b = x2 * x2 + y2 * y2, c = x3 * x3 + y3 * y3;
    const double ux = (a * (y2 - y3) + b * (y3 - y1) + c * (y1 - y2)) / (2. * d);
    const double uy = (a * (x3 - x2) + b * (x1 - x3) + c * (x2 - x1)) / (2. * d);
    const double radius = std::hypot(ux - x1, uy - y1);
    if (!(radius <= max_radius))
        return std::nullopt;
    return ArcCircle{ Point(round_coord(ux), round_coord(uy)), radius };
}

std::optional<Point> interior_projection(const Point &a, const Point &b, const Point &center)
{
    if (a == b)
        return std::nullopt;
    const Vec2d  ab = (b - a).to_vec2d();
    const double t  = (center - a).to_vec2d().dot(ab) / ab.squaredNorm();
    if (t < 0. || std::abs(t) < 5e-6 || t > 1. || std::abs(t - 1.) < 5e-6)
        return std::nullopt;
    return Point(coord_t(double(a.x) + t * ab.x()), coord_t(double(a.y) + t * ab.y()));
}

bool ArcCircle::exceeds_tolerance(std::span<const Point> points, double tolerance) const
{
    double sum = 0.;
    return !squared_deviation(points, tolerance, &sum);
}

bool ArcCircle::squared_deviation(std::span<const Point> points, double tolerance, double *sum) const
{
    auto deviation = [this](const Point &p) { return std::abs(std::sqrt(distance_squared(p, center)) - radius); };
    *sum = 0.;
    for (size_t k = 1; k + 1 < points.size(); ++k) {
        const double d = deviation(points[k]);
        *sum += d * d;
        if (d > tolerance)
            return false;
    }
    for (size_t k = 1; k < points.size(); ++k) {
        // A zero-length segment has no foot: it counts as deviating beyond any tolerance.
        if (points[k - 1] == points[k]) {
            *sum = std::numeric_limits<double>::infinity();
            return false;
        }
        if (const std::optional<Point> foot = interior_projection(points[k - 1], points[k], center)) {
            const double d = deviation(*foot);
            *sum += d * d;
            if (d > tolerance)
                return false;
        }
    }
    return true;
}

std::optional<ArcCircle> ArcCircle::fit_run(std::span<const Point> points, double max_radius, double tolerance)
{
    const size_t n = points.size();
    if (n < 3)
        return std::nullopt;
    auto fits = [&](const Point &middle) -> std::optional<ArcCircle> {
        std::optional<ArcCircle> circle = through_points(points.front(), middle, points.back(), max_radius);
        if (circle && circle->exceeds_tolerance(points, tolerance))
            circle.reset();
        return circle;
    };
    if (n == 3)
        return fits(points[1]);

    const size_t m     = n / 2;
    const Point &left  = points[m - 1];
    const Point &right = n % 2 == 1 ? points[m + 1] : points[m];
    if (std::optional<ArcCircle> circle = fits(Point((left.x + right.x) / 2, (left.y + right.y) / 2)))
        return circle;

    std::optional<ArcCircle> best;
    double                   best_sum = 0.;
    for (size_t i = 1; i + 1 < n; ++i) {
        if (i == m)
            continue;
        const std::optional<ArcCircle> circle = through_points(points.front(), points[i], points.back(), max_radius);
        double                         sum    = 0.;
        if (circle && circle->squared_deviation(points, tolerance, &sum) && (!best || sum < best_sum)) {
            best     = circle;
            best_sum = sum;
        }
    }
    return best;
}

std::optional<FittedArc> ArcCircle::make_arc(const Point &start, const Point &middle, const Point &end,
                                             double expected_length, double length_tolerance) const
{
    const double a0 = polar_angle(center, start), a1 = polar_angle(center, middle), a2 = polar_angle(center, end);
    ArcTurn      turn;
    double       s;
    if (a0 < a2) {
        if (a0 < a1 && a1 < a2) {
            turn = ArcTurn::CounterClockwise;
            s    = a2 - a0;
        } else if ((a1 >= 0. && a1 < a0) || (a1 > a2 && a1 < two_pi)) {
            turn = ArcTurn::Clockwise;
            s    = two_pi - a2 + a0;
        } else
            return std::nullopt;
    } else if (a0 > a2) {
        if ((a1 > a0 && a1 < two_pi) || (a1 > 0. && a1 < a2)) {
            turn = ArcTurn::CounterClockwise;
            s    = two_pi - a0 + a2;
        } else if (a2 < a1 && a1 < a0) {
            turn = ArcTurn::Clockwise;
            s    = a0 - a2;
        } else
            return std::nullopt;
    } else
        return std::nullopt;
    if (std::abs(s) < 1e-4 || !(expected_length > 0.))
        return std::nullopt;

    double length = radius * s;
    if (std::abs(length - expected_length) / expected_length >= length_tolerance) {
        // The path may go the long way round the circle.
        length = std::abs(s - two_pi) * radius;
        if (std::abs(length - expected_length) / expected_length >= length_tolerance)
            return std::nullopt;
        turn = turn == ArcTurn::CounterClockwise ? ArcTurn::Clockwise : ArcTurn::CounterClockwise;
        s    = two_pi - s;
    }

    FittedArc arc;
    arc.center      = center;
    arc.radius      = radius;
    arc.valid       = true;
    arc.length      = length;
    arc.sweep       = turn == ArcTurn::CounterClockwise ? s : -s;
    arc.start_angle = a0;
    arc.end_angle   = a2;
    arc.start_point = start;
    arc.end_point   = end;
    arc.turn        = turn;
    return arc;
}

bool FittedArc::ray_crosses(const Vec2d &direction, const Line &segment) const
{
    const Vec2d  s   = (segment.b - segment.a).to_vec2d();
    const Vec2d  ca  = (center - segment.a).to_vec2d();
    const double rxs = cross(direction, s);
    if (std::abs(rxs) < scaled_epsilon())
        return false;
    const double t = cross(s, ca) / rxs;
    const double u = cross(direction, ca) / rxs;
    return t >= 0. && u >= 0. && u <= 1.;
}

bool FittedArc::follows_run(std::span<const Point> points) const
{
    const size_t n = points.size();
    if (n < 3)
        return false;
    const bool  ccw       = turn == ArcTurn::CounterClockwise;
    const bool  wraps     = ccw ? start_angle > end_angle : end_angle > start_angle;
    const Vec2d start_ray = (start_point - center).to_vec2d() / radius;
    const Vec2d end_ray   = (end_point - center).to_vec2d() / radius;

    double previous  = start_angle;
    bool   wrap_seen = false;
    for (size_t i = n - 2; i < n; ++i) {
        const bool   last  = i == n - 1;
        const double angle = last ? end_angle : polar_angle(center, points[i]);
        if (!last) {
            const bool inside = ccw ? (wraps ? (angle > start_angle || angle < end_angle) : (start_angle < angle && angle < end_angle))
                                    : (wraps ? (angle < start_angle || angle > end_angle) : (end_angle < angle && angle < start_angle));
            if (!inside)
                return false;
        }
        if (ccw ? angle < previous : angle > previous) {
            if (!wraps || wrap_seen)
                return false;
            wrap_seen = true;
        }
        const Line segment(points[i - 1], points[i]);
        if ((i != 1 && ray_crosses(start_ray, segment)) || (!last && ray_crosses(end_ray, segment)))
            return false;
        previous = angle;
    }
    return wrap_seen == wraps;
}

std::optional<FittedArc> FittedArc::fit_run(std::span<const Point> points, double expected_length, double max_radius,
                                            double tolerance, double length_tolerance)
{
    const std::optional<ArcCircle> circle = ArcCircle::fit_run(points, max_radius, tolerance);
    if (!circle)
        return std::nullopt;
    std::optional<FittedArc> arc = circle->make_arc(points.front(), points[points.size() / 2], points.back(),
                                                    expected_length, length_tolerance);
    if (arc && !arc->follows_run(points))
        arc.reset();
    return arc;
}

void fit_arc_spans(const Points &points, FitSpans &spans, double tolerance)
{
    const size_t n = points.size();
    spans.clear();
    if (n == 0)
        return;
    spans.reserve(n / 2);
    if (n < 3) {
        spans.push_back(straight_span(0, n - 1));
        return;
    }

    const double max_radius = max_arc_radius_mm / mm_per_unit;
    FittedArc    last_good;
    size_t       e = 0;
    for (size_t i = 2; i < n; ++i) {
        if (i - e < 2)
            continue;
        const std::span<const Point> run(points.data() + e, i - e + 1);
        if (const std::optional<FittedArc> arc =
                FittedArc::fit_run(run, path_length(run), max_radius, tolerance, arc_length_tolerance)) {
            last_good = *arc;
            if (i == n - 1) {
                spans.push_back(arc_span(e, i, *arc));
                e = i;
            }
            continue;
        }
        if (i - e == 2)
            extend_straight(spans, e, e + 1);
        else
            spans.push_back(arc_span(e, i - 1, last_good));
        e = i - 1;
    }
    if (e != n - 1)
        extend_straight(spans, e, n - 1);
    spans.shrink_to_fit();
}

void fit_arc_spans_and_simplify(Points &points, FitSpans &spans, double tolerance)
{
    if (points.empty()) {
        spans.clear();
        return;
    }
    if (std::abs(tolerance) > scaled_epsilon())
        fit_arc_spans(points, spans, tolerance);
    else
        spans = { straight_span(0, points.size() - 1) };

    if (spans.size() == 1 && spans.front().kind == SpanKind::Straight) {
        points             = MultiPoint::douglas_peucker(points, tolerance);
        spans.front().last = points.size() - 1;
        return;
    }

    Points   reduced{ points.front() };
    uint64_t removed = 0;
    uint64_t first   = 0; // index into the original points; the spans are re-indexed as we go
    for (size_t k = 0; k < spans.size(); ++k) {
        FitSpan       &span = spans[k];
        const uint64_t last = span.last;
        const Points   run(points.begin() + std::ptrdiff_t(first), points.begin() + std::ptrdiff_t(last) + 1);
        first = last;
        const Points kept = MultiPoint::douglas_peucker(run, tolerance);
        reduced.insert(reduced.end(), kept.begin() + 1, kept.end());
        removed += run.size() - kept.size();
        span.last -= removed;
        if (k + 1 < spans.size())
            spans[k + 1].first = span.last;
    }
    points = std::move(reduced);
}

} // namespace Zintra
