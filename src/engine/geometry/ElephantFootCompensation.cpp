#include "geometry/ElephantFootCompensation.hpp"

#include "clipping/VariableOffset.hpp"
#include "geometry/BoundingBox.hpp"
#include "geometry/EdgeGrid.hpp"

#include <cmath>
#include <numbers>

namespace Zintra {

namespace {

const double units_per_mm = 1. / mm_per_unit;
// Slack (units) for the size tests, the simplification and the grid box.
constexpr coord_t slack = 100;

double cross(const Vec2d &a, const Vec2d &b) { return a.x() * b.y() - a.y() * b.x(); }
Vec2d  vec(const Point &from, const Point &to) { return Vec2d(double(to.x - from.x), double(to.y - from.y)); }

// Whether q lies on the material side of outline vertex v.
bool inside_at_vertex(const Points &outline, size_t v, const Point &q)
{
    const size_t n = outline.size();
    const Point &prev = outline[(v + n - 1) % n], &vertex = outline[v], &next = outline[(v + 1) % n];
    const bool left1 = cross(vec(prev, vertex), vec(prev, q)) > 0.;
    const bool left2 = cross(vec(vertex, next), vec(vertex, q)) > 0.;
    return cross(vec(prev, vertex), vec(vertex, next)) > 0. ? left1 && left2 : left1 || left2;
}

struct WidthProbe
{
    const EdgeGrid::Grid &grid;
    // The simplified outlines the grid indexes: contour, then holes.
    const std::vector<const Points *> &sources;
    double compensation;
    double search;
};

// The island's width seen from resampled point i of outline k, capped at the search distance.
// source_arcs holds the arc position of each source point of outline k.
float local_width(const WidthProbe &probe, size_t k, const Points &points, const std::vector<ResampledPoint> &records,
                  const std::vector<double> &source_arcs, size_t i)
{
    const size_t n = points.size();
    const Point &p = points[i];
    const Vec2d  along_outline = vec(points[(i + n - 1) % n], points[(i + 1) % n]);
    const Vec2d  normal(-along_outline.y(), along_outline.x());
    const double arc_p   = records[i].arc_position;
    const double arc_len = records.back().arc_position;
    const Points &own    = *probe.sources[k];

    bool   found = false;
    double best  = 0.;
    const coord_t r = coord_t(std::lround(probe.search));
    const BoundingBox box(Point(p.x - r, p.y - r), Point(p.x + r, p.y + r));
    probe.grid.for_each_cell_in_box(box, [&](size_t row, size_t col) {
        const auto [first, last] = probe.grid.cell_data_range(row, col);
        for (const EdgeGrid::Grid::CellEntry *entry = first; entry != last; ++entry) {
            const auto [a, b] = probe.grid.segment(*entry);
            const Vec2d  ab  = vec(a, b);
            const double len2 = ab.squaredNorm();
            const double t = len2 > 0. ? std::clamp(vec(a, p).dot(ab) / len2, 0., 1.) : 0.;
            const Vec2d  foot = a.to_vec2d() + t * ab;
            const Vec2d  to_foot = foot - p.to_vec2d();
            const double d = to_foot.norm();
            if (found && !(d < best))
                continue;
            if (!(normal.dot(to_foot) > 0.))
                continue;
            if (entry->first == k) {
                const size_t j       = entry->second;
                const bool   closing = j + 1 == own.size();
                const double arc_f   = t * std::sqrt(len2) + (closing ? 0. : source_arcs[j]);
                const double gap     = std::abs(arc_f - arc_p);
                const double along   = std::min(gap, arc_len - gap);
                if (along < probe.compensation * std::numbers::pi / 2.)
                    continue;
                if (d < probe.search + double(slack)) {
                    bool inner;
                    if (t > 0. && t < 1.)
                        inner = cross(ab, vec(a, p)) > 0.;
                    else
                        inner = inside_at_vertex(own, t == 0. ? j : (j + 1) % own.size(), p);
                    if (!inner || !(along > 0.6 * std::numbers::pi * d))
                        continue;
                }
            }
            found = true;
            best  = d;
        }
        return true;
    });
    return float(found ? std::min(probe.search, best) : probe.search);
}

// The value at arc distance window behind (step -1) or ahead (step +1) of point i.
float value_at_distance(const Points &points, const std::vector<float> &values, size_t i, float window, int step)
{
    const size_t n = points.size();
    float  travelled = 0.f;
    size_t current   = i;
    for (size_t walked = 0; walked < n; ++walked) {
        const size_t other = step < 0 ? (current + n - 1) % n : (current + 1) % n;
        const float  seg   = float(vec(points[current], points[other]).norm());
        if (travelled + seg >= window) {
            if (current == i)
                return values[other];
            const float t = seg > 0.f ? (window - travelled) / seg : 0.f;
            return values[current] + t * (values[other] - values[current]);
        }
        travelled += seg;
        current = other;
    }
    return values[current];
}

// Spreads reduced shrinks along the outline; never shrinks more than before.
void smooth_deltas(const Points &points, std::vector<float> &deltas, float window, float strength, int passes)
{
    if (deltas.empty())
        return;
    for (int pass = 0; pass < passes; ++pass) {
        const std::vector<float> previous = deltas;
        for (size_t i = 0; i < previous.size(); ++i) {
            const float behind = value_at_distance(points, previous, i, window, -1);
            const float ahead  = value_at_distance(points, previous, i, window, +1);
            deltas[i] = std::max(previous[i], strength * (behind + ahead) / 2.f + (1.f - strength) * previous[i]);
        }
    }
}

} // namespace

Points resample_outline(const Points &outline, double max_length, std::vector<ResampledPoint> &records)
{
    records.clear();
    Points out;
    const size_t n = outline.size();
    if (n < 3)
        return out;
    const auto add_edge = [&](const Point &start, const Point &end, size_t j) {
        const Vec2d  d     = vec(start, end);
        const double len   = d.norm();
        const size_t parts = std::max<size_t>(1, size_t(std::ceil(len / max_length)));
        const double step  = len / double(parts);
        for (size_t i = 1; i < parts; ++i) {
            const double f = double(i) / double(parts);
            out.emplace_back(coord_t(double(start.x) + f * d.x()), coord_t(double(start.y) + f * d.y()));
            records.push_back({ j, true, step });
        }
        out.push_back(end);
        records.push_back({ j, false, step });
    };
    add_edge(outline.back(), outline.front(), 0);
    for (size_t j = 1; j < n; ++j)
        add_edge(outline[j - 1], outline[j], j);
    double running = 0.;
    for (ResampledPoint &record : records)
        record.arc_position = running += record.arc_position;
    return out;
}

ExPolygon compensate_elephant_foot(const ExPolygon &island, double min_width, double compensation)
{
    const double full   = 2. * compensation + min_width;
    const double search = full + min_width / 2.;
    const BoundingBox box = island.contour.bounding_box();
    const Point size = box.size();
    if (double(size.x) < full + double(slack) || double(size.y) < full + double(slack) || island.area() < 5. * full * full)
        return island;
    // Nothing to measure (and no grid to build) without a width or a compensation.
    const coord_t cell = coord_t(0.7 * search);
    if (cell <= 0)
        return island;

    const ExPolygons simplified = island.simplify(double(slack));
    if (simplified.empty())
        return island;
    const ExPolygon &source = simplified.front();

    EdgeGrid::Grid grid;
    BoundingBox grid_box = source.contour.bounding_box();
    grid_box.offset(double(slack));
    grid.set_bbox(grid_box);
    grid.create(source, cell);

    std::vector<const Points *> sources{ &source.contour.points };
    for (const Polygon &hole : source.holes)
        sources.push_back(&hole.points);
    const WidthProbe probe{ grid, sources, compensation, search };

    ExPolygon resampled = source;
    std::vector<Polygon *> outlines{ &resampled.contour };
    for (Polygon &hole : resampled.holes)
        outlines.push_back(&hole);
    std::vector<std::vector<float>> deltas(outlines.size());
    for (size_t k = 0; k < outlines.size(); ++k) {
        std::vector<ResampledPoint> records;
        Points &points = outlines[k]->points;
        points = resample_outline(*sources[k], 0.5 * units_per_mm, records);
        std::vector<double> source_arcs(sources[k]->size(), 0.);
        for (const ResampledPoint &record : records)
            if (!record.interpolated)
                source_arcs[record.source_index] = record.arc_position;
        std::vector<float> &out = deltas[k];
        out.reserve(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            const float d = local_width(probe, k, points, records, source_arcs, i);
            out.push_back(d < float(min_width) ? 0.f : d <= float(full) ? -(d - float(min_width)) / 2.f : -float(compensation));
        }
        smooth_deltas(points, out, float(0.8 * 0.5 * units_per_mm), 0.3f, 3);
    }

    ExPolygons result = variable_offset_inward_to_expolygons(resampled, deltas, 2.);
    return result.size() == 1 ? std::move(result.front()) : island;
}

ExPolygons compensate_elephant_foot(const ExPolygons &islands, double min_width_mm, double compensation_mm)
{
    ExPolygons out;
    out.reserve(islands.size());
    for (const ExPolygon &island : islands)
        out.push_back(compensate_elephant_foot(island, min_width_mm * units_per_mm, compensation_mm * units_per_mm));
    return out;
}

} // namespace Zintra
