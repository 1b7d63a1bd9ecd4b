#include "TriangleSelectorTestUtils.hpp"

#include <gtest/gtest.h>

using namespace Zintra;
using namespace Zintra::test;
using Sel = TriangleSelector;

namespace {

Transform3d scaled(double x, double y, double z)
{
    Transform3d t = Transform3d::Identity();
    t.scale(Vec3d(x, y, z));
    return t;
}

// A selector over one triangle and the triangle record, for edge tests.
struct OneTriangle
{
    explicit OneTriangle(const Vec3f &a, const Vec3f &b, const Vec3f &c) : mesh(single_triangle(a, b, c)), sel(mesh) {}
    const Sel::Triangle &tri() const { return sel.triangles()[0]; }
    TriangleMesh         mesh;
    Sel                  sel;
};

} // namespace

TEST(TriangleSelectorCursors, FrameFollowsTheScaling)
{
    const Vec3f         source(0, 0, 10);
    const Sel::Sphere   uniform({0, 0, 0}, source, 2.f, scaled(2, 2, 2), {});
    EXPECT_TRUE(uniform.uniform_scaling);
    EXPECT_FLOAT_EQ(uniform.radius, 1.f);
    EXPECT_FLOAT_EQ(uniform.radius_sqr, 1.f);
    EXPECT_EQ(uniform.source, source);

    const Sel::Sphere stretched({0, 0, 1}, source, 2.f, scaled(1, 1, 2), {});
    EXPECT_FALSE(stretched.uniform_scaling);
    EXPECT_FLOAT_EQ(stretched.radius, 2.f);
    EXPECT_EQ(stretched.source, Vec3f(0, 0, 20));
    EXPECT_EQ(stretched.center, Vec3f(0, 0, 2));
    EXPECT_EQ(stretched.dir, Vec3f(0, 0, -1));

    EXPECT_TRUE(Sel::Sphere({0, 0, 0}, source, 1.f, scaled(1, 1, 1.00009), {}).uniform_scaling);
    EXPECT_FALSE(Sel::Sphere({0, 0, 0}, source, 1.f, scaled(1, 1, 1.0002), {}).uniform_scaling);
}

TEST(TriangleSelectorCursors, SphereBoundaryAndClipping)
{
    const Sel::Sphere sphere({0, 0, 0}, {0, 0, 10}, 1.f, Transform3d::Identity(), {});
    EXPECT_FALSE(sphere.contains_point({1, 0, 0}));
    EXPECT_TRUE(sphere.contains_point({0.99f, 0, 0}));
    // An edge ending exactly on the ball still touches it.
    OneTriangle t({1, 0, 0}, {3, 0, 0}, {3, 1, 0});
    EXPECT_TRUE(sphere.touches_edges(t.tri(), t.sel.vertices()));
    OneTriangle far({1.1f, 0, 0}, {3, 0, 0}, {3, 1, 0});
    EXPECT_FALSE(sphere.touches_edges(far.tri(), far.sel.vertices()));

    Sel::ClippingPlane plane;
    plane.normal = Vec3f(1, 0, 0);
    plane.offset = 0.f;
    const Sel::Sphere clipped({0, 0, 0}, {0, 0, 10}, 1.f, Transform3d::Identity(), plane);
    OneTriangle       inside({0.5f, 0, 0}, {-0.5f, 0, 0}, {0, 0.5f, 0});
    EXPECT_EQ(sphere.count_vertices_inside(inside.tri(), inside.sel.vertices()), 3);
    EXPECT_EQ(clipped.count_vertices_inside(inside.tri(), inside.sel.vertices()), 2);
    EXPECT_TRUE(clipped.touches_edges(inside.tri(), inside.sel.vertices()));
}

TEST(TriangleSelectorCursors, CircleReachesAnyDepthAndFacesTheEye)
{
    const Sel::Circle circle({0, 0, 0}, {0, 0, 10}, 1.f, Transform3d::Identity(), {});
    EXPECT_TRUE(circle.contains_point({0.5f, 0, -100}));
    EXPECT_FALSE(circle.contains_point({1.5f, 0, 0}));
    const std::vector<Vec3f> normals{{0, 0, 1}, {0, 0, -1}};
    EXPECT_TRUE(circle.is_facet_visible(0, normals));
    EXPECT_FALSE(circle.is_facet_visible(1, normals));
    OneTriangle crossing({-5, 0.5f, -3}, {5, 0.5f, -3}, {5, 8, -3});
    EXPECT_TRUE(circle.touches_edges(crossing.tri(), crossing.sel.vertices()));
}

TEST(TriangleSelectorCursors, CapsulesJoinTheirCentres)
{
    const Sel::Capsule3D point({0, 0, 0}, {0, 0, 0}, {0, 0, 10}, 1.f, Transform3d::Identity(), {});
    EXPECT_TRUE(point.contains_point({0.9f, 0, 0}));
    EXPECT_FALSE(point.contains_point({1.1f, 0, 0}));

    const Sel::Capsule3D capsule({0, 0, 0}, {4, 0, 0}, {0, 0, 10}, 1.f, Transform3d::Identity(), {});
    EXPECT_TRUE(capsule.contains_point({2, 0.9f, 0}));
    EXPECT_FALSE(capsule.contains_point({2, 1.1f, 0}));
    EXPECT_FALSE(capsule.contains_point({2, 0, 1.1f}));
    OneTriangle across({2, -3, 0.5f}, {2, 3, 0.5f}, {2, 3, 5});
    EXPECT_TRUE(capsule.touches_edges(across.tri(), across.sel.vertices()));

    const Sel::Capsule2D flat({0, 0, 0}, {4, 0, 0}, {0, 0, 10}, 1.f, Transform3d::Identity(), {});
    EXPECT_TRUE(flat.contains_point({2, 0.9f, -50}));
    EXPECT_FALSE(flat.contains_point({2, 1.1f, 0}));
    EXPECT_FALSE(flat.contains_point({-1.5f, 0, 0}));
    OneTriangle below({2, -3, -7}, {2, 3, -7}, {2.5f, 3, -7});
    EXPECT_TRUE(flat.touches_edges(below.tri(), below.sel.vertices()));
}

TEST(TriangleSelectorCursors, HeightRangeTolerances)
{
    const Sel::HeightRange range(1.f, 2.f, {0, 0, 10}, Transform3d::Identity(), {});
    EXPECT_TRUE(range.contains_point({0, 0, 3.01f}));
    EXPECT_FALSE(range.contains_point({0, 0, 3.03f}));
    OneTriangle above({0, 0, 3.01f}, {1, 0, 3.01f}, {0, 1, 3.01f});
    EXPECT_FALSE(range.touches_edges(above.tri(), above.sel.vertices()));
    OneTriangle crossing({0, 0, 0}, {1, 0, 5}, {0, 1, 5});
    EXPECT_TRUE(range.touches_edges(crossing.tri(), crossing.sel.vertices()));
    EXPECT_FALSE(range.pierces_triangle({-1, -1, 2}, {1, -1, 2}, {0, 1, 2}));
}

TEST(TriangleSelectorCursors, PiercingNeedsTheTriangleWithinUnitDepth)
{
    const Sel::Sphere sphere({0, 0, 0}, {0, 0, 10}, 100.f, Transform3d::Identity(), {});
    EXPECT_TRUE(sphere.pierces_triangle({-1, -1, 0.5f}, {1, -1, 0.5f}, {0, 1, 0.5f}));
    EXPECT_FALSE(sphere.pierces_triangle({-1, -1, 1.5f}, {1, -1, 1.5f}, {0, 1, 1.5f}));
    EXPECT_FALSE(sphere.pierces_triangle({2, -1, 0.5f}, {4, -1, 0.5f}, {3, 1, 0.5f}));
}
