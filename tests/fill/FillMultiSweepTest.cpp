#include "fill/FillRectilinear.hpp"

#include "FillTestShapes.hpp"

#include <gtest/gtest.h>

#include <set>

using namespace Zintra;
using namespace Zintra::test;

namespace {

FillParams sparse(float density, float anchor_max)
{
    FillParams params;
    params.density           = density;
    params.infill_anchor     = anchor_max;
    params.infill_anchor_max = anchor_max;
    return params;
}

Polylines fill_with(Fill &fill, const ExPolygon &island, const FillParams &params, double z = 1.)
{
    // Cancels the pattern's own quarter turn: the first sweep runs along y unrotated.
    fill.angle    = -1.5707964f;
    fill.spacing  = 0.4;
    fill.z        = z;
    fill.layer_id = 0;
    return fill.fill_surface(Surface(SurfaceType::internal, island), params);
}

bool inside_hole(const Point &p, const ExPolygon &island)
{
    for (const Polygon &hole : island.holes) {
        const BoundingBox box(hole.points);
        if (p.x > box.min.x + 10 && p.x < box.max.x - 10 && p.y > box.min.y + 10 && p.y < box.max.y - 10)
            return true;
    }
    return false;
}

// The x of the vertical lines (the grid's first sweep at angle 0).
std::set<coord_t> vertical_xs(const Polylines &lines)
{
    std::set<coord_t> xs;
    for (const Polyline &line : lines)
        if (line.size() == 2 && line.points[0].x == line.points[1].x)
            xs.insert(line.points[0].x);
    return xs;
}

} // namespace

TEST(FillMultiSweep, FactoryMakesTheMultiSweepPatterns)
{
    EXPECT_EQ(typeid(*Fill::new_from_type(ipGrid)), typeid(FillGrid));
    EXPECT_EQ(typeid(*Fill::new_from_type(ipTriangles)), typeid(FillTriangles));
    EXPECT_EQ(typeid(*Fill::new_from_type(std::string("tri-hexagon"))), typeid(FillStars));
    EXPECT_EQ(typeid(*Fill::new_from_type(ipCubic)), typeid(FillCubic));
}

TEST(FillMultiSweep, EveryPatternFillsAroundHolesAndJoinsOnlyWhenAnchored)
{
    ExPolygon island = rect_mm(0, 0, 40, 40);
    island.holes     = { hole_mm(10, 10, 20, 20), hole_mm(25, 25, 35, 30) };
    std::vector<std::unique_ptr<Fill>> fills;
    for (const InfillPattern pattern : { ipGrid, ipTriangles, ipStars, ipCubic })
        fills.push_back(Fill::new_from_type(pattern));
    for (const auto &fill : fills) {
        SCOPED_TRACE(typeid(*fill).name());
        const Polylines loose = fill_with(*fill, island, sparse(0.2f, 0.f));
        ASSERT_GT(loose.size(), 20u);
        for (const Polyline &line : loose) {
            EXPECT_EQ(line.size(), 2u);
            for (const Point &p : line.points)
                EXPECT_FALSE(inside_hole(p, island));
            // No point on a line runs through a hole either.
            for (double t = 0.; t <= 1.; t += 0.01)
                EXPECT_FALSE(inside_hole(Point(coord_t(double(line.points[0].x) + t * double(line.points[1].x - line.points[0].x)),
                                               coord_t(double(line.points[0].y) + t * double(line.points[1].y - line.points[0].y))),
                                         island));
        }
        EXPECT_TRUE(all_points_inside(loose, island, 10));
        const Polylines joined = fill_with(*fill, island, sparse(0.2f, 20.f));
        EXPECT_LT(joined.size(), loose.size());
        EXPECT_TRUE(all_points_inside(joined, island, 10));
    }
}

TEST(FillMultiSweep, DensityIsSharedAndCubicMovesWithHeight)
{
    const ExPolygon island = rect_mm(0, 0, 40, 40);
    FillGrid        grid;
    const std::set<coord_t> xs = vertical_xs(fill_with(grid, island, sparse(0.2f, 0.f)));
    ASSERT_GT(xs.size(), 3u);
    // Each of the two sweeps gets half the density: lines 3999999 units apart.
    EXPECT_EQ(*std::next(xs.begin(), 2) - *std::next(xs.begin()), 3999999);

    FillCubic         cubic;
    const Polylines   low  = fill_with(cubic, island, sparse(0.2f, 0.f), 1.0);
    const Polylines   high = fill_with(cubic, island, sparse(0.2f, 0.f), 1.2);
    EXPECT_NE(vertical_xs(low), vertical_xs(high));

    for (const auto &pattern : { ipGrid, ipTriangles, ipStars, ipCubic }) {
        const std::unique_ptr<Fill> fill = Fill::new_from_type(pattern);
        EXPECT_TRUE(fill_with(*fill, island, sparse(0.f, 20.f)).empty());
    }
}
