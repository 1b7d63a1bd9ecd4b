#include "geometry/GridArrangement.hpp"

#include <cmath>
#include <vector>

namespace Zintra {

namespace {

struct Cell
{
    double cost;
    double cx, cy;
    size_t column, row;
};

// Binary insertion by cost; a cell of equal cost met by the search is preceded
// by the new one, which fixes the order among equal costs.
void insert_by_cost(std::vector<Cell> &cells, const Cell &cell)
{
    size_t lo = 0, hi = cells.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (cells[mid].cost < cell.cost)
            lo = mid + 1;
        else if (cells[mid].cost > cell.cost)
            hi = mid;
        else {
            lo = mid;
            break;
        }
    }
    cells.insert(cells.begin() + std::ptrdiff_t(lo), cell);
}

// Number of whole cells along an axis. A cell without positive size, or a
// negative, non-finite or absurdly large quotient (degenerate part sizes and
// gaps) counts as no grid at all, which also keeps the conversion defined.
std::optional<size_t> cell_count(double length, double gap, double cell)
{
    if (!(cell > 0.))
        return std::nullopt;
    const double q = std::floor((length + gap) / cell);
    if (!(q >= 0. && q < 4294967296.))
        return std::nullopt;
    return size_t(q);
}

} // namespace

double linear_remap(double value, double from_start, double from_end, double to_start, double to_end)
{
    return (value - from_start) * (to_end - to_start) / (from_end - from_start) + to_start;
}

bool arrange_grid_positions(size_t count, const Vec2d &part_size, double gap, const std::optional<BoundingBoxf> &bed,
                            Pointfs &positions)
{
    positions.clear();
    const double cw = part_size.x() + gap, ch = part_size.y() + gap;
    const bool   on_bed = bed && bed->defined;
    const Vec2d  area   = on_bed ? Vec2d(bed->max - bed->min) : Vec2d(cw * double(count), ch * double(count));

    const std::optional<size_t> cols = cell_count(area.x(), gap, cw), rows = cell_count(area.y(), gap, ch);
    if (!cols || !rows)
        return count == 0;
    if (count > *cols * *rows)
        return false;
    if (count == 0)
        return true;

    const Vec2d block_min((area.x() - cw * double(*cols)) / 2., (area.y() - ch * double(*rows)) / 2.);
    const Vec2d block_max = block_min + Vec2d(cw * double(*cols), ch * double(*rows));
    const double k        = double(*cols / 2);

    std::vector<Cell> cells;
    cells.reserve(*cols * *rows);
    for (size_t i = 0; i < *cols; ++i)
        for (size_t j = 0; j < *rows; ++j) {
            const double cx = linear_remap(double(i) + 0.5, 0., double(*cols), block_min.x(), block_max.x());
            const double cy = linear_remap(double(j) + 0.5, 0., double(*rows), block_min.y(), block_max.y());
            const double xd = std::abs(area.x() / 2. - cx), yd = std::abs(area.y() / 2. - cy);
            // The last term slightly favours columns away from the middle column.
            insert_by_cost(cells, { xd * xd + yd * yd - std::abs(k - (double(i) + 0.5)), cx, cy, i, j });
        }

    size_t lx = cells.front().column, ly = cells.front().row;
    for (size_t c = 1; c < count; ++c) {
        lx = std::min(lx, cells[c].column);
        ly = std::min(ly, cells[c].row);
    }
    positions.reserve(count);
    for (size_t c = 0; c < count; ++c) {
        Vec2d p(cw * (double(cells[c].column) - double(lx)), ch * (double(cells[c].row) - double(ly)));
        if (on_bed)
            p += bed->min;
        positions.push_back(p);
    }
    return true;
}

} // namespace Zintra
