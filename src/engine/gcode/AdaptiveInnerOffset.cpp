#include "gcode/AdaptiveInnerOffset.hpp"

#include "clipping/VariableOffset.hpp"
#include "gcode/ContourArcLengths.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Zintra {

namespace {

// Boxes and search reach grow by this much (units) so that edges on the border are met.
constexpr coord_t border_margin = 100;

double cross2(const Vec2d &u, const Vec2d &v) { return u.x() * v.y() - u.y() * v.x(); }
Vec2d  to_real(const Point &p) { return Vec2d(double(p.x), double(p.y)); }
Point  truncated(const Vec2d &v) { return Point(coord_t(v.x()), coord_t(v.y())); }

// Finds, for one vertex, the nearest edge on the inner side that faces it and
// is not merely its own neighbourhood along the contour.
struct ClearanceProbe
{
    const EdgeGrid::Grid     &grid;
    const std::vector<float> &arc_lengths;
    const Points             &points;
    size_t                    contour;
    size_t                    vertex;
    Vec2d                     position;
    Vec2d                     inside_direction;
    double                    offset;
    double                    search_radius;
    double                    best = std::numeric_limits<double>::max();
    bool                      found = false;

    bool operator()(size_t row, size_t col)
    {
        const auto [first, last] = grid.cell_data_range(row, col);
        for (const EdgeGrid::Grid::CellEntry *entry = first; entry != last; ++entry)
            visit_edge(*entry);
        return true;
    }

    void visit_edge(const EdgeGrid::Grid::CellEntry &entry)
    {
        const auto [start_point, end_point] = grid.segment(entry);
        const Vec2d  start = to_real(start_point);
        const Vec2d  v = to_real(end_point) - start;
        const double l2 = v.squaredNorm();
        const double t = l2 == 0. ? 0. : std::clamp((position - start).dot(v) / l2, 0., 1.);
        const Vec2d  bisector = start + t * v - position;
        const double dist = bisector.norm();
        if ((found && dist >= best) || inside_direction.dot(bisector) <= 0.)
            return;
        if (entry.first == contour) {
            const size_t edge = entry.second;
            // Arc position of the foot; on the closing edge only the walk along it counts.
            double lo = arc_lengths[vertex];
            double hi = t * std::sqrt(l2) + (edge + 1 < points.size() ? double(arc_lengths[edge]) : 0.);
            if (lo > hi)
                std::swap(lo, hi);
            const double along = std::min(hi - lo, lo + double(arc_lengths.back()) - hi);
            if (along < std::numbers::pi * offset / 2.)
                return;
            if (dist < search_radius + double(border_margin)) {
                const Point vertex_point = points[vertex];
                const bool  faces = t == 0. ? inside_corner(points, edge, vertex_point)
                                    : t == 1. ? inside_corner(points, (edge + 1) % points.size(), vertex_point)
                                              : cross2(v, position - start) > 0.;
                if (!faces || along <= 0.6 * std::numbers::pi * dist)
                    return;
            }
        }
        best = dist;
        found = true;
    }
};

std::vector<float> vertex_offsets(const std::vector<float> &clearances, double offset, double min_width)
{
    std::vector<float> out;
    out.reserve(clearances.size());
    for (float h : clearances)
        out.push_back(h < min_width ? 0.f
                      : h > 2. * offset + min_width ? float(-offset)
                                                    : -(h - float(min_width)) / 2.f);
    return out;
}

const ExPolygon &largest_piece(const ExPolygons &pieces)
{
    const ExPolygon *largest = &pieces.front();
    double           largest_area = largest->area();
    for (const ExPolygon &piece : pieces)
        if (const double a = piece.area(); a > largest_area) {
            largest = &piece;
            largest_area = a;
        }
    return *largest;
}

void shrink_island(ExPolygon &island, double offset)
{
    BoundingBox box = island.contour.bounding_box();
    box.offset(double(border_margin));
    const double smallest_area = double(0.1f) / mm_per_unit;
    if (double(box.max.x - box.min.x) * double(box.max.y - box.min.y) < smallest_area * smallest_area)
        return;
    const double widths[3] = {offset / 2., offset, 2. * offset + double(border_margin)};
    for (size_t trial = 0; trial < 3; ++trial) {
        const double   radius = 2. * (offset + widths[trial]);
        EdgeGrid::Grid grid;
        grid.set_bbox(box);
        grid.create(island, std::max<coord_t>(1, coord_t(0.7 * radius)));
        std::vector<std::vector<float>> deltas;
        for (size_t j = 0; j <= island.holes.size(); ++j) {
            const Polygon     &polygon = j == 0 ? island.contour : island.holes[j - 1];
            std::vector<float> arc_lengths;
            contour_arc_lengths(polygon, arc_lengths);
            deltas.push_back(vertex_offsets(contour_clearances(grid, arc_lengths, j, polygon.points, offset, radius),
                                            offset, widths[trial]));
        }
        const ExPolygons candidate = variable_offset_inward_to_expolygons(island, deltas, 2.);
        if (candidate.size() == 1 && candidate.front().holes.size() == island.holes.size()) {
            island = candidate.front();
            return;
        }
        if (trial == 2 && !candidate.empty())
            island = largest_piece(candidate);
    }
}

} // namespace

bool inside_corner(const Points &contour, size_t i, const Point &q)
{
    const size_t n = contour.size();
    const Vec2d  prev = to_real(contour[(i + n - 1) % n]);
    const Vec2d  cur = to_real(contour[i]);
    const Vec2d  next = to_real(contour[(i + 1) % n]);
    const Vec2d  a = cur - prev, b = next - cur, p = to_real(q);
    const bool   left1 = cross2(a, p - prev) > 0.;
    const bool   left2 = cross2(b, p - cur) > 0.;
    return cross2(a, b) > 0. ? left1 && left2 : left1 || left2;
}

void resample_near_vertices(Polygon &polygon, double distance, double max_piece)
{
    const Points &in = polygon.points;
    Points        out;
    out.reserve(in.size() * 3);
    for (size_t i = 0; i < in.size(); ++i) {
        const Point &p = in[i];
        const Point &q = in[(i + 1) % in.size()];
        out.push_back(p);
        const Vec2d  e = to_real(q) - to_real(p);
        const double length = e.norm();
        const Point  r = length == 0. ? Point(0, 0) : truncated(e / length * distance);
        if (length <= 2. * distance || r == Point(0, 0))
            continue;
        const Point  first = p + r;
        const Vec2d  middle = to_real(q) - to_real(p) - 2. * to_real(r);
        const double middle_length = middle.norm();
        if (middle_length > max_piece) {
            const double pieces = std::ceil(middle_length / max_piece);
            out.push_back(first);
            for (double k = 1.; k < pieces; ++k)
                out.push_back(truncated(to_real(first) + k / pieces * middle));
        } else {
            out.push_back(first);
        }
        out.push_back(q - r);
    }
    polygon.points = std::move(out);
}

std::vector<float> contour_clearances(const EdgeGrid::Grid &grid, const std::vector<float> &arc_lengths,
                                      size_t contour, const Points &points, double offset, double search_radius)
{
    std::vector<float> out;
    if (points.size() < 3)
        return out;
    out.reserve(points.size());
    const coord_t reach = coord_t(std::llround(search_radius));
    for (size_t k = 0; k < points.size(); ++k) {
        const Vec2d    v = to_real(points[k]);
        const Vec2d    a = v - to_real(points[(k + points.size() - 1) % points.size()]);
        const Vec2d    b = to_real(points[(k + 1) % points.size()]) - v;
        ClearanceProbe probe{grid, arc_lengths, points, contour, k, v, Vec2d(-(a.y() + b.y()), a.x() + b.x()),
                             offset, search_radius};
        grid.for_each_cell_in_box(BoundingBox(points[k] - Point(reach, reach), points[k] + Point(reach, reach)),
                                  probe);
        out.push_back(float(probe.found ? std::min(search_radius, probe.best) : search_radius));
    }
    return out;
}

ExPolygons adaptive_inner_offset(const ExPolygons &islands, double offset)
{
    if (!(offset > 0.))
        return islands;
    ExPolygons result = islands;
    for (ExPolygon &island : result) {
        resample_near_vertices(island.contour, offset / 2., 500000.);
        for (Polygon &hole : island.holes)
            resample_near_vertices(hole, offset / 2., 500000.);
        shrink_island(island, offset);
    }
    return result;
}

} // namespace Zintra
