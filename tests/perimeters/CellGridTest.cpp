#include "perimeters/arachne/CellGrids.hpp"
#include "perimeters/arachne/SquareGrid.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace Zintra;
using namespace Zintra::Arachne;

namespace {

std::vector<GridCell> line_cells(const SquareGrid &grid, Point a, Point b, bool *reached = nullptr)
{
    std::vector<GridCell> cells;
    const bool            done = grid.visit_line_cells(a, b, [&](const GridCell &c) {
        cells.push_back(c);
        return true;
    });
    if (reached)
        *reached = done;
    return cells;
}

} // namespace

TEST(SquareGrid, TruncatingDivisionMakesCellZeroDoubleWide)
{
    const SquareGrid grid(10);
    EXPECT_EQ(grid.to_cell({ -9, 0 }), GridCell(0, 0));
    EXPECT_EQ(grid.to_cell({ 9, 0 }), GridCell(0, 0));
    EXPECT_EQ(grid.to_cell({ 10, 0 }), GridCell(1, 0));
    EXPECT_EQ(grid.to_cell({ -10, 0 }), GridCell(-1, 0));
}

TEST(SquareGrid, NearbyWalkRowByRow)
{
    const SquareGrid      grid(10);
    std::vector<GridCell> cells;
    grid.visit_nearby({ 25, 25 }, 0, [&](const GridCell &c) {
        cells.push_back(c);
        return true;
    });
    EXPECT_EQ(cells, (std::vector<GridCell>{ { 2, 2 } }));
    cells.clear();
    grid.visit_nearby({ 25, 25 }, 10, [&](const GridCell &c) {
        cells.push_back(c);
        return true;
    });
    ASSERT_EQ(cells.size(), 9u);
    EXPECT_EQ(cells[0], GridCell(1, 1));
    EXPECT_EQ(cells[1], GridCell(2, 1));
    EXPECT_EQ(cells[8], GridCell(3, 3));
}

TEST(SquareGrid, LineCellsCoverTheSegmentInEitherDirection)
{
    const SquareGrid grid(10);
    bool             reached = false;
    EXPECT_EQ(line_cells(grid, { 15, 5 }, { 45, 5 }, &reached),
              (std::vector<GridCell>{ { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 } }));
    EXPECT_TRUE(reached);

    for (const auto &[a, b] : std::vector<std::pair<Point, Point>>{
             { { 15, 15 }, { 95, 47 } }, { { 15, 95 }, { 47, 15 } }, { { -35, -25 }, { 42, 33 } } }) {
        const std::vector<GridCell> forward = line_cells(grid, a, b, &reached);
        EXPECT_TRUE(reached);
        EXPECT_EQ(forward, line_cells(grid, b, a));
        // Every cell of points sampled along the segment was visited.
        const std::set<GridCell> visited(forward.begin(), forward.end());
        for (int i = 0; i <= 100; ++i) {
            const Point p(a.x + (b.x - a.x) * i / 100, a.y + (b.y - a.y) * i / 100);
            EXPECT_TRUE(visited.count(grid.to_cell(p))) << p.x << "," << p.y;
        }
    }
}

TEST(SquareGrid, VisitorCanStopBothWalks)
{
    const SquareGrid grid(10);
    int              calls = 0;
    const auto       stop  = [&](const GridCell &) {
        ++calls;
        return false;
    };
    EXPECT_FALSE(grid.visit_nearby({ 0, 0 }, 100, stop));
    EXPECT_FALSE(grid.visit_line_cells({ 0, 0 }, { 100, 100 }, stop));
    EXPECT_EQ(calls, 2);
}

TEST(CellGrids, PointAndSegmentElementsAreFoundNearby)
{
    struct ByPoint
    {
        Point operator()(const Point &p) const { return p; }
    };
    PointCellGrid<Point, ByPoint> points(10, 4);
    points.insert({ 5, 5 });
    points.insert({ 55, 5 });
    EXPECT_EQ(points.collect_nearby({ 8, 8 }, 5), (std::vector<Point>{ { 5, 5 } }));

    struct Segment
    {
        Point a, b;
        bool  operator==(const Segment &) const = default;
    };
    struct BySegment
    {
        std::pair<Point, Point> operator()(const Segment &s) const { return { s.a, s.b }; }
    };
    SegmentCellGrid<Segment, BySegment> segments(10, 1);
    segments.insert({ { 0, 5 }, { 100, 5 } });
    EXPECT_EQ(segments.collect_nearby({ 75, 8 }, 0).size(), 1u);
    EXPECT_TRUE(segments.collect_nearby({ 75, 80 }, 0).empty());
    // A zero cell size falls back to one unit instead of dividing by zero.
    PointCellGrid<Point, ByPoint> fine(0, 1);
    fine.insert({ 3, 3 });
    EXPECT_EQ(fine.collect_nearby({ 3, 3 }, 0).size(), 1u);
}
