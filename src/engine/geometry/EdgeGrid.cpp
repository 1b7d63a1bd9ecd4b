#include "geometry/EdgeGrid.hpp"

#include "platform/Exception.hpp"

#include <cmath>

namespace Zintra::EdgeGrid {

struct Grid::Nearest
{
    size_t contour_idx     = npos;
    size_t start_point_idx = npos;
    double distance        = 0.;
    int    sign            = 0;
    // Raw position along the segment and the segment's squared length.
    double position = 0.;
    double length2  = 1.;
    bool   on_segment = false;

    bool found() const { return contour_idx != npos; }
};

void Grid::add_closed(const Points &points)
{
    if (!points.empty())
        m_contours.emplace_back(points.data(), points.data() + points.size(), false);
}

void Grid::add_open(const Points &points)
{
    if (points.size() < 2)
        return;
    if (points.front() == points.back())
        m_contours.emplace_back(points.data(), points.data() + points.size() - 1, false);
    else
        m_contours.emplace_back(points.data(), points.data() + points.size(), true);
}

void Grid::create(const std::vector<const Polygon *> &polygons, coord_t resolution)
{
    m_contours.clear();
    m_contours.reserve(polygons.size());
    for (const Polygon *polygon : polygons)
        add_closed(polygon->points);
    build_cells(resolution);
}

void Grid::create(const std::vector<Points> &chains, coord_t resolution, bool open)
{
    m_contours.clear();
    m_contours.reserve(chains.size());
    for (const Points &chain : chains) {
        if (chain.size() < 2)
            continue;
        if (open)
            add_open(chain);
        else
            add_closed(chain);
    }
    build_cells(resolution);
}

void Grid::create(const ExPolygons &expolygons, coord_t resolution)
{
    m_contours.clear();
    size_t count = 0;
    for (const ExPolygon &expolygon : expolygons)
        count += 1 + expolygon.holes.size();
    m_contours.reserve(count);
    for (const ExPolygon &expolygon : expolygons) {
        add_closed(expolygon.contour.points);
        for (const Polygon &hole : expolygon.holes)
            add_closed(hole.points);
    }
    build_cells(resolution);
}

void Grid::create(const Polygons &polygons, const Polylines &polylines, coord_t resolution)
{
    m_contours.clear();
    m_contours.reserve(polygons.size() + polylines.size());
    for (const Polyline &polyline : polylines)
        add_open(polyline.points);
    for (const Polygon &polygon : polygons)
        if (polygon.size() >= 2)
            add_closed(polygon.points);
    build_cells(resolution);
}

void Grid::create(const Polygons &polygons, coord_t resolution)
{
    m_contours.clear();
    m_contours.reserve(polygons.size());
    for (const Polygon &polygon : polygons)
        add_closed(polygon.points);
    build_cells(resolution);
}

void Grid::create(const ExPolygon &expolygon, coord_t resolution)
{
    m_contours.clear();
    m_contours.reserve(1 + expolygon.holes.size());
    add_closed(expolygon.contour.points);
    for (const Polygon &hole : expolygon.holes)
        add_closed(hole.points);
    build_cells(resolution);
}

void Grid::build_cells(coord_t resolution)
{
    if (resolution <= 0)
        throw InvalidArgument("EdgeGrid::Grid: the cell resolution must be positive");
    for (const Contour &contour : m_contours)
        for (const Point &p : contour)
            m_bbox.merge(p);
    m_bbox.min -= Point(16, 16);
    m_bbox.max += Point(16, 16);

    m_resolution = resolution;
    m_cols = size_t((m_bbox.max.x - m_bbox.min.x - 1 + resolution) / resolution);
    m_rows = size_t((m_bbox.max.y - m_bbox.min.y - 1 + resolution) / resolution);
    m_cells.assign(m_rows * m_cols, { 0, 0 });

    // Counting walk, then ranges, then the filling walk over the same cells.
    for (const Contour &contour : m_contours)
        for (size_t s = 0; s < contour.num_segments(); ++s)
            walk_cells(contour.segment_start(s), contour.segment_end(s), [this](int64_t row, int64_t col) {
                if (inside(row, col))
                    ++m_cells[size_t(row) * m_cols + size_t(col)].second;
                return true;
            });
    size_t end = 0;
    for (auto &cell : m_cells) {
        cell.first = end;
        end += cell.second;
        cell.second = cell.first;
    }
    m_cell_entries.assign(end, { npos, npos });
    for (size_t k = 0; k < m_contours.size(); ++k) {
        const Contour &contour = m_contours[k];
        for (size_t s = 0; s < contour.num_segments(); ++s)
            walk_cells(contour.segment_start(s), contour.segment_end(s), [this, k, s](int64_t row, int64_t col) {
                if (inside(row, col))
                    m_cell_entries[m_cells[size_t(row) * m_cols + size_t(col)].second++] = { k, s };
                return true;
            });
    }
}

namespace {

inline void prefetch(const void *address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void) address;
#endif
}

} // namespace

template<typename Int> void Grid::evaluate_segment(const Point &pt, const CellEntry &entry, Nearest &best) const
{
    const Contour &contour = m_contours[entry.first];
    const size_t   s       = entry.second;
    const Point   &a       = contour.segment_start(s);
    const Point   &b       = contour.segment_end(s);
    const Int vx = Int(b.x) - a.x, vy = Int(b.y) - a.y;
    const Int dx = Int(pt.x) - a.x, dy = Int(pt.y) - a.y;
    const Int e  = vx * dx + vy * dy;
    const double best2 = best.distance * best.distance;
    if (e < 0) {
        // Before a: the vertex counts only from the side it turns to.
        const double d2 = double(dx * dx + dy * dy);
        if (d2 >= best2)
            return;
        const Point &q  = contour.segment_prev(s);
        const Int    ux = Int(a.x) - q.x, uy = Int(a.y) - q.y;
        if (dx * ux + dy * uy > 0)
            best = { entry.first, s, std::sqrt(d2), ux * vy - uy * vx > 0 ? 1 : -1, 0., 1., false };
        return;
    }
    const Int l2 = vx * vx + vy * vy;
    if (e > l2)
        return;
    // Zero-length segments give no number and never win.
    const Int    cross = dx * vy - dy * vx;
    const double c     = double(cross);
    if (!(c * c < best2 * double(l2)))
        return;
    best = { entry.first, s, std::abs(c) / std::sqrt(double(l2)), cross > 0 ? 1 : (cross < 0 ? -1 : 0), double(e), double(l2), true };
}

Grid::Nearest Grid::find_nearest(const Point &pt, coord_t radius) const
{
    Nearest best;
    best.distance = double(radius);
    if (m_rows == 0 || m_cols == 0)
        return best;
    const int64_t px = pt.x - origin().x;
    const int64_t py = pt.y - origin().y;
    if (px + radius < 0 || py + radius < 0)
        return best;
    // Within 2^29 units of a box smaller than 2^29 every difference stays
    // below 2^30, and sums of two products of them fit in 64 bits.
    constexpr int64_t narrow_limit = int64_t(1) << 29;
    const Point extent = m_bbox.max - m_bbox.min;
    const bool  narrow = extent.x < narrow_limit && extent.y < narrow_limit && px > -narrow_limit && py > -narrow_limit &&
                        px - extent.x < narrow_limit && py - extent.y < narrow_limit;
    const int64_t r    = m_resolution;
    const int64_t col0 = std::max<int64_t>(0, px - radius) / r;
    const int64_t col1 = std::min<int64_t>((px + radius) / r, int64_t(m_cols) - 1);
    const int64_t row0 = std::max<int64_t>(0, py - radius) / r;
    const int64_t row1 = std::min<int64_t>((py + radius) / r, int64_t(m_rows) - 1);
    if (col0 > col1 || row0 > row1)
        return best;
    // Distance from p to a cell's span along one axis (0 inside it).
    const auto gap = [r](int64_t p, int64_t cell) {
        const int64_t lo = cell * r;
        return double(p < lo ? lo - p : (p > lo + r ? p - lo - r : 0));
    };
    const auto visit = [&](int64_t row, int64_t col) {
        // A segment nearer than best passes a cell nearer than best, where it
        // is listed too: farther cells cannot improve the result.
        const double gx = gap(px, col), gy = gap(py, row);
        if (gx * gx + gy * gy >= best.distance * best.distance)
            return;
        const auto [first, last] = cell_data_range(size_t(row), size_t(col));
        for (const CellEntry *entry = first; entry != last; ++entry) {
            if (narrow)
                evaluate_segment<int64_t>(pt, *entry, best);
            else
                evaluate_segment<WideInt>(pt, *entry, best);
        }
    };
    // The rows' cells, their entries and the segments' points are scattered
    // over memory: ask for all of them before the scan waits on any.
    for (int64_t row = row0; row <= row1; ++row) {
        const auto &first_cell = m_cells[size_t(row) * m_cols + size_t(col0)];
        const auto &last_cell  = m_cells[size_t(row) * m_cols + size_t(col1)];
        for (size_t k = first_cell.first; k < last_cell.second; k += 4) {
            const CellEntry &entry = m_cell_entries[k];
            prefetch(&m_contours[entry.first].segment_start(entry.second));
        }
    }
    // Rows and columns from the point's own cell outwards: near edges found
    // first rule out most farther cells. Only exact ties between different
    // segments may resolve differently from a plain row-by-row scan.
    const int64_t own_row = std::clamp<int64_t>(py / r, row0, row1);
    const int64_t own_col = std::clamp<int64_t>(px / r, col0, col1);
    const auto outward = [](int64_t centre, int64_t lo, int64_t hi, auto &&body) {
        const int64_t reach = std::max(centre - lo, hi - centre);
        body(centre);
        for (int64_t k = 1; k <= reach; ++k) {
            if (centre - k >= lo)
                body(centre - k);
            if (centre + k <= hi)
                body(centre + k);
        }
    };
    outward(own_row, row0, row1, [&](int64_t row) { outward(own_col, col0, col1, [&](int64_t col) { visit(row, col); }); });
    return best;
}

Grid::ClosestEdgePoint Grid::closest_edge_point(const Point &pt, coord_t search_radius) const
{
    const Nearest best = find_nearest(pt, search_radius);
    ClosestEdgePoint out;
    if (best.found()) {
        out.contour_idx     = best.contour_idx;
        out.start_point_idx = best.start_point_idx;
        out.distance        = best.sign * best.distance;
        out.t               = best.position / best.length2;
    }
    return out;
}

bool Grid::edge_signed_distance(const Point &pt, coord_t search_radius, double &result, bool *on_segment) const
{
    const Nearest best = find_nearest(pt, search_radius);
    if (!best.found())
        return false;
    result = best.sign * best.distance;
    if (on_segment != nullptr)
        *on_segment = best.on_segment;
    return true;
}

} // namespace Zintra::EdgeGrid
