// Cell arithmetic of a sparse grid of square cells, and its two walks: the
// cells near a point, and a widened line of cells along a segment.
// Divisions truncate toward zero, so cell 0 of each axis is twice as wide.
#pragma once

#include "geometry/Point.hpp"

#include <functional>

namespace Zintra::Arachne {

using GridCell = Point;

// Cell coordinates hashed as (x + 2759) * 31 + y with 64-bit wrap-around.
struct CellHash
{
    size_t operator()(const GridCell &cell) const
    {
        return size_t((uint64_t(cell.x) + 2759u) * 31u + uint64_t(cell.y));
    }
};

class SquareGrid
{
public:
    // Answers whether the walk should go on.
    using CellVisitor = std::function<bool(const GridCell &)>;

    explicit SquareGrid(coord_t cell_size) : m_cell_size(cell_size) {}

    coord_t  cell_size() const { return m_cell_size; }
    coord_t  to_cell_coordinate(coord_t coordinate) const { return coordinate / m_cell_size; }
    GridCell to_cell(const Point &p) const { return { to_cell_coordinate(p.x), to_cell_coordinate(p.y) }; }
    coord_t  to_lower_coordinate(coord_t cell_coordinate) const { return cell_coordinate * m_cell_size; }
    static coord_t nonzero_sign(coord_t value) { return value < 0 ? -1 : 1; }

    // Cells within the square of radius around p, row by row; false once the visitor said so.
    bool visit_nearby(const Point &p, coord_t radius, const CellVisitor &visitor) const;
    // Every cell the segment crosses and sometimes a few more; true when the
    // end point's cell was reached.
    bool visit_line_cells(const Point &a, const Point &b, const CellVisitor &visitor) const;

private:
    coord_t m_cell_size;
};

} // namespace Zintra::Arachne
