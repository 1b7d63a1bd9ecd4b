#include "geometry/VoronoiOffset.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Zintra;
using namespace Zintra::Geometry;

namespace {

const Lines square = Polygon{ { 0, 0 }, { 1000, 0 }, { 1000, 1000 }, { 0, 1000 } }.lines();

// Distance from p to the boundary of the square [0, 1000]^2, measured outside.
double outside_distance(const Point &p)
{
    const double dx = std::max({ 0., -double(p.x), double(p.x) - 1000. });
    const double dy = std::max({ 0., -double(p.y), double(p.y) - 1000. });
    return std::hypot(dx, dy);
}

} // namespace

TEST(VoronoiOffset, OutwardOffsetRoundsCornersWithinTheError)
{
    VoronoiDiagram vd;
    vd.build(square.begin(), square.end(), true);
    const Polygons out = voronoi_offset(vd, square, 100., 5.);
    ASSERT_EQ(out.size(), 1u);
    // Per corner: the two tangent points and ceil(theta / 2 alpha) - 1 = 2 between them.
    EXPECT_EQ(out.front().size(), 16u);
    for (const Point &p : out.front().points) {
        EXPECT_NEAR(outside_distance(p), 100., 2.) << p.x << ", " << p.y;
    }
    EXPECT_TRUE(out.front().is_counter_clockwise());
}

TEST(VoronoiOffset, InwardOffsetAndVanishingOffset)
{
    VoronoiDiagram vd;
    vd.build(square.begin(), square.end(), true);
    const Polygons in = voronoi_offset(vd, square, -100., 5.);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in.front().size(), 4u);
    for (const Point &p : in.front().points) {
        EXPECT_NEAR(double(std::min(p.x, 1000 - p.x)), 100., 1.);
        EXPECT_NEAR(double(std::min(p.y, 1000 - p.y)), 100., 1.);
    }
    // No point lies on a ray for an inward offset.
    const std::vector<Vec2d> pts = edge_offset_points(vd, square, vertex_signed_distances(vd, square), -100.);
    for (size_t i = 0; i < vd.edges().size(); ++i) {
        if (vd.edges()[i].vertex1() == nullptr) {
            EXPECT_TRUE(std::isnan(pts[i].x()));
        }
    }
    EXPECT_TRUE(voronoi_offset(vd, square, -600., 5.).empty());
}

TEST(VoronoiOffset, SignedVertexDistances)
{
    VoronoiDiagram vd;
    vd.build(square.begin(), square.end(), true);
    classify_sides(vd, square);
    const std::vector<double> d = vertex_signed_distances(vd, square);
    for (size_t i = 0; i < d.size(); ++i) {
        const VoronoiVertex &v = vd.vertices()[i];
        EXPECT_DOUBLE_EQ(d[i], v.x() == 500. && v.y() == 500. ? -500. : 0.);
    }
}

TEST(VoronoiOffset, SkeletonKeepsFacingSegmentsOnly)
{
    const Lines strip = Polygon{ { 0, 0 }, { 1000, 0 }, { 1000, 200 }, { 0, 200 } }.lines();
    VoronoiDiagram vd;
    vd.build(strip.begin(), strip.end(), true);
    classify_sides(vd, strip);
    const std::vector<Vec2d> kept = skeleton_edges_by_angle(vd, strip, std::numbers::pi / 4);
    std::vector<Vec2d> points;
    for (const Vec2d &p : kept)
        if (!std::isnan(p.x()))
            points.push_back(p);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(std::abs(points[0].x() - points[1].x()), 800., 1e-9);
    EXPECT_NEAR(points[0].y(), 100., 1e-9);
}

TEST(VoronoiOffset, CircleConstructions)
{
    Vec2d a, b;
    EXPECT_EQ(circles_through_two_points(Vec2d(0, 0), Vec2d(10, 0), 4., a, b), 0);
    EXPECT_EQ(circles_through_two_points(Vec2d(0, 0), Vec2d(10, 0), 5., a, b), 1);
    EXPECT_EQ(a, Vec2d(5, 0));
    ASSERT_EQ(circles_through_two_points(Vec2d(0, 0), Vec2d(6, 0), 5., a, b), 2);
    EXPECT_NEAR(std::abs(a.y()), 4., 1e-12);
    EXPECT_NEAR(a.y(), -b.y(), 1e-12);

    const Line x_axis({ -100, 0 }, { 100, 0 });
    EXPECT_EQ(circles_through_point_touching_line(x_axis, Vec2d(0, 20), 5., a, b), 0);
    EXPECT_EQ(circles_through_point_touching_line(x_axis, Vec2d(0, 20), 10., a, b), 1);
    EXPECT_NEAR((a - Vec2d(0, 10)).norm(), 0., 1e-12);
    ASSERT_EQ(circles_through_point_touching_line(x_axis, Vec2d(0, 10), 10., a, b), 2);
    for (const Vec2d &c : { a, b }) {
        EXPECT_NEAR(c.y(), 10., 1e-12);
        EXPECT_NEAR((c - Vec2d(0, 10)).norm(), 10., 1e-12);
    }

    EXPECT_DOUBLE_EQ(circle_ray_parameter(Vec2d(0, 0), 1., Vec2d(-2, 0), Vec2d(4, 0)), 0.25);
    EXPECT_DOUBLE_EQ(circle_ray_parameter(Vec2d(0, 0), 1., Vec2d(0, 0), Vec2d(4, 0)), 0.25);
    EXPECT_DOUBLE_EQ(circle_ray_parameter(Vec2d(0, 5), 1., Vec2d(-2, 0), Vec2d(4, 0)), 0.5);
    EXPECT_DOUBLE_EQ(circle_ray_parameter(Vec2d(0, 0), 1., Vec2d(-2, 0), Vec2d(0, 0)), 0.);
}

TEST(VoronoiOffset, ClippingSingleEdges)
{
    // P and Q 10 apart: with t = 1 the kept part of the bisector is within 5 of their midpoint.
    const ClippedEdge bis = clip_point_bisector(Vec2d(0, 0), Vec2d(10, 0), Vec2d(5, -20), Vec2d(5, 20), 1.);
    EXPECT_NEAR((bis.first - Vec2d(5, -5)).norm(), 0., 1e-12);
    EXPECT_NEAR((bis.second - Vec2d(5, 5)).norm(), 0., 1e-12);
    EXPECT_TRUE(std::isnan(clip_point_bisector(Vec2d(0, 0), Vec2d(10, 0), Vec2d(5, 10), Vec2d(5, 20), 1.).first.x()));

    const Line x_axis({ -100, 0 }, { 100, 0 });
    const ClippedEdge par = clip_point_parabola(Vec2d(0, 20), x_axis, Vec2d(-3, 10.225), Vec2d(100, 260), 1.);
    EXPECT_EQ(par.first, Vec2d(-3, 10.225));
    EXPECT_NEAR((par.second - Vec2d(20, 20)).norm(), 0., 1e-12);
    EXPECT_TRUE(std::isnan(clip_point_parabola(Vec2d(0, 20), x_axis, Vec2d(30, 0), Vec2d(40, 0), 1.).second.x()));
    const ClippedEdge ratio = clip_point_parabola_by_ratio(Vec2d(0, 20), x_axis, Vec2d(-100, 260), Vec2d(100, 260), 1.);
    EXPECT_NEAR((ratio.first - Vec2d(0, 10)).norm(), 0., 1e-12);

    EXPECT_DOUBLE_EQ(squared_distance(Point(3, 4), Vec2d(0, 0)), 25.);
}
