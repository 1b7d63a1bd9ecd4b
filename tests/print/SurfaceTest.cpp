#include "print/Surface.hpp"
#include "print/SurfaceCollection.hpp"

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

namespace {

Surface triangle_surface(SurfaceType type, coord_t x)
{
    return Surface(type, ExPolygon(Polygon{ { x, 0 }, { x + 10, 0 }, { x, 10 } }));
}

std::vector<coord_t> first_xs(const Surfaces &surfaces)
{
    std::vector<coord_t> out;
    for (const Surface &s : surfaces)
        out.push_back(s.expolygon.contour.points.front().x);
    return out;
}

} // namespace

TEST(Surface, AppendSurfaces)
{
    Surfaces dst;
    Surfaces src{ triangle_surface(SurfaceType::top, 0), triangle_surface(SurfaceType::bottom, 100) };
    append_surfaces(dst, std::move(src));
    EXPECT_EQ(first_xs(dst), (std::vector<coord_t>{ 0, 100 }));
    EXPECT_TRUE(src.empty());

    append_surfaces(dst, Surfaces{});
    EXPECT_EQ(first_xs(dst), (std::vector<coord_t>{ 0, 100 }));

    Surfaces more{ triangle_surface(SurfaceType::internal, 200), triangle_surface(SurfaceType::internal, 300) };
    append_surfaces(dst, std::move(more));
    EXPECT_EQ(first_xs(dst), (std::vector<coord_t>{ 0, 100, 200, 300 }));
    EXPECT_TRUE(more.empty());
}

TEST(Surface, AppendIslandsAsSurfaces)
{
    Surfaces dst{ triangle_surface(SurfaceType::top, 0) };
    dst[0].thickness = 0.2;
    ExPolygons islands{ triangle_surface(SurfaceType::top, 100).expolygon, triangle_surface(SurfaceType::top, 200).expolygon };
    append_surfaces(dst, std::move(islands), SurfaceType::internal_bridge);
    EXPECT_TRUE(islands.empty());
    ASSERT_EQ(first_xs(dst), (std::vector<coord_t>{ 0, 100, 200 }));
    EXPECT_EQ(dst[0].thickness, 0.2);
    for (size_t i = 1; i < dst.size(); ++i) {
        EXPECT_EQ(dst[i].surface_type, SurfaceType::internal_bridge);
        EXPECT_EQ(dst[i].thickness, -1.);
        EXPECT_EQ(dst[i].thickness_layers, 1);
        EXPECT_EQ(dst[i].bridge_angle, -1.);
        EXPECT_EQ(dst[i].extra_perimeters, 0);
    }
}

TEST(Surface, BoundingBoxes)
{
    Surfaces surfaces{ triangle_surface(SurfaceType::top, 0), triangle_surface(SurfaceType::top, 100) };
    surfaces[0].expolygon.holes.push_back(Polygon{ { -50, -50 }, { -40, -50 }, { -40, -40 } });
    const BoundingBox one = get_bounding_box(surfaces[0]);
    EXPECT_EQ(one.min, Point(0, 0));
    EXPECT_EQ(one.max, Point(10, 10));

    const SurfacesPtr pointers{ &surfaces[1], &surfaces[0] };
    for (const BoundingBox &bbox : { get_bounding_box(surfaces), get_bounding_box(pointers) }) {
        EXPECT_TRUE(bbox.defined);
        EXPECT_EQ(bbox.min, Point(0, 0));
        EXPECT_EQ(bbox.max, Point(110, 10));
    }
    for (const BoundingBox &bbox : { get_bounding_box(Surfaces{}), get_bounding_box(SurfacesPtr{}) }) {
        EXPECT_FALSE(bbox.defined);
        EXPECT_EQ(bbox.min, Point(0, 0));
        EXPECT_EQ(bbox.max, Point(0, 0));
    }
}

TEST(SurfaceCollection, SetAndTakeByTypes)
{
    const ExPolygon holed(Polygon{ { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } }, { Polygon{ { 40, 40 }, { 40, 60 }, { 60, 60 }, { 60, 40 } } });
    SurfaceCollection collection;
    collection.append_expolygons({ holed }, SurfaceType::internal);
    // Replaces what was there.
    collection.set({ holed, holed }, SurfaceType::top);
    ASSERT_EQ(collection.size(), 2u);
    collection.surfaces[1].surface_type = SurfaceType::bottom;
    collection.surfaces[1].thickness    = 0.6;

    double thickness = 7.;
    EXPECT_TRUE(collection.take_by_types({ SurfaceType::internal }, thickness).empty());
    EXPECT_EQ(thickness, 7.);
    const ExPolygons taken = collection.take_by_types({ SurfaceType::top, SurfaceType::bottom }, thickness);
    EXPECT_EQ(thickness, 0.6);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[1].holes.size(), 1u);
    EXPECT_EQ(taken[1].contour.points, holed.contour.points);
    // The holes moved out; the contours stay.
    EXPECT_TRUE(collection.surfaces[0].expolygon.holes.empty());
    EXPECT_EQ(collection.surfaces[0].expolygon.contour.points, holed.contour.points);
}
