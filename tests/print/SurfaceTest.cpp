#include "print/Surface.hpp"

#include <gtest/gtest.h>

using namespace Zintra;

TEST(Surface, ConstructionDefaultsAndCopies)
{
    const ExPolygon area(Polygon{ { 0, 0 }, { 10, 0 }, { 10, 10 } });
    Surface s(SurfaceType::internal_solid, area);
    EXPECT_EQ(int(s.surface_type), 4);
    EXPECT_EQ(s.thickness, -1.);
    EXPECT_EQ(s.thickness_layers, 1);
    EXPECT_EQ(s.bridge_angle, -1.);
    EXPECT_EQ(s.extra_perimeters, 0);

    s.thickness = 0.4;
    s.bridge_angle = 1.5;
    s.extra_perimeters = 2;
    const ExPolygon other(Polygon{ { 0, 0 }, { 5, 0 }, { 5, 5 } });
    const Surface   t(s, other);
    EXPECT_EQ(t.surface_type, SurfaceType::internal_solid);
    EXPECT_EQ(t.expolygon.contour.points, other.contour.points);
    EXPECT_EQ(t.thickness, 0.4);
    EXPECT_EQ(t.bridge_angle, 1.5);
    EXPECT_EQ(t.extra_perimeters, 2);
    EXPECT_EQ(int(SurfaceType::top), 0);
    EXPECT_EQ(int(SurfaceType::perimeter), 7);
}
