#include "print/ExtrusionLoop.hpp"

#include <cmath>
#include <limits>

namespace Zintra {

ExtrusionLoop::ExtrusionLoop(const ExtrusionLoop &rhs) : ExtrusionPathChain(rhs), loop_role(rhs.loop_role)
{
    inset_idx = rhs.inset_idx;
}

ExtrusionLoop::ExtrusionLoop(ExtrusionLoop &&rhs) : ExtrusionPathChain(std::move(rhs)), loop_role(rhs.loop_role)
{
    inset_idx = rhs.inset_idx;
}

ExtrusionLoop &ExtrusionLoop::operator=(const ExtrusionLoop &rhs)
{
    ExtrusionPathChain::operator=(rhs);
    loop_role = rhs.loop_role;
    inset_idx = rhs.inset_idx;
    return *this;
}

ExtrusionLoop &ExtrusionLoop::operator=(ExtrusionLoop &&rhs)
{
    ExtrusionPathChain::operator=(std::move(rhs));
    loop_role = rhs.loop_role;
    inset_idx = rhs.inset_idx;
    return *this;
}

Polygon ExtrusionLoop::polygon() const
{
    Polygon out;
    for (const ExtrusionPath &path : paths)
        if (!path.polyline.empty())
            out.points.insert(out.points.end(), path.polyline.points.begin(), path.polyline.points.end() - 1);
    return out;
}

Polyline ExtrusionLoop::as_polyline() const
{
    Polyline out(polygon().points);
    if (!out.empty())
        out.points.push_back(out.points.front());
    return out;
}

bool ExtrusionLoop::make_counter_clockwise()
{
    const bool turn = polygon().area() < 0.;
    if (turn)
        reverse();
    return turn;
}

bool ExtrusionLoop::make_clockwise()
{
    const bool turn = polygon().area() >= 0.;
    if (turn)
        reverse();
    return turn;
}

ExtrusionLoop::ClosestPathPoint ExtrusionLoop::get_closest_path_and_point(const Point &p, bool prefer_non_overhang) const
{
    ClosestPathPoint best, best_supported;
    double best_d2 = std::numeric_limits<double>::max();
    double best_supported_d2 = std::numeric_limits<double>::max();
    bool   has_supported = false;
    for (size_t i = 0; i < paths.size(); ++i) {
        const auto [segment, foot] = nearest_foot_point(paths[i].polyline.points, p);
        const double d2 = distance_squared(p, foot);
        if (d2 < best_d2) {
            best    = { i, segment, foot };
            best_d2 = d2;
        }
        if (prefer_non_overhang && !is_bridge(paths[i].role()) && d2 < best_supported_d2) {
            best_supported    = { i, segment, foot };
            best_supported_d2 = d2;
            has_supported     = true;
        }
    }
    return has_supported ? best_supported : best;
}

bool ExtrusionLoop::split_at_vertex(const Point &p, double scaled_epsilon)
{
    for (size_t i = 0; i < paths.size(); ++i) {
        const Polyline &polyline = paths[i].polyline;
        const int index = scaled_epsilon == 0. ? polyline.find_point(p) : polyline.find_point(p, scaled_epsilon);
        if (index < 0)
            continue;
        Polyline head, tail;
        polyline.split_at_index(size_t(index), &head, &tail);
        if (paths.size() == 1) {
            if (head.size() >= 2 && tail.size() >= 2) {
                tail.append(std::move(head));
                paths.front().polyline = std::move(tail);
            }
            return true;
        }
        ExtrusionPaths rotated;
        rotated.reserve(paths.size() + 1);
        if (tail.size() >= 2)
            rotated.emplace_back(std::move(tail), paths[i]);
        std::move(paths.begin() + i + 1, paths.end(), std::back_inserter(rotated));
        std::move(paths.begin(), paths.begin() + i, std::back_inserter(rotated));
        if (head.size() >= 2)
            rotated.emplace_back(std::move(head), paths[i]);
        paths = std::move(rotated);
        return true;
    }
    return false;
}

void ExtrusionLoop::split_at(const Point &p, bool prefer_non_overhang, double scaled_epsilon)
{
    if (paths.empty())
        return;
    ClosestPathPoint closest = get_closest_path_and_point(p, prefer_non_overhang);
    // Paths without a segment give no place to split.
    if (closest.segment_idx < 0)
        return;
    const ExtrusionPath &split_path = paths[closest.path_idx];
    const Point &seg_start = split_path.polyline.points[size_t(closest.segment_idx)];
    const Point &seg_end   = split_path.polyline.points[size_t(closest.segment_idx) + 1];
    const double eps2      = scaled_epsilon * scaled_epsilon;
    const double d2_start  = distance_squared(p, seg_start);
    const double d2_end    = distance_squared(p, seg_end);
    if (d2_end <= d2_start) {
        if (d2_end < eps2)
            closest.foot_pt = seg_end;
    } else if (d2_start < eps2) {
        closest.foot_pt = seg_start;
    }

    Polyline first, second;
    split_path.polyline.split_at(closest.foot_pt, &first, &second);
    if (paths.size() == 1) {
        Polyline &polyline = paths.front().polyline;
        if (first.size() < 2) {
            polyline = std::move(second);
        } else if (second.size() < 2) {
            polyline = std::move(first);
        } else {
            second.append(std::move(first));
            polyline = std::move(second);
        }
    } else {
        ExtrusionPath attributes(split_path.role());
        attributes.mm3_per_mm      = split_path.mm3_per_mm;
        attributes.width           = split_path.width;
        attributes.height          = split_path.height;
        attributes.overhang_degree = split_path.overhang_degree;
        attributes.curve_degree    = split_path.curve_degree;
        ExtrusionPaths pieces;
        if (first.size() >= 2)
            pieces.emplace_back(std::move(first), attributes);
        if (second.size() >= 2)
            pieces.emplace_back(std::move(second), attributes);
        const auto at = paths.erase(paths.begin() + std::ptrdiff_t(closest.path_idx));
        paths.insert(at, std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
    }
    split_at_vertex(closest.foot_pt, 0.001 / mm_per_unit);
}

void ExtrusionLoop::clip_end(double distance, ExtrusionPaths &out) const
{
    if (&out != &paths)
        out = paths;
    Zintra::clip_end(out, distance);
}

bool ExtrusionLoop::is_smooth(double angle_threshold, double min_arm_length) const
{
    const Points pts = polygon().points;
    const size_t n = pts.size();
    if (n == 0 || !std::isfinite(min_arm_length))
        return false;
    std::vector<float> edge(n);
    double perimeter = 0.;
    for (size_t i = 0; i < n; ++i) {
        const float l = float(std::sqrt(distance_squared(pts[i], pts[(i + 1) % n])) * mm_per_unit);
        edge[i] = i + 1 < n ? l : std::max(0.1f, l);
        perimeter += edge[i];
    }
    // Arms longer than the ring wrap around it; whole extra turns change no vertex they reach.
    if (min_arm_length > perimeter)
        min_arm_length = std::fmod(min_arm_length, perimeter) + perimeter;
    const float arm = float(min_arm_length);
    const auto  step_back = [n](size_t i) { return (i + n - 1) % n; };
    const auto  step_on   = [n](size_t i) { return (i + 1) % n; };

    size_t prev = 0;
    float  back = 0.f;
    while (back < arm) {
        prev = step_back(prev);
        back += edge[prev];
    }
    size_t next = 0;
    float  fwd  = 0.f;
    for (size_t i = 0; i < n; ++i) {
        while (back - edge[prev] > arm) {
            back -= edge[prev];
            prev = step_on(prev);
        }
        while (fwd < arm) {
            fwd += edge[next];
            next = step_on(next);
        }
        const Vec2d to_prev = (pts[prev] - pts[i]).to_vec2d();
        const Vec2d to_next = (pts[next] - pts[i]).to_vec2d();
        const double angle = std::atan2(to_prev.x() * to_next.y() - to_prev.y() * to_next.x(), to_prev.dot(to_next));
        if (std::abs(angle) < angle_threshold)
            return false;
        back += edge[i];
        fwd -= edge[i];
    }
    return true;
}

} // namespace Zintra
