#include "gcode/PathPointProperties.hpp"

#include <algorithm>
#include <cmath>

namespace Zintra {

namespace {

using Properties = std::vector<PathPointProperties>;

Vec2d unit_or_self(const Vec2d &v)
{
    const double length = v.norm();
    return length == 0. ? v : Vec2d(v / length);
}

// Inserts sample points where the path crosses the outline.
Properties sample_crossings(const Points &path, const LinesDistancer &index, double boundary_offset, double min_spacing)
{
    Properties out;
    out.reserve(path.size() * 3 / 2);
    // Neighbouring points have neighbouring nearest segments: each query starts from the last answer.
    int64_t hint = -1;
    auto distance_at = [&](const Vec2d &p) {
        const LinesDistancer::SignedDistance found = index.signed_distance(p, hint);
        hint = found.index;
        return float(found.distance + boundary_offset);
    };
    for (const Point &scaled_point : path) {
        const Vec2d p(unscaled(double(scaled_point.x)), unscaled(double(scaled_point.y)));
        const float d = distance_at(p);
        if (!out.empty()) {
            const PathPointProperties previous = out.back();
            const bool was_outside = previous.edge_distance > boundary_offset + 1e-4;
            const bool is_outside = d > boundary_offset + 1e-4;
            if (was_outside != is_outside)
                for (const LinesDistancer::Crossing &crossing : index.segment_crossings(previous.point_mm, p))
                    if ((crossing.point - previous.point_mm).norm() > min_spacing &&
                        (crossing.point - p).norm() > min_spacing)
                        out.push_back({crossing.point, float(boundary_offset), 0.f});
        }
        out.push_back({p, d, 0.f});
    }
    return out;
}

// Adds points near the outline where the distance changes fast between neighbours.
Properties refine_near_outline(const Properties &in, const LinesDistancer &index, double boundary_offset,
                               double min_spacing, double threshold)
{
    Properties out{in.front()};
    for (size_t i = 0; i + 1 < in.size(); ++i) {
        const PathPointProperties &c = in[i];
        const PathPointProperties &n = in[i + 1];
        auto near_outline = [&](float d) { return d > -boundary_offset && d < boundary_offset + 2.; };
        const double length = (n.point_mm - c.point_mm).norm();
        const bool   qualifies =
            (near_outline(c.edge_distance) || near_outline(n.edge_distance)) &&
            (threshold > 0. ? (std::abs(c.edge_distance) > threshold || std::abs(n.edge_distance) > threshold) &&
                                  length >= 2.
                            : length > 4.);
        if (qualifies) {
            const double a0 = std::clamp((c.edge_distance + 3. * boundary_offset) / length, 0., 1.);
            const double a1 = std::clamp(1. - (n.edge_distance + 3. * boundary_offset) / length, 0., 1.);
            const double t0 = std::min(a0, a1), t1 = std::max(a0, a1);
            auto insert_at = [&](double t) {
                const Vec2d  p = c.point_mm + t * (n.point_mm - c.point_mm);
                const double raw = index.signed_distance(p).distance;
                if ((threshold <= 0. || std::abs(raw) > threshold) && (p - c.point_mm).norm() > min_spacing &&
                    (p - n.point_mm).norm() > min_spacing)
                    out.push_back({p, float(raw + boundary_offset), 0.f});
            };
            if (t0 < 1.)
                insert_at(t0);
            if (t1 > 0.)
                insert_at(t1);
        }
        out.push_back(n);
    }
    return out;
}

Properties subdivide(const Properties &in, const LinesDistancer &index, double max_length, double boundary_offset,
                     double min_spacing)
{
    Properties out;
    for (size_t i = 0; i + 1 < in.size(); ++i) {
        const PathPointProperties &c = in[i];
        const PathPointProperties &n = in[i + 1];
        out.push_back(c);
        const double length2 = (n.point_mm - c.point_mm).squaredNorm();
        if (length2 == 0.)
            continue;
        // Pieces never shorter than the minimum spacing, nor than a ten-thousandth
        // of the segment: a tiny maximum length cannot flood the path.
        const double t = std::max(std::max(max_length, min_spacing) / std::sqrt(length2), 1e-4);
        const auto   steps = size_t(1. / t);
        for (size_t j = 1; j <= steps; ++j) {
            const Vec2d p = c.point_mm * (1. - double(j) * t) + n.point_mm * (double(j) * t);
            if ((p - c.point_mm).norm() > min_spacing && (p - n.point_mm).norm() > min_spacing)
                out.push_back({p, float(index.signed_distance(p).distance + boundary_offset), 0.f});
        }
    }
    out.push_back(in.back());
    return out;
}

// The walk of one point at a time, for loops shorter than the walk.
std::vector<Vec2d> walk_each(const Properties &points, const std::vector<float> &seg, double h, bool forward)
{
    const size_t n = points.size();
    auto prev = [n](size_t i) { return i > 0 ? i - 1 : n - 1; };
    auto next = [n](size_t i) { return i + 1 < n ? i + 1 : 0; };
    std::vector<Vec2d> out(n);
    for (size_t i = 0; i < n; ++i) {
        out[i] = points[i].point_mm;
        size_t k = i;
        double acc = 0.;
        while (acc < h) {
            const size_t s = forward ? next(k) : prev(k);
            if (s == k)
                break;
            const double l = double(forward ? seg[s] : seg[k]);
            if (acc + l > h) {
                out[i] = points[k].point_mm + (h - acc) * unit_or_self(points[s].point_mm - points[k].point_mm);
                break;
            }
            k = s;
            acc += l;
        }
    }
    return out;
}

// The point at arc distance h behind (ahead of) each point along the path, or
// the point itself when the path ends first or the walk lands exactly on a
// vertex. Walking one point at a time costs the points within h per point, so
// the walks of consecutive points share one running window instead: with
// running arc lengths A, the walk from v stops on the first edge (u, u + 1)
// that takes it past h, and u only moves forward as v does. A loop is
// unrolled three times and walked from its middle copy.
std::vector<Vec2d> points_at_arc_distance(const Properties &points, const std::vector<float> &seg, bool looped, double h,
                                          bool forward)
{
    const size_t n = points.size();
    const size_t copies = looped ? 3 : 1;
    const size_t m = n * copies;
    // arc[v]: length from virtual point 0 to v; edge v-1 -> v has length seg[v % n].
    std::vector<double> arc(m, 0.);
    for (size_t v = 1; v < m; ++v)
        arc[v] = arc[v - 1] + double(seg[v % n]);
    auto at = [&](size_t v) -> const Vec2d & { return points[v % n].point_mm; };
    const size_t first = looped ? n : 0;
    std::vector<Vec2d> out(n);
    size_t bound = forward ? first : 0;
    for (size_t v = first; v < first + n; ++v) {
        out[v - first] = at(v);
        if (forward) {
            // Smallest w > v with arc[w] - arc[v] > h, at most one loop (or the path's end) ahead.
            const size_t last = looped ? v + n : n - 1;
            bound = std::max(bound, v + 1);
            while (bound <= last && arc[bound] - arc[v] <= h)
                ++bound;
            if (bound > last || bound > m - 1)
                continue;
            const size_t k = bound - 1;
            const double acc = arc[k] - arc[v];
            if (k > v && acc >= h)
                continue;
            out[v - first] = at(k) + (h - acc) * unit_or_self(at(bound) - at(k));
        } else {
            // Largest u < v with arc[v] - arc[u] > h, at most one loop (or the path's start) behind.
            const size_t lowest = looped ? v - n : 0;
            bound = std::max(bound, lowest);
            while (bound + 1 < v && arc[v] - arc[bound + 1] > h)
                ++bound;
            if (v == 0 || bound >= v || arc[v] - arc[bound] <= h)
                continue;
            const size_t k = bound + 1;
            const double acc = arc[v] - arc[k];
            if (k < v && acc >= h)
                continue;
            out[v - first] = at(k) + (h - acc) * unit_or_self(at(bound) - at(k));
        }
    }
    return out;
}

void add_turn_rates(Properties &points)
{
    const size_t n = points.size();
    const bool   looped = points.front().point_mm == points.back().point_mm;
    auto prev = [&](size_t i) { return i > 0 ? i - 1 : looped ? n - 1 : 0; };
    std::vector<float> seg(n);
    double             total = 0.;
    for (size_t i = 0; i < n; ++i)
        total += seg[i] = float((points[prev(i)].point_mm - points[i].point_mm).norm());
    if (total <= 1e-4)
        return;
    for (double window : {3., 9., 16.}) {
        const double h = window / 2.;
        // A loop shorter than the walk goes round it more than once: walk it point by point.
        const std::vector<Vec2d> backs = looped && total <= h ? walk_each(points, seg, h, false) : points_at_arc_distance(points, seg, looped, h, false);
        const std::vector<Vec2d> fronts = looped && total <= h ? walk_each(points, seg, h, true) : points_at_arc_distance(points, seg, looped, h, true);
        for (size_t i = 0; i < n; ++i) {
            const Vec2d u = points[i].point_mm - backs[i], v = fronts[i] - points[i].point_mm;
            const float c = float(std::atan2(u.x() * v.y() - u.y() * v.x(), u.dot(v)) / window);
            if (std::abs(c) > std::abs(points[i].turn_rate))
                points[i].turn_rate = c;
        }
    }
}

} // namespace

std::vector<PathPointProperties> estimate_point_properties(const Points &path, const LinesDistancer &previous_layer,
                                                           double flow_width, double max_segment_length,
                                                           double distance_threshold)
{
    if (path.empty())
        return {};
    const double boundary_offset = 0.5 * flow_width;
    const double min_spacing = 0.25 * flow_width;
    Properties   points = sample_crossings(path, previous_layer, boundary_offset, min_spacing);
    points = refine_near_outline(points, previous_layer, boundary_offset, min_spacing, distance_threshold);
    if (max_segment_length > 0.)
        points = subdivide(points, previous_layer, max_segment_length, boundary_offset, min_spacing);
    add_turn_rates(points);
    return points;
}

} // namespace Zintra
