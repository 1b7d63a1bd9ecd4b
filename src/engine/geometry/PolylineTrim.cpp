// Trimming, lengthening, splitting and sampling of polylines. A span cut inside
// an arc keeps its arc when the arc can be cut there, and becomes straight otherwise.
#include "geometry/Polyline.hpp"

#include <limits>

namespace Zintra {

namespace {

void make_straight(FitSpan &span)
{
    span.kind = SpanKind::Straight;
    span.arc  = FittedArc();
}

// A point between a and b at parameter t, each coordinate truncated toward zero.
Point interpolate(const Point &a, const Point &b, double t)
{
    return Point(coord_t(double(a.x) + double(b.x - a.x) * t), coord_t(double(a.y) + double(b.y - a.y) * t));
}

// The spans of points 0..i for the head piece p1 (which holds exactly those points).
void copy_head_spans(const FitSpans &spans, size_t i, Polyline &p1)
{
    for (const FitSpan &span : spans)
        if (span.first < i)
            p1.fit_spans.push_back(span);
    if (p1.fit_spans.empty())
        return;
    FitSpan &last = p1.fit_spans.back();
    if (last.is_arc() && i < last.last) {
        if (last.arc.move_end_to(p1.points.back()))
            p1.points.back() = last.arc.end_point;
        else
            make_straight(last);
    }
    last.last = i;
}

// The spans of points i..n-1, re-indexed from 0, for the tail piece p2.
void copy_tail_spans(const FitSpans &spans, size_t i, Polyline &p2)
{
    for (const FitSpan &span : spans)
        if (span.last > i)
            p2.fit_spans.push_back(span);
    for (size_t k = 0; k < p2.fit_spans.size(); ++k) {
        FitSpan &span = p2.fit_spans[k];
        span.last -= i;
        if (k > 0) {
            span.first -= i;
            continue;
        }
        if (span.is_arc() && span.first < i) {
            if (span.arc.move_start_to(p2.points.front()))
                p2.points.front() = span.arc.start_point;
            else
                make_straight(span);
        }
        span.first = 0;
    }
}

} // namespace

void Polyline::trim_end(double distance)
{
    const size_t n       = points.size();
    size_t       removed = 0;
    while (distance > 0. && !points.empty()) {
        const Point last = points.back();
        points.pop_back();
        ++removed;
        if (points.empty()) {
            fit_spans.clear();
            return;
        }
        const Point &prev = points.back();
        const double d    = std::sqrt(distance_squared(prev, last));
        if (distance * distance < d * d) {
            points.push_back(interpolate(last, prev, distance / d));
            break;
        }
        distance -= d;
    }

    while (!fit_spans.empty() && fit_spans.back().first >= n - removed)
        fit_spans.pop_back();
    // A cut exactly at a vertex would leave the last span without a segment.
    while (fit_spans.size() > 1 && fit_spans.back().first >= points.size() - 1)
        fit_spans.pop_back();
    if (fit_spans.empty())
        return;
    FitSpan &last = fit_spans.back();
    if (last.is_arc()) {
        if (last.arc.move_end_to(points.back()))
            points.back() = last.arc.end_point;
        else
            make_straight(last);
    }
    last.last = points.size() - 1;
}

void Polyline::trim_start(double distance)
{
    reverse();
    trim_end(distance);
    if (points.size() >= 2)
        reverse();
}

void Polyline::lengthen_end(double distance)
{
    if (points.size() < 2)
        return;
    const Point &last = points.back();
    Vec2d        u    = (last - points[points.size() - 2]).to_vec2d();
    if (u.squaredNorm() > 0.)
        u.normalize();
    append(last + Point(coord_t(u.x() * distance), coord_t(u.y() * distance)));
}

void Polyline::lengthen_start(double distance)
{
    reverse();
    lengthen_end(distance);
    reverse();
}

bool Polyline::split_at_index(size_t index, Polyline *p1, Polyline *p2) const
{
    const size_t n = points.size();
    if (index >= n)
        return false;
    if (index == 0) {
        *p1 = Polyline{ points.front() };
        *p2 = *this;
    } else if (index == n - 1) {
        *p1 = *this;
        *p2 = Polyline{ points.back() };
    } else {
        *p1 = Polyline(Points(points.begin(), points.begin() + std::ptrdiff_t(index) + 1));
        copy_head_spans(fit_spans, index, *p1);
        *p2 = Polyline(Points(points.begin() + std::ptrdiff_t(index), points.end()));
        copy_tail_spans(fit_spans, index, *p2);
    }
    return true;
}

void Polyline::split_at_vertex_joining(size_t k, const Point &point, Polyline *p1, Polyline *p2) const
{
    split_at_index(k, p1, p2);
    p1->append(point);
    p2->prepend(point);
}

void Polyline::split_in_segment(size_t k, const Point &point, Polyline *p1, Polyline *p2) const
{
    Polyline scratch;
    split_at_index(k, p1, &scratch);
    p1->append(point);
    split_at_index(k + 1, &scratch, p2);
    p2->prepend(point);
}

void Polyline::split_at(Point &point, Polyline *p1, Polyline *p2) const
{
    if (points.empty())
        return;
    if (const int index = find_point(point); index >= 0) {
        split_at_index(size_t(index), p1, p2);
        point = p1->size() >= 2 ? p1->points.back() : p2->points.front();
        return;
    }

    Point  best      = points.front();
    double best_dist = std::sqrt(distance_squared(point, best));
    int    best_line = -1;
    const Lines segments = lines();
    for (size_t j = 0; j < segments.size(); ++j) {
        const Point  q = point.projection_onto(segments[j]);
        const double d = std::sqrt(distance_squared(point, q));
        if (d < best_dist) {
            best      = q;
            best_dist = d;
            best_line = int(j);
        }
    }
    if (best_line < 0)
        split_at_vertex_joining(0, point, p1, p2);
    else if (best == segments[size_t(best_line)].a)
        split_at_vertex_joining(size_t(best_line), point, p1, p2);
    else if (best == segments[size_t(best_line)].b)
        split_at_vertex_joining(size_t(best_line) + 1, point, p1, p2);
    else
        split_in_segment(size_t(best_line), point, p1, p2);
}

bool Polyline::split_at_length(double length, Polyline *p1, Polyline *p2) const
{
    if (points.empty() || length < 0.)
        return false;
    const double total = this->length();
    if (length > total)
        return false;
    const double eps = scaled_epsilon();
    if (length < eps)
        return split_at_index(0, p1, p2);
    if (std::abs(length - total) < eps)
        return split_at_index(points.size() - 1, p1, p2);

    double walked = 0.;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        const Point &a = points[k], &b = points[k + 1];
        const double c = std::sqrt(distance_squared(a, b));
        if (length <= walked + c) {
            const double t = (length - walked) / c;
            const Point  q(coord_t(double(a.x) * (1. - t) + double(b.x) * t), coord_t(double(a.y) * (1. - t) + double(b.y) * t));
            if (q == a)
                return split_at_index(k, p1, p2);
            if (q == b)
                return split_at_index(k + 1, p1, p2);
            split_in_segment(k, q, p1, p2);
            return true;
        }
        walked += c;
    }
    return false;
}

Points Polyline::equally_spaced_points(double distance) const
{
    Points out;
    if (points.empty())
        return out;
    out.push_back(points.front());
    if (!(distance > 0.))
        return out;
    double acc = 0.;
    for (size_t i = 1; i < points.size(); ++i) {
        const Point &q = points[i - 1], &p = points[i];
        const double c = std::sqrt(distance_squared(q, p));
        for (;;) {
            acc += c;
            if (distance > acc)
                break;
            if (acc == distance) {
                out.push_back(p);
                acc = 0.;
                break;
            }
            const double r = c - (acc - distance);
            out.push_back(interpolate(q, p, r / c));
            acc = -r;
        }
    }
    return out;
}

Polylines Polyline::split_by_length(double length) const
{
    Polylines out;
    if (points.size() < 2)
        return out;
    const bool   straight = is_straight();
    const double total    = this->length();
    const double step     = length > 0. ? length : std::numeric_limits<double>::infinity();

    Polyline piece{ points.front() };
    auto     emit = [&out, &piece](const Point &end) {
        piece.append(end);
        if (piece.size() >= 2)
            out.push_back(std::move(piece));
        piece = Polyline{ end };
    };
    size_t cuts     = 1;
    double next_cut = step;
    double walked   = 0.;
    for (size_t i = 1; i < points.size(); ++i) {
        const Point &a = points[i - 1], &b = points[i];
        const double c = std::sqrt(distance_squared(a, b));
        while (next_cut < total && next_cut <= walked + c) {
            emit(next_cut == walked + c ? b : interpolate(a, b, (next_cut - walked) / c));
            next_cut = double(++cuts) * step;
        }
        walked += c;
        if (!straight)
            piece.append(b);
    }
    emit(points.back());
    return out;
}

} // namespace Zintra
