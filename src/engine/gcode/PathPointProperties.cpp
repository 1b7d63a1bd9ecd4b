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
    auto distance_at = [&](const Vec2d &p) { return float(index.signed_distance(p).distance + boundary_offset); };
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
        const double t = std::sqrt(max_length * max_length / length2);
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

void add_turn_rates(Properties &points)
{
    const size_t n = points.size();
    const bool   looped = points.front().point_mm == points.back().point_mm;
    auto prev = [&](size_t i) { return i > 0 ? i - 1 : looped ? n - 1 : 0; };
    auto next = [&](size_t i) { return i + 1 < n ? i + 1 : looped ? 0 : n - 1; };
    std::vector<float> seg(n);
    double             total = 0.;
    for (size_t i = 0; i < n; ++i)
        total += seg[i] = float((points[prev(i)].point_mm - points[i].point_mm).norm());
    if (total <= 1e-4)
        return;
    // Walks h along the path from i; step gives the neighbour, length the edge length to it.
    auto walk = [&](size_t i, double h, auto step, auto length) {
        size_t k = i;
        double acc = 0.;
        while (acc < h) {
            const size_t s = step(k);
            if (s == k)
                break;
            const double l = length(k);
            if (acc + l > h)
                return Vec2d(points[k].point_mm + (h - acc) * unit_or_self(points[s].point_mm - points[k].point_mm));
            k = s;
            acc += l;
        }
        return points[i].point_mm;
    };
    for (double window : {3., 9., 16.}) {
        const double h = window / 2.;
        for (size_t i = 0; i < n; ++i) {
            // Each step uses the length of the edge it walks: seg[k] links k to prev(k).
            const Vec2d back = walk(i, h, prev, [&](size_t k) { return double(seg[k]); });
            const Vec2d front = walk(i, h, next, [&](size_t k) { return double(seg[next(k)]); });
            const Vec2d u = points[i].point_mm - back, v = front - points[i].point_mm;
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
