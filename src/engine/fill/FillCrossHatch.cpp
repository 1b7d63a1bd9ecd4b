#include "fill/FillCrossHatch.hpp"

#include "clipping/PolylineClipping.hpp"
#include "geometry/ShortestPath.hpp"

#include <cmath>

namespace Zintra {

namespace {

void swap_axes(Polylines &lines)
{
    for (Polyline &line : lines)
        for (Point &p : line.points)
            std::swap(p.x, p.y);
}

// v moved down to a multiple of step (toward negative infinity).
coord_t align_down(coord_t v, coord_t step)
{
    if (v < 0)
        v = v - step + 1;
    return (v / step) * step;
}

} // namespace

std::array<Vec2d, 4> cross_hatch_wave_period(double progress, double period)
{
    const double a = progress * period / 8.;
    return { Vec2d(period / 4. - a, a), Vec2d(period / 4. + a, a), Vec2d(3. * period / 4. - a, -a),
             Vec2d(3. * period / 4. + a, -a) };
}

Polylines cross_hatch_straight_lines(int direction_sign, double line_distance, double width, double height)
{
    const bool   horizontal = direction_sign > 0;
    const size_t n          = size_t((horizontal ? height : width) / line_distance + 1);
    const coord_t length    = round_coord(horizontal ? width : height);
    Polylines    lines;
    lines.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const coord_t at = round_coord(double(i) * line_distance);
        lines.emplace_back(Polyline(Points{ Point(0, at), Point(length, at) }));
    }
    if (!horizontal)
        swap_axes(lines);
    return lines;
}

Polylines cross_hatch_transition_lines(double progress, int direction_sign, double line_distance, double width,
                                       double height)
{
    const double period = 2. * line_distance;
    Points       wave;
    for (const Vec2d &v : cross_hatch_wave_period(progress, period))
        wave.emplace_back(round_coord(v.x()), round_coord(v.y()));
    const size_t m = size_t((direction_sign < 0 ? height : width) / period + 2);
    Points       base;
    base.reserve(4 * m);
    for (size_t i = 0; i < m; ++i)
        for (const Point &p : wave)
            base.emplace_back(p.x + round_coord(double(i) * period), p.y);
    const size_t n = size_t((direction_sign < 0 ? width : height) / period + 2);
    Polylines    lines;
    lines.reserve(2 * n);
    const auto add_shifted = [&](coord_t dx, coord_t dy) {
        Polyline line(base);
        for (Point &p : line.points)
            p += Point(dx, dy);
        lines.push_back(std::move(line));
    };
    for (size_t j = 0; j < n; ++j)
        add_shifted(0, round_coord(double(j) * period));
    for (size_t j = 0; j < n; ++j)
        add_shifted(round_coord(-period / 2.), round_coord((double(j) + 0.5) * period));
    if (direction_sign < 0)
        swap_axes(lines);
    return lines;
}

Polylines cross_hatch_pattern(double z, double repeat_ratio, double line_distance, double width, double height)
{
    const double transition = 0.4 * line_distance;
    const double repeat     = repeat_ratio * line_distance;
    const double period     = repeat + transition;
    const double zz         = z + repeat / 2. + transition;
    const int    sign       = int64_t(std::fmod(zz, 2. * period) - (period - 1.)) > 0 ? 1 : -1;
    const double pos        = zz - std::floor(zz / period) * period - repeat;
    if (pos < 0.)
        return cross_hatch_straight_lines(sign, line_distance, width, height);
    const double f = std::fmod(pos, transition) / transition;
    if (f < 0.5)
        return cross_hatch_transition_lines((f + 0.1) * 2., sign, line_distance, width, height);
    return cross_hatch_transition_lines((1.1 - f) * 2., -sign, line_distance, width, height);
}

void FillCrossHatch::fill_island(const FillParams &params, uint16_t, const PatternDirection &, ExPolygon island,
                                 Polylines &out)
{
    // No lines rather than a division by zero or an endless grid.
    if (!(spacing > 0.) || !(params.density > 0.f))
        return;
    const bool rotated = std::abs(angle) >= 0.0001f;
    if (rotated)
        island.rotate(-double(angle));
    BoundingBox box(island.contour.points);
    coord_t     distance = coord_t(spacing / mm_per_unit / double(params.density));
    if (params.density < 0.999f)
        distance = coord_t(double(distance) * 1.08);
    if (distance <= 0)
        return;
    box.merge(Point(align_down(box.min.x, 4 * distance), align_down(box.min.y, 4 * distance)));

    double repeat_ratio = 1.;
    if (params.density < 0.3f)
        repeat_ratio = std::clamp(double(1.f - std::exp(-5.f * params.density)), 0.2, 1.0);

    Polylines lines = cross_hatch_pattern(z / mm_per_unit, repeat_ratio, double(distance), double(box.size().x),
                                          double(box.size().y));
    for (Polyline &line : lines)
        line.translate(box.min);
    lines = intersection_polylines(lines, island);
    const double min_length = 0.8 * spacing / mm_per_unit;
    std::erase_if(lines, [&](const Polyline &line) { return line.length() < min_length; });
    if (lines.empty())
        return;
    const size_t first_new = out.size();
    if (params.infill_anchor_max < 0.05f || lines.size() < 2) {
        Polylines ordered = order_polylines_for_travel(std::move(lines));
        out.insert(out.end(), std::make_move_iterator(ordered.begin()), std::make_move_iterator(ordered.end()));
    } else
        connect_lines(std::move(lines), island, out, spacing, params);
    if (rotated) {
        const double c = std::cos(double(angle)), s = std::sin(double(angle));
        for (size_t i = first_new; i < out.size(); ++i)
            out[i].rotate(c, s);
    }
}

} // namespace Zintra
