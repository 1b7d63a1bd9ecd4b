#include "perimeters/arachne/SquareGrid.hpp"

#include <utility>

namespace Zintra::Arachne {

bool SquareGrid::visit_nearby(const Point &p, coord_t radius, const CellVisitor &visitor) const
{
    const GridCell lo = to_cell(Point(p.x - radius, p.y - radius));
    const GridCell hi = to_cell(Point(p.x + radius, p.y + radius));
    for (coord_t y = lo.y; y <= hi.y; ++y)
        for (coord_t x = lo.x; x <= hi.x; ++x)
            if (!visitor(GridCell(x, y)))
                return false;
    return true;
}

bool SquareGrid::visit_line_cells(const Point &a, const Point &b, const CellVisitor &visitor) const
{
    Point start = a, end = b;
    if (end.x < start.x)
        std::swap(start, end);
    const GridCell start_cell = to_cell(start);
    const GridCell end_cell   = to_cell(end);
    const coord_t  dy         = end.y - start.y;
    const coord_t  direction  = nonzero_sign(dy);

    coord_t x_start = start_cell.x;
    for (coord_t y = start_cell.y; y * direction <= end_cell.y * direction; y += direction) {
        coord_t x_end = end_cell.x;
        if (dy != 0) {
            const coord_t boundary =
                nonzero_sign(y) == direction || y == 0 ? to_lower_coordinate(y + direction) : to_lower_coordinate(y);
            const coord_t area = (end.x - start.x) * (boundary - start.y);
            const coord_t cx   = start.x + area / dy;
            x_end              = to_cell_coordinate(cx < 0 && area % dy != 0 ? cx + 1 : cx);
            // At least one cell per row.
            if (x_end < x_start)
                x_end = x_start;
        }
        for (coord_t x = x_start; x <= x_end; ++x) {
            const GridCell cell(x, y);
            if (!visitor(cell))
                return false;
            if (cell == end_cell)
                return true;
        }
        x_start = x_end;
    }
    return false;
}

} // namespace Zintra::Arachne
