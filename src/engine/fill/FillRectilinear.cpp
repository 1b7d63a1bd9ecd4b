#include "fill/FillRectilinear.hpp"

#include "geometry/ShortestPath.hpp"

#include "fill/ScanGraphTracer.hpp"
#include "fill/ScanLines.hpp"
#include "fill/SweepOrder.hpp"

#include <cmath>

namespace Zintra {

namespace {

// The value origin + k * step at or below v.
coord_t grid_floor(coord_t v, coord_t origin, coord_t step)
{
    const coord_t d = v - origin;
    const coord_t k = d >= 0 ? d / step : -((-d + step - 1) / step);
    return origin + k * step;
}

// Regions printed left to right in one direction; the same order on every run.
void trace_monotonic(const InsetOutlines &outlines, ScanLines &lines, Polylines &out)
{
    split_pinched_runs(lines);
    SweepRegions regions = build_sweep_regions(lines);
    connect_sweep_regions(regions, outlines, lines);
    if (regions.empty())
        return;
    std::mt19937_64 generator(5489);
    trace_sweep_path(order_sweep_regions(regions, outlines, lines, generator), outlines, lines, out);
}

} // namespace

Polylines FillRectilinear::fill_surface(const Surface &surface, const FillParams &params)
{
    Polylines out;
    fill_by_scan_lines(surface, params, 0.f, 0.f, out);
    return out;
}

bool FillRectilinear::fill_by_scan_lines(const Surface &surface, const FillParams &params, float angle_offset,
                                         float pattern_shift, Polylines &out)
{
    const size_t first_new = out.size();
    auto [angle, origin]   = pattern_direction(surface);
    angle += angle_offset;

    // A spacing or density of zero or less gives no lines rather than an endless grid.
    const double line_distance = spacing / mm_per_unit / double(params.density);
    if (!(spacing > 0.) || !(params.density > 0.f) || !std::isfinite(line_distance))
        return true;
    coord_t ls = coord_t(line_distance);
    if (ls <= 0)
        return true;

    const coord_t first_offset  = coord_t(float((overlap - 0.050000011920928955 * spacing) / mm_per_unit));
    const coord_t second_offset = coord_t(float((overlap - 0.5 * spacing) / mm_per_unit));
    const InsetOutlines outlines(surface.expolygon, -angle, first_offset, second_offset);
    if (outlines.inner_count == 0)
        return true;

    BoundingBox box(outlines.source.contour.points);
    const bool  solid = params.density > 0.9999f;
    if (solid && !params.keep_spacing) {
        ls      = adjust_solid_spacing(box.size().x, ls);
        spacing = double(ls) * mm_per_unit;
    } else {
        Point grid_origin = origin.rotated(std::cos(-double(angle)), std::sin(-double(angle)));
        coord_t shift     = scaled(double(pattern_shift)) % ls;
        if (shift < 0)
            shift += ls;
        grid_origin.x -= shift;
        box.merge(Point(grid_floor(box.min.x, grid_origin.x, ls), grid_floor(box.min.y, grid_origin.y, ls)));
    }

    const int64_t line_count = (box.max.x - box.min.x - 1 + ls) / ls;
    coord_t       x0         = box.min.x;
    if (solid)
        x0 += (ls + 100) / 2;

    ScanLines lines = slice_by_scan_lines(outlines, line_count, x0, ls);
    link_crossings_along_contours(outlines, lines, params, max_link_length);
    if (params.monotonic)
        trace_monotonic(outlines, lines, out);
    else
        trace_scan_graph(outlines, lines, out);

    const double c = std::cos(double(angle)), s = std::sin(double(angle));
    for (size_t i = first_new; i < out.size(); ++i) {
        out[i].rotate(c, s);
        out[i].remove_repeated_points();
    }
    return true;
}

} // namespace Zintra

namespace Zintra {

Polylines FillMonotonic::fill_surface(const Surface &surface, const FillParams &params)
{
    FillParams monotonic = params;
    monotonic.monotonic  = true;
    Polylines out;
    fill_by_scan_lines(surface, monotonic, 0.f, 0.f, out);
    return out;
}

Polylines FillMonotonicLines::fill_surface(const Surface &surface, const FillParams &params)
{
    FillParams monotonic        = params;
    monotonic.monotonic         = true;
    monotonic.infill_anchor_max = 0.f;
    Polylines out;
    fill_by_scan_lines(surface, monotonic, 0.f, 0.f, out);
    return out;
}

} // namespace Zintra

namespace Zintra {

namespace {

constexpr float third_turn     = 1.0471976f;
constexpr float two_third_turn = 2.0943952f;

void rotate_polygons(Polygons &polygons, double c, double s)
{
    for (Polygon &polygon : polygons)
        polygon.rotate(c, s);
}

} // namespace

void straight_fill_lines(const InsetOutlines &outlines, Point origin, double angle, int64_t margin,
                         int64_t line_spacing, int64_t shift, Polylines &out)
{
    if (line_spacing <= 0)
        return;
    BoundingBox   box(outlines.source.contour.points);
    const coord_t x_min = box.min.x + margin, x_max = box.max.x - margin;
    coord_t       s     = shift % line_spacing;
    if (s < 0)
        s += line_spacing;
    origin.x -= s;
    box.merge(Point(grid_floor(box.min.x, origin.x, line_spacing), grid_floor(box.min.y, origin.y, line_spacing)));
    const int64_t   n     = (box.max.x + line_spacing - box.min.x - 1) / line_spacing;
    const ScanLines lines = slice_by_scan_lines(outlines, n, box.min.x, line_spacing);
    const bool      turn  = !(angle == 0.);
    const double    c = std::cos(angle), sn = std::sin(angle);
    for (const ScanLine &line : lines) {
        if (line.x < x_min)
            continue;
        if (line.x > x_max)
            break;
        const auto &cs = line.crossings;
        for (size_t k = 0; k + 1 < cs.size();) {
            if (cs[k].kind == CrossingKind::OuterBottom && cs[k + 1].kind == CrossingKind::OuterTop) {
                Polyline polyline(Points{ line.point(k), line.point(k + 1) });
                if (turn)
                    polyline.rotate(c, sn);
                out.push_back(std::move(polyline));
                k += 2;
            } else
                ++k;
        }
    }
}

bool FillRectilinear::fill_by_sweeps(const Surface &surface, FillParams params, const std::vector<FillSweep> &sweeps,
                                     Polylines &out)
{
    params.density = float(double(params.density) / double(sweeps.size()));
    // A spacing or density of zero or less gives no lines rather than an endless grid.
    if (!(spacing > 0.) || !(params.density > 0.f))
        return true;
    const coord_t       first_offset = coord_t(float((overlap - 0.5 * spacing) / mm_per_unit));
    const InsetOutlines outlines(surface.expolygon, 0.f, first_offset, 0);
    if (outlines.contour_count == 0)
        return true;
    const coord_t width        = coord_t(spacing / mm_per_unit);
    const double  distance     = spacing / mm_per_unit / double(params.density);
    if (!std::isfinite(distance) || distance < 1.)
        return true;
    const coord_t line_spacing = coord_t(distance);
    const auto [angle, origin] = pattern_direction(surface);

    Polylines lines;
    for (const FillSweep &sweep : sweeps) {
        const float   a  = angle + sweep.angle_offset;
        const double  c  = std::cos(-double(a)), s = std::sin(-double(a));
        InsetOutlines rotated = outlines;
        if (!(-a == 0.f)) {
            rotated.source.contour.rotate(c, s);
            for (Polygon &hole : rotated.source.holes)
                hole.rotate(c, s);
            rotate_polygons(rotated.outer, c, s);
            rotate_polygons(rotated.inner, c, s);
        }
        straight_fill_lines(rotated, origin.rotated(c, s), double(a), width + 100, line_spacing,
                            coord_t(double(sweep.shift) / mm_per_unit), lines);
    }
    if (params.infill_anchor_max < 0.05f || lines.size() <= 1) {
        if (lines.size() > 1)
            lines = order_polylines_for_travel(std::move(lines));
        out.insert(out.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
    } else
        connect_lines(std::move(lines), outlines.outer, BoundingBox(surface.expolygon.contour.points), out, spacing,
                      params);
    return true;
}

Polylines FillGrid::fill_surface(const Surface &surface, const FillParams &params)
{
    Polylines out;
    fill_by_sweeps(surface, params, { { 0.f, 0.f }, { 1.5707964f, 0.f } }, out);
    return out;
}

Polylines FillTriangles::fill_surface(const Surface &surface, const FillParams &params)
{
    Polylines out;
    fill_by_sweeps(surface, params, { { 0.f, 0.f }, { third_turn, 0.f }, { two_third_turn, 0.f } }, out);
    return out;
}

Polylines FillStars::fill_surface(const Surface &surface, const FillParams &params)
{
    Polylines   out;
    const float shift = float(1.5 * spacing / double(params.density));
    fill_by_sweeps(surface, params, { { 0.f, 0.f }, { third_turn, 0.f }, { two_third_turn, shift } }, out);
    return out;
}

Polylines FillCubic::fill_surface(const Surface &surface, const FillParams &params)
{
    Polylines   out;
    const float d = float(std::sqrt(0.5) * z);
    fill_by_sweeps(surface, params, { { 0.f, d }, { third_turn, -d }, { two_third_turn, d } }, out);
    return out;
}

} // namespace Zintra
