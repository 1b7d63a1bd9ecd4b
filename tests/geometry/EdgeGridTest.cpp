#include "geometry/EdgeGrid.hpp"

#include "platform/Exception.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace Zintra;
using EdgeGrid::Grid;

namespace {

using Cell = std::pair<size_t, size_t>;

// A grid whose origin is (0, 0): the square's points reach 16 units in.
Grid origin_grid(coord_t resolution, const Polygons &square)
{
    Grid grid;
    grid.create(square, resolution);
    return grid;
}

Polygons square_16_to(coord_t far) { return { Polygon{ { 16, 16 }, { far, 16 }, { far, far }, { 16, far } } }; }

std::vector<Cell> cells_on(const Grid &grid, const Point &a, const Point &b)
{
    std::vector<Cell> out;
    grid.for_each_cell_on_segment(a, b, [&out](size_t row, size_t col) {
        out.emplace_back(row, col);
        return true;
    });
    return out;
}

// A random star-shaped counter-clockwise polygon around center.
Polygon random_star(std::mt19937 &rng, const Point &center, double radius, size_t points)
{
    std::uniform_real_distribution<double> scale(0.3, 1.);
    Polygon out;
    for (size_t i = 0; i < points; ++i) {
        const double angle = 2. * M_PI * double(i) / double(points);
        const double r     = radius * scale(rng);
        out.points.emplace_back(center.x + coord_t(r * std::cos(angle)), center.y + coord_t(r * std::sin(angle)));
    }
    return out;
}

double segment_distance(const Point &p, const Point &a, const Point &b)
{
    const Vec2d v = (b - a).to_vec2d(), d = (p - a).to_vec2d();
    const double l2 = v.squaredNorm();
    const double t  = l2 > 0. ? std::clamp(d.dot(v) / l2, 0., 1.) : 0.;
    return (d - t * v).norm();
}

} // namespace

TEST(EdgeGrid, WalkSkipsOrVisitsSideCellsAtCorners)
{
    const Grid grid = origin_grid(10, square_16_to(116));
    ASSERT_EQ(grid.origin(), Point(0, 0));
    EXPECT_EQ(cells_on(grid, { 5, 5 }, { 25, 25 }), (std::vector<Cell>{ { 0, 0 }, { 1, 1 }, { 2, 2 } }));
    EXPECT_EQ(cells_on(grid, { 25, 25 }, { 5, 5 }), (std::vector<Cell>{ { 2, 2 }, { 1, 1 }, { 0, 0 } }));
    EXPECT_EQ(cells_on(grid, { 5, 25 }, { 25, 5 }), (std::vector<Cell>{ { 2, 0 }, { 2, 1 }, { 1, 1 }, { 1, 2 }, { 0, 2 } }));
    EXPECT_EQ(cells_on(grid, { 25, 5 }, { 5, 25 }), (std::vector<Cell>{ { 0, 2 }, { 1, 2 }, { 1, 1 }, { 2, 1 }, { 2, 0 } }));
    // Segments on a border belong to the row above and the column to the right.
    EXPECT_EQ(cells_on(grid, { 5, 10 }, { 25, 10 }), (std::vector<Cell>{ { 1, 0 }, { 1, 1 }, { 1, 2 } }));
    EXPECT_EQ(cells_on(grid, { 20, 25 }, { 20, 5 }), (std::vector<Cell>{ { 2, 2 }, { 1, 2 }, { 0, 2 } }));
    // The visitor stops the walk.
    size_t visits = 0;
    grid.for_each_cell_on_segment(Point(5, 5), Point(105, 5), [&visits](size_t, size_t) { return ++visits < 2; });
    EXPECT_EQ(visits, 2u);
}

TEST(EdgeGrid, WalkOutsideTheBoxStaysInTheTable)
{
    const Grid grid = origin_grid(10, square_16_to(116));
    for (const auto &[a, b] : std::vector<std::pair<Point, Point>>{ { { -500, -300 }, { 900, 700 } },
                                                                     { { 60, 60 }, { 60, -4000000000LL } },
                                                                     { { -7, 131 }, { 132, 132 } } })
        for (const Cell &cell : cells_on(grid, a, b)) {
            EXPECT_LT(cell.first, grid.rows());
            EXPECT_LT(cell.second, grid.cols());
        }
}

TEST(EdgeGrid, CellsHoldExactlyTheWalkedSegments)
{
    std::mt19937 rng(7);
    Polygons polygons;
    for (int i = 0; i < 20; ++i)
        polygons.push_back(random_star(rng, Point(coord_t(rng() % 50000000), coord_t(rng() % 50000000)), 5e6, 40));
    Grid grid;
    grid.create(polygons, 1000000);
    std::vector<std::pair<Cell, Grid::CellEntry>> walked, stored;
    for (size_t k = 0; k < grid.contours().size(); ++k)
        for (size_t s = 0; s < grid.contours()[k].num_segments(); ++s) {
            const auto [a, b] = grid.segment({ k, s });
            for (const Cell &cell : cells_on(grid, a, b))
                walked.push_back({ cell, { k, s } });
        }
    for (size_t row = 0; row < grid.rows(); ++row)
        for (size_t col = 0; col < grid.cols(); ++col) {
            const auto [first, last] = grid.cell_data_range(row, col);
            EXPECT_TRUE(std::is_sorted(first, last));
            for (auto *e = first; e != last; ++e)
                stored.push_back({ { row, col }, *e });
        }
    std::sort(walked.begin(), walked.end());
    EXPECT_EQ(walked, stored);
}

TEST(EdgeGrid, SignedDistanceMatchesBruteForce)
{
    std::mt19937 rng(11);
    Polygons polygons;
    for (int i = 0; i < 6; ++i)
        polygons.push_back(random_star(rng, Point(coord_t(i % 3) * 30000000, coord_t(i / 3) * 30000000), 1e7, 30));
    Grid grid;
    grid.create(polygons, 2000000);
    const coord_t radius = 3000000;
    std::uniform_int_distribution<coord_t> coord(-12000000, 72000000);
    int found = 0;
    for (int i = 0; i < 3000; ++i) {
        const Point p(coord(rng), coord(rng));
        double best = std::numeric_limits<double>::max();
        bool   inside = false;
        for (const Polygon &polygon : polygons) {
            for (const Line &edge : polygon.lines())
                best = std::min(best, segment_distance(p, edge.a, edge.b));
            inside |= polygon.contains(p, false);
        }
        double signed_distance = 0.;
        const bool hit = grid.edge_signed_distance(p, radius, signed_distance);
        ASSERT_EQ(hit, best < radius) << p.x << " " << p.y;
        if (!hit)
            continue;
        ++found;
        EXPECT_NEAR(std::abs(signed_distance), best, 1e-6 * best + 1e-6);
        if (best > 1.) {
            EXPECT_EQ(signed_distance < 0., inside) << p.x << " " << p.y;
        }
        const Grid::ClosestEdgePoint closest = grid.closest_edge_point(p, radius);
        EXPECT_TRUE(closest.valid());
        EXPECT_DOUBLE_EQ(closest.distance, signed_distance);
        EXPECT_GE(closest.t, 0.);
        EXPECT_LE(closest.t, 1.);
    }
    EXPECT_GT(found, 300);
}

TEST(EdgeGrid, DistanceEdgeCases)
{
    const Polygons square{ Polygon{ { 0, 0 }, { 1000, 0 }, { 1000, 1000 }, { 0, 1000 } } };
    Grid grid;
    grid.create(square, 100);
    double d = 1.;
    bool   on_segment = false;
    ASSERT_TRUE(grid.edge_signed_distance(Point(500, 0), 50, d, &on_segment));
    EXPECT_EQ(d, 0.);
    EXPECT_TRUE(on_segment);
    // Beyond a convex corner: the distance to the corner, positive.
    ASSERT_TRUE(grid.edge_signed_distance(Point(1030, 1040), 100, d, &on_segment));
    EXPECT_DOUBLE_EQ(d, 50.);
    EXPECT_FALSE(on_segment);
    // Strictly closer than the radius only.
    EXPECT_FALSE(grid.edge_signed_distance(Point(500, 500), 500, d));
    EXPECT_TRUE(grid.edge_signed_distance(Point(500, 499), 500, d));
    EXPECT_DOUBLE_EQ(d, -499.);
    EXPECT_FALSE(grid.closest_edge_point(Point(-100000, 0), 1000).valid());

    // Inside near the reflex corner of an L: the distance to the corner, negative.
    const Polygons ell{ Polygon{ { 0, 0 }, { 2000, 0 }, { 2000, 1000 }, { 1000, 1000 }, { 1000, 2000 }, { 0, 2000 } } };
    grid = Grid();
    grid.create(ell, 100);
    ASSERT_TRUE(grid.edge_signed_distance(Point(970, 960), 200, d));
    EXPECT_DOUBLE_EQ(d, -50.);
}

TEST(EdgeGrid, ChainsAndResolution)
{
    const std::vector<Points> chains{ { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 0 } }, { { 0, 0 }, { 100, 0 }, { 100, 100 } }, { { 5, 5 } } };
    Grid grid;
    grid.create(chains, 10, true);
    ASSERT_EQ(grid.contours().size(), 2u);
    EXPECT_TRUE(grid.contours()[0].closed());
    EXPECT_EQ(grid.contours()[0].num_segments(), 3u);
    EXPECT_TRUE(grid.contours()[1].open());
    EXPECT_EQ(grid.contours()[1].num_segments(), 2u);

    EXPECT_THROW(grid.create(chains, 0, true), InvalidArgument);
    EXPECT_THROW(grid.create(Polygons{}, -5), InvalidArgument);

    Grid empty;
    empty.create(Polygons{}, 10);
    EXPECT_EQ(empty.bbox().min, Point(-16, -16));
    EXPECT_FALSE(empty.closest_edge_point(Point(0, 0), 100).valid());
}

TEST(EdgeGrid, LargeCoordinatesDoNotOverflow)
{
    const coord_t big = (coord_t(1) << 31) - 100;
    const Polygons square{ Polygon{ { -big, -big }, { big, -big }, { big, big }, { -big, big } } };
    Grid grid;
    grid.create(square, coord_t(1) << 30);
    double d = 0.;
    ASSERT_TRUE(grid.edge_signed_distance(Point(0, -big + 1000), 5000, d));
    EXPECT_DOUBLE_EQ(d, -1000.);
    ASSERT_TRUE(grid.edge_signed_distance(Point(big + 300, big + 400), 5000, d));
    EXPECT_DOUBLE_EQ(d, 500.);
    size_t stored = 0;
    for (size_t row = 0; row < grid.rows(); ++row)
        for (size_t col = 0; col < grid.cols(); ++col) {
            const auto [first, last] = grid.cell_data_range(row, col);
            stored += size_t(last - first);
        }
    EXPECT_EQ(stored, 4u * 4u);
}
