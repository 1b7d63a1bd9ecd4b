// Sparse grids of elements over square cells: PointCellGrid files each element
// under the cell of its point, SegmentCellGrid under every cell its segment
// crosses. Nearby queries visit the cells around a point row by row.
#pragma once

#include "perimeters/arachne/SquareGrid.hpp"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace Zintra::Arachne {

template<class Element> class CellGrid
{
public:
    // Answers whether the query should go on.
    using ElementVisitor = std::function<bool(const Element &)>;

    // A cell size below one unit would divide by zero; one unit is the finest grid.
    CellGrid(coord_t cell_size, size_t reserve) : m_grid(std::max<coord_t>(cell_size, 1))
    {
        m_cells.max_load_factor(1.0f);
        m_cells.reserve(reserve);
    }

    const SquareGrid &grid() const { return m_grid; }

    // Every element of every cell within radius of p; false once the visitor said so.
    bool visit_nearby(const Point &p, coord_t radius, const ElementVisitor &visitor) const
    {
        return m_grid.visit_nearby(p, radius, [&](const GridCell &cell) {
            const auto [first, last] = m_cells.equal_range(cell);
            for (auto it = first; it != last; ++it)
                if (!visitor(it->second))
                    return false;
            return true;
        });
    }

    std::vector<Element> collect_nearby(const Point &p, coord_t radius) const
    {
        std::vector<Element> found;
        visit_nearby(p, radius, [&found](const Element &e) {
            found.push_back(e);
            return true;
        });
        return found;
    }

protected:
    void file_under(const GridCell &cell, const Element &element) { m_cells.emplace(cell, element); }

    SquareGrid                                              m_grid;
    std::unordered_multimap<GridCell, Element, CellHash> m_cells;
};

// Locator(element) gives the element's point.
template<class Element, class Locator> class PointCellGrid : public CellGrid<Element>
{
public:
    PointCellGrid(coord_t cell_size, size_t reserve, Locator locator = {})
        : CellGrid<Element>(cell_size, reserve), m_locator(std::move(locator)) {}

    void insert(const Element &element) { this->file_under(this->m_grid.to_cell(m_locator(element)), element); }

private:
    Locator m_locator;
};

// Locator(element) gives the element's segment as a pair of points.
template<class Element, class Locator> class SegmentCellGrid : public CellGrid<Element>
{
public:
    SegmentCellGrid(coord_t cell_size, size_t reserve, Locator locator = {})
        : CellGrid<Element>(cell_size, reserve), m_locator(std::move(locator)) {}

    void insert(const Element &element)
    {
        const auto [a, b] = m_locator(element);
        this->m_grid.visit_line_cells(a, b, [&](const GridCell &cell) {
            this->file_under(cell, element);
            return true;
        });
    }

private:
    Locator m_locator;
};

} // namespace Zintra::Arachne
