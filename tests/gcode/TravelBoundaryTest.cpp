#include "gcode/BoundaryRoute.hpp"
#include "gcode/TravelBoundary.hpp"

#include "geometry/Line.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

namespace {

Polygon rectangle(coord_t x0, coord_t y0, coord_t x1, coord_t y1)
{
    return Polygon(Points{ { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } });
}

bool crosses_polygon(const Polygon &polygon, const Point &a, const Point &b)
{
    for (size_t i = 0; i < polygon.size(); ++i) {
        Point hit;
        if (Line(a, b).intersection(Line(polygon.points[i], polygon.points[(i + 1) % polygon.size()]), &hit))
            return true;
    }
    return false;
}

} // namespace

TEST(TravelBoundary, CrossingTestAndBoxClip)
{
    TravelBoundary boundary;
    build_travel_boundary(boundary, { rectangle(0, 0, 10000000, 10000000), Polygon() });
    ASSERT_EQ(boundary.polygons.size(), 1u);
    EXPECT_FLOAT_EQ(boundary.arc_lengths[0].back(), 40000000.f);
    EXPECT_DOUBLE_EQ(boundary.box.min.x(), -100.);

    struct Case { Point p; Point q; bool crossed; };
    const std::vector<Case> cases = {
        { { 5000000, 5000000 }, { 15000000, 5000000 }, true },   // through an edge
        { { 5000000, 5000000 }, { 6000000, 6000000 }, false },   // inside
        { { 10000000, 0 }, { 12000000, -2000000 }, false },      // touches a corner end to end
        { { 2000000, 0 }, { 4000000, 0 }, true },                // collinear overlap
        { { 12000000, 0 }, { 14000000, 0 }, false },             // collinear, apart
    };
    for (const Case &c : cases)
        EXPECT_EQ(crosses_any_edge(boundary.grid, c.p, c.q), c.crossed) << c.p.x << ',' << c.p.y;

    Vec2d from(-5e6, 5e6), to(5e6, 5e6);
    EXPECT_TRUE(clip_travel_to_box(from, to, boundary.box));
    EXPECT_DOUBLE_EQ(from.x(), -100.);
    EXPECT_DOUBLE_EQ(to.x(), 5e6);
    Vec2d away_from(-5e6, -5e6), away_to(-4e6, -5e6);
    EXPECT_FALSE(clip_travel_to_box(away_from, away_to, boundary.box));
    EXPECT_DOUBLE_EQ(away_from.x(), -5e6);
}

TEST(TravelBoundary, InsideIslandTests)
{
    ExPolygon island(rectangle(0, 0, 20000000, 20000000));
    island.holes.push_back(rectangle(8000000, 8000000, 12000000, 12000000));
    island.holes.back().reverse();
    const ExPolygons islands{ island };
    const std::vector<BoundingBox> boxes{ BoundingBox(island.contour.points) };
    EdgeGrid::Grid grid;
    BoundingBox box = boxes.front();
    box.offset(100.);
    grid.set_bbox(box);
    grid.create(islands, 1000000);

    EXPECT_TRUE(segment_inside_any_island(islands, boxes, grid, { 1000000, 1000000 }, { 19000000, 1000000 }));
    EXPECT_FALSE(segment_inside_any_island(islands, boxes, grid, { 4000000, 10000000 }, { 16000000, 10000000 }));
    EXPECT_FALSE(segment_inside_any_island(islands, boxes, grid, { 10000000, 10000000 }, { 11000000, 10000000 }));
    EXPECT_FALSE(segment_inside_any_island(islands, boxes, grid, { -5000000, 1000000 }, { 1000000, 1000000 }));
    EXPECT_TRUE(polyline_inside_any_island(islands, boxes, grid, Polyline(Points{ { 1000000, 1000000 }, { 1000000, 19000000 }, { 19000000, 19000000 } })));
    EXPECT_FALSE(polyline_inside_any_island(islands, boxes, grid, Polyline(Points{ { 1000000, 1000000 } })));
}

TEST(BoundaryRoute, WalksAroundACrossedPolygonOnItsInsets)
{
    // A hole of the boundary, clockwise, so that its insets lie outside it.
    Polygon hole = rectangle(8000000, 8000000, 12000000, 12000000);
    hole.reverse();
    TravelBoundary boundary;
    build_travel_boundary(boundary, { hole });
    const Point start(4000000, 9000000), end(16000000, 9000000);
    Polyline route;
    EXPECT_EQ(route_inside_boundary(boundary, start, end, 1000., route), 2u);
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(route.points.front(), start);
    EXPECT_EQ(route.points.back(), end);
    for (size_t i = 1; i < route.size(); ++i) {
        EXPECT_NE(route.points[i], route.points[i - 1]);
        EXPECT_FALSE(crosses_polygon(hole, route.points[i - 1], route.points[i])) << i;
    }
    // The walk goes round the near (lower) side, 100 units off the corners.
    for (size_t i = 1; i + 1 < route.size(); ++i) {
        EXPECT_LT(route.points[i].y, 8000000);
        EXPECT_GE(route.points[i].y, 8000000 - 100);
    }

    // Nothing crossed and no polygon near either end: straight, no crossings.
    Polyline straight;
    EXPECT_EQ(route_inside_boundary(boundary, { 0, 0 }, { 0, 3000000 }, 1000., straight), 0u);
    EXPECT_EQ(straight.points, (Points{ { 0, 0 }, { 0, 3000000 } }));
    // Both ends near the same polygon: routed along it between the nearest edge points.
    Polyline along;
    EXPECT_EQ(route_inside_boundary(boundary, { 7500000, 9000000 }, { 12500000, 9000000 }, 1000000., along), 2u);
    EXPECT_GT(along.size(), 2u);
}

TEST(BoundaryRoute, InwardNormalsSkipRepeatedVertices)
{
    const Vec2d n = corner_inward_normal({ 0, 0 }, { 10, 0 }, { 10, 10 });
    EXPECT_NEAR(n.x(), -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(n.y(), std::sqrt(0.5), 1e-12);
    EXPECT_EQ(corner_inward_normal({ 0, 0 }, { 10, 0 }, { 0, 0 }), Vec2d(0., 0.));
    // A repeated corner vertex looks past its twin to find the neighbours.
    const Polygon repeated(Points{ { 0, 0 }, { 10, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } });
    const Vec2d at = vertex_inward_normal(repeated, 1);
    EXPECT_NEAR(at.x(), -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(at.y(), std::sqrt(0.5), 1e-12);
    EXPECT_EQ(inset_point_on_edge(repeated, 0, 1, { 5, 0 }, 100.), Point(5, 100));
}
