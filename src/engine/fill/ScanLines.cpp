#include "fill/ScanLines.hpp"

#include "clipping/ClipperUtils.hpp"
#include "geometry/PolygonCleanup.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zintra {

namespace {

// Spikes of the contour first; the holes are cleaned only when it had none.
void remove_island_spikes(ExPolygon &island)
{
    if (island.contour.remove_spikes())
        return;
    for (Polygon &hole : island.holes)
        hole.remove_spikes();
    std::erase_if(island.holes, [](const Polygon &hole) { return hole.size() < 3; });
}

int sign(coord_t v) { return (v > 0) - (v < 0); }

// Floor division for a positive divisor.
int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool height_less(const ScanCrossing &a, const ScanCrossing &b)
{
    return __int128(a.y_num) * b.y_den < __int128(b.y_num) * a.y_den;
}

ScanCrossing make_crossing(size_t contour, size_t segment, int64_t y_num, uint32_t y_den)
{
    ScanCrossing c;
    c.contour = contour;
    c.segment = segment;
    c.y_num   = y_num;
    c.y_den   = y_den;
    return c;
}

// The crossing of edge p1-p2 with the vertical line at x, strictly between the ends.
ScanCrossing interior_crossing(size_t contour, size_t segment, const Point &p1, const Point &p2, coord_t x)
{
    const unsigned __int128 d = p2.x > p1.x ? (unsigned __int128)(p2.x - p1.x) : (unsigned __int128)(p1.x - p2.x);
    if (d > std::numeric_limits<uint32_t>::max())
        throw InfillFailedException();
    const __int128 t     = x > p1.x ? __int128(x) - p1.x : __int128(p1.x) - x;
    const __int128 y_num = __int128(p2.y - p1.y) * t + __int128(d) * p1.y;
    if (y_num > std::numeric_limits<int64_t>::max() || y_num < std::numeric_limits<int64_t>::min())
        throw InfillFailedException();
    return make_crossing(contour, segment, int64_t(y_num), uint32_t(d));
}

void add_edge_crossings(const InsetOutlines &outlines, size_t contour_index, size_t k, int64_t line_count, coord_t x0,
                        coord_t spacing, ScanLines &lines)
{
    const Points &pts = outlines.contour(contour_index).points;
    const size_t  m   = pts.size();
    const Point  &p1  = pts[(k + m - 1) % m];
    const Point  &p2  = pts[k];
    const coord_t lo  = std::min(p1.x, p2.x);
    const coord_t hi  = std::max(p1.x, p2.x);
    int64_t first = -floor_div(-(lo - x0), spacing);
    int64_t last  = floor_div(hi - x0, spacing);
    first = std::max<int64_t>(first, 0);
    last  = std::min<int64_t>(last, line_count - 1);
    for (int64_t i = first; i <= last; ++i) {
        const coord_t x = lines[size_t(i)].x;
        if (p1.x == x) {
            if (p2.x == x)
                continue;
            const Point &p0 = pts[(k + 2 * m - 2) % m];
            if (sign(p0.x - p1.x) * sign(p2.x - p1.x) > 0)
                continue;
            lines[size_t(i)].crossings.push_back(make_crossing(contour_index, k, p1.y, 1));
        } else if (p2.x == x) {
            const Point &p3 = pts[(k + 1) % m];
            if (sign(p3.x - p2.x) * sign(p1.x - p2.x) > 0)
                continue;
            lines[size_t(i)].crossings.push_back(make_crossing(contour_index, k, p2.y, 1));
        } else
            lines[size_t(i)].crossings.push_back(interior_crossing(contour_index, k, p1, p2, x));
    }
}

// Sorts by height, sets the kinds and drops crossings that repeat a contour vertex.
void classify_line(const InsetOutlines &outlines, ScanLine &line)
{
    std::sort(line.crossings.begin(), line.crossings.end(), height_less);
    std::vector<ScanCrossing> kept;
    kept.reserve(line.crossings.size());
    for (ScanCrossing &c : line.crossings) {
        const Points &pts = outlines.contour(c.contour).points;
        const coord_t dx  = pts[c.segment].x - pts[(c.segment + pts.size() - 1) % pts.size()].x;
        const bool outer  = outlines.is_outer(c.contour);
        c.kind = dx > 0 ? (outer ? CrossingKind::OuterBottom : CrossingKind::InnerBottom)
                        : (outer ? CrossingKind::OuterTop : CrossingKind::InnerTop);
        if (!kept.empty()) {
            ScanCrossing &last = kept.back();
            if (last.contour == c.contour && last.y_den == 1 && c.y_den == 1) {
                if (last.y_num == c.y_num)
                    continue;
                if (last.kind == c.kind) {
                    if (c.is_top())
                        last = c;
                    continue;
                }
            }
        }
        kept.push_back(c);
    }
    line.crossings = std::move(kept);
}

void validate_line(const ScanLine &line)
{
    const std::vector<ScanCrossing> &cs = line.crossings;
    if (cs.size() % 2 != 0)
        throw InfillFailedException();
    size_t i = 0;
    while (i < cs.size()) {
        if (cs[i].kind != CrossingKind::OuterBottom || i + 1 >= cs.size())
            throw InfillFailedException();
        if (cs[i + 1].kind != CrossingKind::InnerBottom && cs[i + 1].kind != CrossingKind::OuterTop)
            throw InfillFailedException();
        size_t j = i + 1;
        while (j < cs.size() && cs[j].is_inner())
            ++j;
        if (j >= cs.size() || j % 2 == 0 || cs[j].kind != CrossingKind::OuterTop)
            throw InfillFailedException();
        if (j > i + 1 && cs[j - 1].kind != CrossingKind::InnerTop)
            throw InfillFailedException();
        i = j + 1;
    }
}

} // namespace

InsetOutlines::InsetOutlines(const ExPolygon &island, float angle, coord_t first_offset, coord_t second_offset)
    : source(island)
{
    if (!(angle == 0.f)) {
        const double c = std::cos(double(angle)), s = std::sin(double(angle));
        source.contour.rotate(c, s);
        for (Polygon &hole : source.holes)
            hole.rotate(c, s);
    }
    remove_island_spikes(source);
    outer = first_offset != 0 ? offset_polygons(source, float(first_offset), ClipperLib::join_miter, 3.) : to_polygons(source);
    if (second_offset < 0)
        inner = offset_polygons(outer, -float(first_offset - second_offset), ClipperLib::join_miter, 3.);
    const double threshold = double(second_offset) * 0.01 * double(second_offset);
    for (Polygons *list : { &outer, &inner }) {
        remove_small_polygons(*list, threshold);
        remove_degenerate_polygons(*list);
        for (Polygon &polygon : *list)
            polygon.remove_repeated_points();
    }
    outer_count   = outer.size();
    inner_count   = inner.size();
    contour_count = outer_count + inner_count;
}

ScanLines slice_by_scan_lines(const InsetOutlines &outlines, int64_t line_count, coord_t x0, coord_t spacing)
{
    ScanLines lines(size_t(std::max<int64_t>(line_count, 0)));
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i].index = i;
        lines[i].x     = x0 + coord_t(i) * spacing;
    }
    if (lines.empty() || spacing <= 0)
        return lines;
    for (size_t c = 0; c < outlines.contour_count; ++c) {
        const size_t m = outlines.contour(c).size();
        if (m < 2)
            continue;
        for (size_t k = 0; k < m; ++k)
            add_edge_crossings(outlines, c, k, line_count, x0, spacing, lines);
    }
    for (ScanLine &line : lines) {
        classify_line(outlines, line);
        validate_line(line);
    }
    return lines;
}

Points sample_grid_points(const ExPolygon &island, coord_t spacing, const BoundingBox &box)
{
    Points out;
    if (spacing <= 0)
        return out;
    const InsetOutlines outlines(island, 0.f, 0, 0);
    const ScanLines     lines = slice_by_scan_lines(outlines, (box.max.x + spacing - box.min.x - 1) / spacing, box.min.x, spacing);
    for (const ScanLine &line : lines)
        for (size_t k = 0; k + 1 < line.crossings.size(); k += 2) {
            const coord_t a = line.crossings[k].y();
            const coord_t b = line.crossings[k + 1].y();
            for (coord_t g = a - (a % spacing) - spacing; g < b; g += spacing)
                if (g > a)
                    out.emplace_back(line.x, g);
        }
    return out;
}

} // namespace Zintra
