#include "perimeters/OverhangDegree.hpp"

#include "geometry/LinesDistancer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zintra {

namespace {

double degree_step_above(double degree) { return std::min(5., std::trunc(degree / 0.1) * 0.1 + 0.1); }

Lines polygon_edges(const Polygons &polygons)
{
    Lines lines;
    for (const Polygon &polygon : polygons) {
        const Lines edges = polygon.lines();
        lines.insert(lines.end(), edges.begin(), edges.end());
    }
    return lines;
}

} // namespace

void refine_overhang_degrees(const Point &p0, double degree0, const Point &p1, double degree1, Points &points,
                             std::vector<double> &degrees)
{
    if (std::abs(degree0 - degree1) <= 0.05 || unscaled(std::sqrt(distance_squared(p0, p1))) < 1.5)
        return;
    const Point  middle((p0.x + p1.x) / 2, (p0.y + p1.y) / 2);
    const double middle_degree = 0.5 * (degree0 + degree1);
    Points              first_points, second_points;
    std::vector<double> first_degrees, second_degrees;
    refine_overhang_degrees(p0, degree0, middle, middle_degree, first_points, first_degrees);
    refine_overhang_degrees(middle, middle_degree, p1, degree1, second_points, second_degrees);
    points.insert(points.end(), first_points.begin(), first_points.end());
    degrees.insert(degrees.end(), first_degrees.begin(), first_degrees.end());
    points.push_back(middle);
    degrees.push_back(middle_degree);
    points.insert(points.end(), second_points.begin(), second_points.end());
    degrees.insert(degrees.end(), second_degrees.begin(), second_degrees.end());
}

GradedPolylines split_polyline_by_degree(const Polyline &polyline, const std::vector<double> &degrees)
{
    GradedPolylines pieces;
    const size_t    count = std::min(polyline.points.size(), degrees.size());
    if (count == 0)
        return pieces;
    Points head(polyline.points.begin(), polyline.points.begin() + std::ptrdiff_t(count));
    double step = degree_step_above(degrees[count - 1]);
    for (size_t n = count - 1; n-- > 1;) {
        if (step - 0.1 <= degrees[n] && degrees[n] <= step)
            continue;
        pieces.push_back({Polyline(Points(head.begin() + std::ptrdiff_t(n), head.end())), step});
        head.resize(n + 1);
        step = degree_step_above(degrees[n]);
    }
    if (!head.empty())
        pieces.push_back({Polyline(std::move(head)), step});
    return pieces;
}

GradedPolylines split_path_by_overhang_degree(const Polygons &band0, Polylines &&polylines,
                                              const std::pair<double, double> &range, Polylines &short_polylines)
{
    GradedPolylines      result;
    const LinesDistancer edges(polygon_edges(band0));
    const double         span = range.second - range.first;
    const auto           degree_at = [&](const Point &p) {
        const double distance = edges.empty() ? double(std::numeric_limits<float>::max())
                                                        : std::sqrt(edges.closest_segment(Vec2d(double(p.x), double(p.y))).squared_distance);
        double ratio = span > 0. ? (double(std::min(float(range.second), float(distance))) - range.first) / span : 1.;
        ratio = std::min(ratio, 1.);
        if (ratio < 0.0001)
            ratio = 0.;
        return 5. * ratio;
    };
    for (Polyline &polyline : polylines) {
        if (unscaled(polyline.length()) < 1.) {
            short_polylines.push_back(std::move(polyline));
            continue;
        }
        Polyline            graded;
        std::vector<double> degrees;
        for (size_t j = 0; j < polyline.points.size(); ++j) {
            const Point &p = polyline.points[j];
            const double degree = degree_at(p);
            if (j > 0)
                refine_overhang_degrees(polyline.points[j - 1], degree_at(polyline.points[j - 1]), p, degree,
                                        graded.points, degrees);
            if (!graded.points.empty() && graded.points.back() == p)
                continue;
            graded.points.push_back(p);
            degrees.push_back(degree);
        }
        GradedPolylines pieces = split_polyline_by_degree(graded, degrees);
        std::move(pieces.begin(), pieces.end(), std::back_inserter(result));
    }
    polylines.clear();
    return result;
}

namespace {

bool is_wall(ExtrusionRole role) { return role == ExtrusionRole::InnerWall || role == ExtrusionRole::OuterWall; }

bool takes_even_degree(ExtrusionRole role)
{
    return is_wall(role) || role == ExtrusionRole::OverhangWall || role == ExtrusionRole::Bridge ||
           role == ExtrusionRole::InternalBridge;
}

// Length and length x level gathered from the paths next to a run, walking one
// way (step +1 or -1, wrapping) until need is used up or an overhang wall is
// met; a full pass that adds no length ends the walk too.
void gather(const ExtrusionPaths &paths, const std::vector<int> &levels, size_t from, int step, double need,
            double &length_sum, double &weighted_sum)
{
    const size_t n = paths.size();
    size_t       idle = 0;
    for (size_t k = from; need > 0. && idle < n; k = (k + n + size_t(step)) % n) {
        if (paths[k].role() == ExtrusionRole::OverhangWall)
            return;
        const double length = paths[k].length();
        const double taken = std::min(length, need);
        length_sum += taken;
        weighted_sum += taken * levels[k];
        need -= length;
        idle = length > 0. ? 0 : idle + 1;
    }
}

} // namespace

void even_out_overhang_degrees(ExtrusionPaths &paths)
{
    const size_t n = paths.size();
    if (n < 2)
        return;
    std::vector<int> levels(n, 0);
    for (size_t i = 0; i < n; ++i)
        if (is_wall(paths[i].role()) || paths[i].role() == ExtrusionRole::OverhangWall)
            levels[i] = int(paths[i].overhang_degree);
    const double short_run = 0.8 / mm_per_unit;
    for (size_t i = 0; i < n;) {
        if (!is_wall(paths[i].role())) {
            ++i;
            continue;
        }
        size_t end = i;
        double run_length = 0.;
        while (end < n && is_wall(paths[end].role()) && levels[end] == levels[i])
            run_length += paths[end++].length();
        if (run_length < short_run) {
            const double need = (6.5 / mm_per_unit - run_length) * 0.5;
            double       length_sum = 0., weighted_sum = 0.;
            gather(paths, levels, (i + n - 1) % n, -1, need, length_sum, weighted_sum);
            gather(paths, levels, end % n, +1, need, length_sum, weighted_sum);
            if (length_sum + run_length > 0.) {
                const double mean = (levels[i] * run_length + weighted_sum) / (length_sum + run_length);
                const int    level = std::clamp(int(mean), 0, 10);
                for (size_t k = i; k < end; ++k)
                    if (takes_even_degree(paths[k].role()))
                        paths[k].overhang_degree = level;
            }
        }
        i = end;
    }
}

} // namespace Zintra
