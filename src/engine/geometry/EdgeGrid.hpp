// A uniform grid index over the edges of polygons and polylines: which edges
// pass near a point or a segment, and the signed distance to the nearest one.
// The grid keeps views into the caller's point lists, which must stay alive
// and unchanged while it is queried. A built grid may be queried from several
// threads at once.
#pragma once

#include "geometry/BoundingBox.hpp"
#include "geometry/ExPolygon.hpp"
#include "geometry/Polygon.hpp"
#include "geometry/Polyline.hpp"

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#if !defined(__SIZEOF_INT128__)
#include <boost/multiprecision/cpp_int.hpp>
#endif

namespace Zintra::EdgeGrid {

// Products of two coordinate differences; 64 bits overflow for coordinates near ±2^31.
#if defined(__SIZEOF_INT128__)
using WideInt = __int128;
#else
using WideInt = boost::multiprecision::int128_t;
#endif

// A view of one point chain. Segment s runs from point s to point s + 1; a
// closed chain also runs from its last point back to point 0.
class Contour
{
public:
    Contour() = default;
    Contour(const Point *begin, const Point *end, bool open) : m_begin(begin), m_end(end), m_open(open) {}

    const Point *begin() const { return m_begin; }
    const Point *end() const { return m_end; }
    size_t size() const { return size_t(m_end - m_begin); }
    bool open() const { return m_open; }
    bool closed() const { return !m_open; }
    size_t num_segments() const { return m_open ? size() - 1 : size(); }
    const Point &segment_start(size_t s) const { return m_begin[s]; }
    const Point &segment_end(size_t s) const { return s + 1 == size() ? *m_begin : m_begin[s + 1]; }
    // The point before point s, the last one for s = 0.
    const Point &segment_prev(size_t s) const { return s == 0 ? m_end[-1] : m_begin[s - 1]; }

private:
    const Point *m_begin = nullptr;
    const Point *m_end   = nullptr;
    bool         m_open  = false;
};

class Grid
{
public:
    // A cell's entry: (contour index, segment index).
    using CellEntry = std::pair<size_t, size_t>;

    static constexpr size_t npos = std::numeric_limits<size_t>::max();

    struct ClosestEdgePoint
    {
        size_t contour_idx     = npos;
        // Index of the segment's start point.
        size_t start_point_idx = npos;
        // Positive outside a counter-clockwise contour, negative inside.
        double distance = std::numeric_limits<double>::max();
        // Position along the segment, 0 to 1; 0 for a vertex.
        double t = 0.;

        bool valid() const { return contour_idx != npos; }
    };

    // Callers usually preset the box around their geometry; building extends it.
    void set_bbox(const BoundingBox &bbox) { m_bbox = bbox; }

    // Each overload replaces the contours and builds cells of the given
    // positive resolution (units); throws InvalidArgument otherwise.
    void create(const std::vector<const Polygon *> &polygons, coord_t resolution);
    // Open chains whose last point repeats the first become closed without it.
    void create(const std::vector<Points> &chains, coord_t resolution, bool open);
    void create(const ExPolygons &expolygons, coord_t resolution);
    void create(const Polygons &polygons, const Polylines &polylines, coord_t resolution);
    void create(const Polygons &polygons, coord_t resolution);
    void create(const ExPolygon &expolygon, coord_t resolution);

    // The nearest edge strictly within radius; an invalid result when none is.
    ClosestEdgePoint closest_edge_point(const Point &pt, coord_t search_radius) const;
    // The signed distance to the nearest edge strictly within radius; false,
    // outputs untouched, when there is none. on_segment tells a segment's
    // interior from a vertex.
    bool edge_signed_distance(const Point &pt, coord_t search_radius, double &result, bool *on_segment = nullptr) const;

    // Calls visitor(row, column) for each cell the segment passes, from a's
    // cell to b's, until it returns false. Cells outside the grid are skipped.
    template<typename Visitor> void for_each_cell_on_segment(const Point &a, const Point &b, Visitor &&visitor) const
    {
        walk_cells(a, b, [this, &visitor](int64_t row, int64_t col) {
            return !inside(row, col) || visitor(size_t(row), size_t(col));
        });
    }
    // Calls visitor(row, column) for the grid cells under the box, row by
    // row, until it returns false.
    template<typename Visitor> void for_each_cell_in_box(const BoundingBox &box, Visitor &&visitor) const
    {
        if (m_rows == 0 || m_cols == 0)
            return;
        const Point  lo = box.min - origin();
        const Point  hi = box.max - origin();
        const coord_t r = m_resolution;
        const int64_t row0 = std::max<int64_t>(0, lo.y / r), row1 = std::min<int64_t>(int64_t(m_rows) - 1, (hi.y - 1) / r);
        const int64_t col0 = std::max<int64_t>(0, lo.x / r), col1 = std::min<int64_t>(int64_t(m_cols) - 1, (hi.x - 1) / r);
        for (int64_t row = row0; row <= row1; ++row)
            for (int64_t col = col0; col <= col1; ++col)
                if (!visitor(size_t(row), size_t(col)))
                    return;
    }

    const BoundingBox &bbox() const { return m_bbox; }
    const Point &origin() const { return m_bbox.min; }
    coord_t resolution() const { return m_resolution; }
    size_t rows() const { return m_rows; }
    size_t cols() const { return m_cols; }
    const std::vector<Contour> &contours() const { return m_contours; }
    const std::vector<CellEntry> &cell_entries() const { return m_cell_entries; }
    // The entries of a cell: a range into cell_entries().
    std::pair<const CellEntry *, const CellEntry *> cell_data_range(size_t row, size_t col) const
    {
        const auto &[first, end] = m_cells[row * m_cols + col];
        return { m_cell_entries.data() + first, m_cell_entries.data() + end };
    }
    // The segment of a cell entry.
    std::pair<const Point &, const Point &> segment(const CellEntry &entry) const
    {
        const Contour &c = m_contours[entry.first];
        return { c.segment_start(entry.second), c.segment_end(entry.second) };
    }

private:
    struct Nearest;

    void add_closed(const Points &points);
    void add_open(const Points &points);
    void build_cells(coord_t resolution);
    Nearest find_nearest(const Point &pt, coord_t search_radius) const;
    // Takes the entry's segment (or its start vertex) as best when nearer.
    template<typename Int> void evaluate_segment(const Point &pt, const CellEntry &entry, Nearest &best) const;
    bool inside(int64_t row, int64_t col) const { return row >= 0 && col >= 0 && size_t(row) < m_rows && size_t(col) < m_cols; }

    // Visits visit(row, column) along the segment; stops when it returns
    // false. Cell indices may lie outside the table for points outside the box.
    template<typename Visit> void walk_cells(const Point &pa, const Point &pb, Visit &&visit) const;

    BoundingBox            m_bbox;
    coord_t                m_resolution = 0;
    size_t                 m_rows = 0;
    size_t                 m_cols = 0;
    std::vector<Contour>   m_contours;
    std::vector<CellEntry> m_cell_entries;
    // (first, end) into m_cell_entries per cell, row-major.
    std::vector<std::pair<size_t, size_t>> m_cells;
};

namespace detail {

// Division rounding toward minus infinity, so cells left of the origin get negative indices.
inline int64_t floor_div(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace detail

template<typename Visit> void Grid::walk_cells(const Point &pa, const Point &pb, Visit &&visit) const
{
    const coord_t r  = m_resolution;
    const Point   a  = pa - origin();
    const Point   b  = pb - origin();
    int64_t       ix = detail::floor_div(a.x, r);
    int64_t       iy = detail::floor_div(a.y, r);
    const int64_t ixb = detail::floor_div(b.x, r);
    const int64_t iyb = detail::floor_div(b.y, r);
    if (!visit(iy, ix) || (ix == ixb && iy == iyb))
        return;

    const WideInt dx = a.x < b.x ? WideInt(b.x) - a.x : WideInt(a.x) - b.x;
    const WideInt dy = a.y < b.y ? WideInt(b.y) - a.y : WideInt(a.y) - b.y;
    const bool    right = a.x < b.x;
    const bool    up    = a.y < b.y;
    const int64_t step_x = right ? 1 : -1;
    const int64_t step_y = up ? 1 : -1;
    const WideInt full_x = WideInt(r) * dy;
    const WideInt full_y = WideInt(r) * dx;
    WideInt tx = (right ? WideInt(ix + 1) * r - a.x : WideInt(a.x) - WideInt(ix) * r) * dy;
    WideInt ty = (up ? WideInt(iy + 1) * r - a.y : WideInt(a.y) - WideInt(iy) * r) * dx;
    // Exact arithmetic never overshoots; the step budget only guards the loop.
    int64_t steps_left = (ix < ixb ? ixb - ix : ix - ixb) + (iy < iyb ? iyb - iy : iy - iyb);
    while ((ix != ixb || iy != iyb) && steps_left-- > 0) {
        const bool column_first = tx < ty || (tx == ty && right && !up);
        const bool row_first    = ty < tx || (tx == ty && !right && up);
        if (column_first) {
            ix += step_x;
            ty -= tx;
            tx = full_x;
        } else if (row_first) {
            iy += step_y;
            tx -= ty;
            ty = full_y;
        } else if (right) {
            // Right and up through a corner: the two side cells are skipped.
            ix += step_x;
            iy += step_y;
            tx = full_x;
            ty = full_y;
            --steps_left;
        } else {
            // Left and down through a corner.
            if (dx > 0) {
                ix += step_x;
                tx = full_x;
            }
            if (dy > 0) {
                iy += step_y;
                ty = full_y;
            }
            if (dx > 0 && dy > 0)
                --steps_left;
        }
        if (!visit(iy, ix))
            return;
    }
}

} // namespace Zintra::EdgeGrid
