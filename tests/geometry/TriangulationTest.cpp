#include "geometry/Triangulation.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

const Polygon square{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };
const Polygon hole{ { 30, 30 }, { 30, 70 }, { 70, 70 }, { 70, 30 } };

double signed_area(const Points &pts, const Vec3i &t)
{
    const Point &a = pts[size_t(t[0])], &b = pts[size_t(t[1])], &c = pts[size_t(t[2])];
    return 0.5 * (double(b.x - a.x) * double(c.y - a.y) - double(c.x - a.x) * double(b.y - a.y));
}

double total_area(const Points &pts, const std::vector<Vec3i> &tris)
{
    double sum = 0.;
    for (const Vec3i &t : tris) {
        EXPECT_GT(signed_area(pts, t), 0.);
        sum += signed_area(pts, t);
    }
    return sum;
}

} // namespace

TEST(Triangulation, SquareAndSquareWithHole)
{
    const std::vector<Vec3i> tris = triangulate_outline(square);
    ASSERT_EQ(tris.size(), 2u);
    EXPECT_DOUBLE_EQ(total_area(square.points, tris), 10000.);

    const ExPolygon ring(square, { hole });
    const std::vector<Vec3i> ring_tris = triangulate_outline(ring);
    EXPECT_EQ(ring_tris.size(), 8u);
    EXPECT_DOUBLE_EQ(total_area(collect_points({ ring }), ring_tris), 10000. - 1600.);
    EXPECT_EQ(triangulate_outline(Polygons{ square, hole }).size(), 8u);
}

TEST(Triangulation, ClockwiseContourGivesNothing)
{
    Polygon reversed = square;
    reversed.reverse();
    EXPECT_TRUE(triangulate_outline(reversed).empty());
    EXPECT_TRUE(triangulate_outline(ExPolygons{}).empty());
}

TEST(Triangulation, RepeatedPointUsesItsLastOccurrence)
{
    // Two squares touching at (100, 100), traced as one figure-eight contour.
    const Polygon eight{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 200, 100 }, { 200, 200 }, { 100, 200 }, { 100, 100 }, { 0, 100 } };
    const ExPolygons islands{ ExPolygon(eight) };
    const Points points = collect_points(islands);
    const std::vector<Vec3i> tris = triangulate_outline(islands);
    EXPECT_EQ(tris.size(), 4u);
    bool uses_last = false;
    for (const Vec3i &t : tris)
        for (int k = 0; k < 3; ++k) {
            EXPECT_NE(t[k], 2);
            uses_last |= t[k] == 6;
        }
    EXPECT_TRUE(uses_last);
    EXPECT_DOUBLE_EQ(total_area(points, tris), 20000.);
}

TEST(Triangulation, IndexMapMergesRepeatedPointsAndDropsZeroEdges)
{
    const Points points{ { 0, 0 }, { 5, 5 }, { 0, 0 }, { 1, 1 }, { 5, 5 } };
    const std::vector<uint32_t> map = merge_duplicate_indices(points, collect_duplicate_points(points));
    EXPECT_EQ(map, (std::vector<uint32_t>{ 0, 1, 0, 2, 1 }));

    // Consecutive copies of one point: the zero-length edge is left out.
    const Polygon doubled{ { 0, 0 }, { 100, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };
    const ExPolygons islands{ ExPolygon(doubled) };
    const Points all = collect_points(islands);
    const std::vector<uint32_t> doubled_map = merge_duplicate_indices(all, collect_duplicate_points(all));
    const std::vector<Vec3i> tris = triangulate_outline(islands, all, doubled_map);
    EXPECT_EQ(tris.size(), 2u);
    for (const Vec3i &t : tris)
        EXPECT_LE(t.maxCoeff(), 3);
    EXPECT_TRUE(triangulate_outline(islands, Points{}, {}).empty());
}

TEST(Triangulation, CrossingConstraintsGiveOnlyIndexedCorners)
{
    // A bow tie: the constraints cross at (50, 50), a corner without an index.
    const Polygon bow{ { 0, 0 }, { 100, 100 }, { 100, 0 }, { 0, 100 } };
    for (const Vec3i &t : triangulate_outline(bow))
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(t[k], 0);
            EXPECT_LT(t[k], 4);
        }
    // Equal points handed straight to the core share a vertex.
    const Points twice{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 }, { 0, 0 } };
    const IndexEdges edges{ { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 0 } };
    const std::vector<Vec3i> tris = triangulate_constrained(twice, edges);
    EXPECT_EQ(tris.size(), 2u);
    for (const Vec3i &t : tris)
        EXPECT_LT(t.maxCoeff(), 5);
}
