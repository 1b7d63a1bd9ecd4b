#include "perimeters/arachne/OutlineCleanup.hpp"

#include "geometry/Line.hpp"
#include "perimeters/arachne/ExtrusionLine.hpp"
#include "perimeters/arachne/IntegerVectors.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Zintra::Arachne {

namespace {

constexpr float  pi_float  = 3.1415927f;
constexpr double pi_double = 3.141592653589793;

// Turn angle at pt between the edges to prev and next, in [0, 2 pi).
float turn_angle(const Point &prev, const Point &pt, const Point &next)
{
    const Point   u   = prev - pt;
    const Point   v   = next - pt;
    const int64_t det = cross(u, v);
    if (det == 0) {
        const bool same_way = u.x != 0 ? (u.x > 0) == (v.x > 0) : (u.y > 0) == (v.y > 0);
        return same_way ? 0.f : pi_float;
    }
    float angle = float(-std::atan2(double(det), double(dot(u, v))));
    if (angle < 0.f)
        angle += float(2. * pi_double);
    return angle;
}

// The edges meet exactly head on: a.b = -(|a| |b|) with truncated lengths.
bool is_spike(const Point &last, const Point &p, const Point &next)
{
    const Point a = p - last, b = next - p;
    return dot(a, b) == -(truncated_length(a) * truncated_length(b));
}

} // namespace

void remove_short_polygons(Polygons &polygons)
{
    std::erase_if(polygons, [](const Polygon &p) { return p.points.size() < 3; });
}

void removeNearlyStraightVertices(Polygon &polygon, double max_deviation_angle)
{
    Points &points = polygon.points;
    size_t  removed;
    do {
        removed = 0;
        std::vector<bool> examine(points.size(), true);
        bool              changed;
        do {
            const size_t n = points.size();
            if (n <= 3)
                return;
            changed = false;
            std::vector<bool> skip(n, false);
            Points            out;
            out.reserve(n);
            for (size_t i = 0; i < n; ++i) {
                if (!examine[i]) {
                    out.push_back(points[i]);
                    continue;
                }
                if (i == n - 1 && skip[0]) {
                    skip[out.size()] = true;
                    out.push_back(points[i]);
                    changed = true;
                    break;
                }
                float angle = turn_angle(points[(i + n - 1) % n], points[i], points[(i + 1) % n]);
                if (angle >= pi_float)
                    angle -= pi_float;
                if (max_deviation_angle < angle && angle < pi_double - max_deviation_angle) {
                    out.push_back(points[i]);
                    continue;
                }
                if (i < n - 1) {
                    skip[out.size()] = true;
                    out.push_back(points[i + 1]);
                    ++i;
                    changed = true;
                }
            }
            removed += n - out.size();
            points = std::move(out);
            skip.resize(points.size());
            examine = std::move(skip);
        } while (changed);
    } while (removed > 0);
}

void removeSpikeVertices(Polygons &polygons)
{
    for (size_t pi = 0; pi < polygons.size();) {
        const Points &points = polygons[pi].points;
        const size_t  n      = points.size();
        Points        out;
        out.reserve(n);
        bool changed = false;
        for (size_t idx = 0; idx < n; ++idx) {
            const Point &last = out.empty() ? points.back() : out.back();
            if (idx == n - 1 && out.empty())
                break;
            const Point &next = idx + 1 < n ? points[idx + 1] : out.front();
            if (is_spike(last, points[idx], next)) {
                changed = true;
                while (out.size() > 1 && is_spike(out[out.size() - 2], out.back(), next))
                    out.pop_back();
            } else
                out.push_back(points[idx]);
        }
        if (changed) {
            if (out.size() <= 2) {
                polygons.erase(polygons.begin() + pi);
                continue;
            }
            polygons[pi].points = std::move(out);
        }
        ++pi;
    }
}

void dropSmallAreas(Polygons &polygons, double min_area, bool remove_holes)
{
    size_t kept = polygons.size();
    if (remove_holes) {
        for (size_t i = 0; i < kept;) {
            if (std::abs(polygons[i].area()) < min_area) {
                polygons[i] = polygons[kept - 1];
                --kept;
            } else
                ++i;
        }
    } else {
        std::vector<size_t> small_holes;
        for (size_t i = 0; i < kept;) {
            const double area = polygons[i].area();
            if (std::abs(area) < min_area && area >= 0.) {
                --kept;
                if (i >= kept)
                    break;
                std::swap(polygons[i], polygons[kept]);
                continue;
            }
            if (std::abs(area) < min_area)
                small_holes.push_back(i);
            ++i;
        }
        // A small hole goes with the small island around it. Only the islands
        // dropped above count: a kept polygon copied over a removed hole must
        // not take further holes with it.
        const size_t dropped_begin = kept;
        for (auto hole = small_holes.rbegin(); hole != small_holes.rend(); ++hole) {
            if (polygons[*hole].points.empty())
                continue;
            const Point first = polygons[*hole].points.front();
            for (size_t island = dropped_begin; island < polygons.size(); ++island)
                if (polygons[island].contains(first, true)) {
                    polygons[*hole] = polygons[kept - 1];
                    --kept;
                    break;
                }
        }
    }
    polygons.resize(kept);
}

void simplifyOutline(Polygon &polygon, int64_t smallest_segment_sq, int64_t allowed_error_sq)
{
    Points      &points = polygon.points;
    const size_t n      = points.size();
    if (n < 3) {
        points.clear();
        return;
    }
    if (n == 3)
        return;
    // Points this close to the last kept one always go; a point this close to
    // the line through its neighbours goes as well.
    const int64_t min_segment_sq = int64_t(25. / mm_per_unit);
    const int64_t min_height     = int64_t(0.005 / mm_per_unit);

    Points out;
    out.reserve(n);
    Point   previous          = points[n - 1];
    Point   previous_previous = points[n - 2];
    int64_t accumulated       = cross(previous, points[0]);
    for (size_t i = 0; i < n; ++i) {
        Point        current = points[i];
        const Point &next    = i + 1 < n ? points[i + 1] : out.size() > 1 ? out.front() : points[0];
        const int64_t r      = cross(current, next);
        accumulated += r;
        const int64_t k = cross(next, previous);
        const int64_t l = length_squared(current - previous);
        if (l < min_segment_sq)
            continue;
        const int64_t base = length_squared(next - previous);
        if (base == 0)
            continue;
        const double  area_2 = double(accumulated + k);
        const int64_t height = int64_t(area_2 * area_2 / double(base));
        if (height <= min_height * min_height &&
            std::sqrt(distance_to_line_squared(current, previous, next)) <= double(min_height))
            continue;
        if (l < smallest_segment_sq && height <= allowed_error_sq) {
            if (length_squared(current - next) <= 4 * smallest_segment_sq)
                continue;
            Point crossing;
            if (Line(previous_previous, previous).intersection_infinite(Line(current, next), &crossing) &&
                distance_to_line_squared(crossing, previous, current) <= double(allowed_error_sq) &&
                length_squared(crossing - previous) <= smallest_segment_sq &&
                length_squared(crossing - next) <= smallest_segment_sq) {
                current = crossing;
                if (!out.empty()) {
                    out.pop_back();
                    previous = previous_previous;
                }
            }
        }
        accumulated       = r;
        previous_previous = previous;
        previous          = current;
        out.push_back(current);
    }
    points = std::move(out);
}

void simplifyOutlines(Polygons &polygons, int64_t smallest_segment, int64_t allowed_error)
{
    for (Polygon &p : polygons)
        simplifyOutline(p, smallest_segment * smallest_segment, allowed_error * allowed_error);
    remove_short_polygons(polygons);
}

} // namespace Zintra::Arachne

namespace Zintra {

void remove_degenerate_polygons(Polygons &polygons, double max_deviation_angle)
{
    for (Polygon &p : polygons)
        Arachne::removeNearlyStraightVertices(p, max_deviation_angle);
    Arachne::remove_short_polygons(polygons);
}

} // namespace Zintra
