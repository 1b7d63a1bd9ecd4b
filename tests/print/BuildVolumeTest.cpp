#include "print/BuildVolume.hpp"

#include "platform/Exception.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace Zintra;
using Kind  = BuildVolume::BedKind;
using State = BuildVolume::PlacementState;

namespace {

Pointfs regular_polygon(size_t n, double radius, const Vec2d &center, double radial_noise = 0.)
{
    Pointfs points;
    for (size_t i = 0; i < n; ++i) {
        const double a = 2. * std::numbers::pi * double(i) / double(n);
        const double r = radius + ((i % 2) ? radial_noise : 0.);
        points.push_back(center + r * Vec2d(std::cos(a), std::sin(a)));
    }
    return points;
}

Pointfs reversed(Pointfs points)
{
    std::reverse(points.begin(), points.end());
    return points;
}

const Pointfs square     = { { 0, 0 }, { 200, 0 }, { 200, 200 }, { 0, 200 } };
const Pointfs l_shape    = { { 0, 0 }, { 200, 0 }, { 200, 100 }, { 100, 100 }, { 100, 200 }, { 0, 200 } };
const Pointfs circle72   = regular_polygon(72, 100., Vec2d(100, 100));
const Pointfs hexagon    = regular_polygon(6, 100., Vec2d(100, 100));

Transform3f translation(float x, float y, float z)
{
    return Transform3f(Eigen::Translation3f(x, y, z));
}

} // namespace

struct ClassificationCase
{
    const char *name;
    Pointfs     outline;
    Kind        kind;
};

TEST(BuildVolume, ClassifiesOutlines)
{
    const ClassificationCase cases[] = {
        { "square counter-clockwise", square, Kind::Rectangle },
        { "square clockwise", reversed(square), Kind::Custom },
        { "square with a repeated corner", { { 0, 0 }, { 200, 0 }, { 200, 0 }, { 200, 200 }, { 0, 200 } }, Kind::Rectangle },
        { "72-gon", circle72, Kind::Circle },
        { "72-gon clockwise", reversed(circle72), Kind::Circle },
        { "72-gon with vertices 0.01 mm off the circle", regular_polygon(72, 100., Vec2d(100, 100), 0.01), Kind::Convex },
        { "octagon, edges dipping 7.6 mm into the circle", regular_polygon(8, 100., Vec2d(0, 0)), Kind::Convex },
        { "hexagon", hexagon, Kind::Convex },
        { "L-shape", l_shape, Kind::Custom },
        { "triangle", { { 0, 0 }, { 100, 0 }, { 0, 100 } }, Kind::Convex },
        { "triangle clockwise", { { 0, 0 }, { 0, 100 }, { 100, 0 } }, Kind::Custom },
        { "two points", { { 0, 0 }, { 100, 100 } }, Kind::Invalid },
        { "no points", {}, Kind::Invalid },
        { "three collinear points", { { 0, 0 }, { 100, 0 }, { 200, 0 } }, Kind::Convex },
        { "three equal points", { { 5, 5 }, { 5, 5 }, { 5, 5 } }, Kind::Convex },
        { "four collinear points", { { 0, 0 }, { 100, 0 }, { 200, 0 }, { 300, 0 } }, Kind::Rectangle },
    };
    for (const ClassificationCase &c : cases) {
        const BuildVolume bed(c.outline, 100.);
        EXPECT_EQ(bed.kind(), c.kind) << c.name << ": " << BuildVolume::kind_name(bed.kind());
        EXPECT_TRUE(std::isfinite(bed.circle().radius) && bed.circle().center.allFinite()) << c.name;
        const bool has_chains = c.kind == Kind::Convex || c.kind == Kind::Custom;
        if (!has_chains) {
            EXPECT_TRUE(bed.hull_chains_scene().first.empty() && bed.hull_chains_bed().first.empty()) << c.name;
        }
    }
}

TEST(BuildVolume, RectangleFields)
{
    const BuildVolume bed(square, 250.);
    EXPECT_EQ(bed.outline(), square);
    EXPECT_DOUBLE_EQ(bed.max_height(), 250.);
    EXPECT_DOUBLE_EQ(bed.outline_area(), 4e16);
    EXPECT_EQ(bed.scaled_outline().points[2], Point(200000000, 200000000));
    EXPECT_EQ(bed.hull_box().max, Point(200000000, 200000000));
    EXPECT_TRUE(bed.volume_box().defined);
    EXPECT_EQ(bed.volume_box().max, Vec3d(200, 200, 250));
    EXPECT_TRUE(bed.circle().center.isApprox(Vec2d(1e8, 1e8)));
    EXPECT_NEAR(bed.circle().radius, 1e8 * std::sqrt(2.), 1.);

    EXPECT_LT(BuildVolume(reversed(square), 250.).outline_area(), 0.);
    EXPECT_FALSE(BuildVolume(square, 0.).volume_box().defined);
}

TEST(BuildVolume, CircleAndHullFields)
{
    const BuildVolume circle(circle72, 100.);
    EXPECT_NEAR(circle.circle().center.x(), 1e8, 1e3);
    EXPECT_NEAR(circle.circle().center.y(), 1e8, 1e3);
    EXPECT_NEAR(circle.circle().radius, 1e8, 1e3);

    const BuildVolume custom(l_shape, 100.);
    EXPECT_EQ(custom.hull().points.size(), 5u);
    // The enclosing circle of the hull passes through three of its corners.
    EXPECT_TRUE(custom.circle().center.isApprox(Vec2d(1e8, 1e8), 1e-6));
    EXPECT_NEAR(custom.circle().radius, 1e8 * std::sqrt(2.) + 100., 2.);
    EXPECT_FALSE(custom.hull_chains_scene().first.empty());
    // The tool-path chains are wider than the scene chains.
    EXPECT_LT(custom.hull_chains_bed().first.front().x(), custom.hull_chains_scene().first.front().x());

    // A hull without area leaves no chains: nothing lies inside.
    const BuildVolume line({ { 0, 0 }, { 100, 0 }, { 200, 0 } }, 100.);
    EXPECT_TRUE(line.hull_chains_scene().first.empty());
    EXPECT_EQ(line.mesh_placement(its_make_cube(10, 10, 10), translation(50, 0, 0), false, false), State::Outside);
}

TEST(BuildVolume, RejectsUnusableInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    EXPECT_THROW(BuildVolume({ { 0, 0 }, { nan, 0 }, { 0, 200 } }, 100.), InvalidArgument);
    EXPECT_THROW(BuildVolume({ { 0, 0 }, { 200, inf }, { 0, 200 } }, 100.), InvalidArgument);
    EXPECT_THROW(BuildVolume({ { 0, 0 }, { 1e20, 0 }, { 0, 200 } }, 100.), InvalidArgument);
    EXPECT_THROW(BuildVolume(square, nan), InvalidArgument);
    EXPECT_THROW(BuildVolume(square, -1.), InvalidArgument);
    EXPECT_NO_THROW(BuildVolume(square, 0.));
    // A height beyond single precision limits nothing.
    EXPECT_TRUE(BuildVolume(circle72, 1e300).toolpaths_inside({ Vec3f(100, 100, 3e38f) }, BoundingBoxf3(), false));
}

struct PlacementCase
{
    const char *bed;
    Pointfs     outline;
    Kind        kind;
    Vec3f       inside, crossing, outside;
};

TEST(BuildVolume, MeshPlacementForEachKind)
{
    const PlacementCase cases[] = {
        { "rectangle", square, Kind::Rectangle, { 50, 50, 0 }, { 195, 50, 0 }, { 300, 50, 0 } },
        { "circle", circle72, Kind::Circle, { 95, 95, 0 }, { 195, 95, 0 }, { 300, 95, 0 } },
        { "convex", hexagon, Kind::Convex, { 95, 95, 0 }, { 195, 95, 0 }, { 300, 95, 0 } },
        { "custom", l_shape, Kind::Custom, { 50, 50, 0 }, { 195, 50, 0 }, { 300, 50, 0 } },
    };
    const indexed_triangle_set cube = its_make_cube(10, 10, 10);
    const indexed_triangle_set tall = its_make_cube(10, 10, 150);
    for (const PlacementCase &c : cases) {
        const BuildVolume bed(c.outline, 100.);
        ASSERT_EQ(bed.kind(), c.kind) << c.bed;
        auto at = [](const Vec3f &p) { return translation(p.x(), p.y(), p.z()); };
        for (bool below : { false, true }) {
            EXPECT_EQ(bed.mesh_placement(cube, at(c.inside), below, false), State::Inside) << c.bed;
            EXPECT_EQ(bed.mesh_placement(cube, at(c.crossing), below, false), State::Straddling) << c.bed;
            EXPECT_EQ(bed.mesh_placement(cube, at(c.outside), below, false), State::Outside) << c.bed;
            EXPECT_EQ(bed.mesh_placement(tall, at(c.inside), below, false), State::Straddling) << c.bed << " too tall";
        }
        // Without a height limit, nothing is too tall.
        EXPECT_EQ(BuildVolume(c.outline, 0.).mesh_placement(tall, at(c.inside), false, false), State::Inside) << c.bed;
        // A mesh wholly below the bed.
        const Transform3f sunk = at(c.inside + Vec3f(0, 0, -20));
        EXPECT_EQ(bed.mesh_placement(cube, sunk, true, false), State::BelowBed) << c.bed;
        // Sunk halfway, the part above the bed decides.
        EXPECT_EQ(bed.mesh_placement(cube, at(c.inside + Vec3f(0, 0, -5)), true, false), State::Inside) << c.bed;
        EXPECT_EQ(bed.mesh_placement(cube, at(c.crossing + Vec3f(0, 0, -5)), true, false), State::Straddling) << c.bed;
    }
}

TEST(BuildVolume, MeshBelowBedOnRectangle)
{
    const BuildVolume           bed(square, 100.);
    const indexed_triangle_set cube = its_make_cube(10, 10, 10);
    const Transform3f           sunk = translation(50, 50, -20);
    EXPECT_EQ(bed.mesh_placement(cube, sunk, false, false), State::Outside);
    EXPECT_EQ(bed.mesh_placement(cube, sunk, false, true), State::Inside);
    // Touching the bed within the tolerance is still inside.
    EXPECT_EQ(bed.mesh_placement(cube, translation(50, 50, -0.00005f), false, false), State::Inside);
}

TEST(BuildVolume, MeshPokingThroughBedIsJudgedByItsBedCrossings)
{
    // One vertex above the bed inside the volume, two deep below it.
    auto spike = [](float far_x) {
        return indexed_triangle_set({ { 0, 1, 2 } }, { { 100, 100, 10 }, { far_x, 100, -10 }, { 100, 120, -10 } });
    };
    for (const Pointfs &outline : { square, circle72, hexagon }) {
        const BuildVolume bed(outline, 100.);
        // The edge to (-300, 100, -10) meets the bed at x = -100, outside.
        EXPECT_EQ(bed.mesh_placement(spike(-300), Transform3f::Identity(), true, false), State::Straddling)
            << BuildVolume::kind_name(bed.kind());
        // The edge to (80, 100, -10) meets the bed at x = 90, inside.
        EXPECT_EQ(bed.mesh_placement(spike(80), Transform3f::Identity(), true, false), State::Inside)
            << BuildVolume::kind_name(bed.kind());
    }
}

TEST(BuildVolume, CustomBedTestsTheHull)
{
    const BuildVolume bed(l_shape, 100.);
    // (120..130, 120..130) is in the notch of the L but inside its hull.
    EXPECT_EQ(bed.mesh_placement(its_make_cube(10, 10, 10), translation(120, 120, 0), false, false), State::Inside);
    EXPECT_TRUE(bed.toolpaths_inside({ Vec3f(150, 140, 1) }, BoundingBoxf3(), false));
    EXPECT_FALSE(bed.toolpaths_inside({ Vec3f(160, 160, 1) }, BoundingBoxf3(), false));
}

TEST(BuildVolume, InvalidBedHoldsEverything)
{
    const BuildVolume bed({ { 0, 0 }, { 100, 100 } }, 100.);
    EXPECT_EQ(bed.mesh_placement(its_make_cube(10, 10, 10), translation(1000, 1000, -500), true, false), State::Inside);
    EXPECT_TRUE(bed.toolpaths_inside({ Vec3f(1e6f, 0, 0) }, BoundingBoxf3(Vec3d(-1e6, -1e6, 0), Vec3d(1e6, 1e6, 1e6)), false));
}

TEST(BuildVolume, EmptyMesh)
{
    const BuildVolume bed(square, 100.);
    EXPECT_EQ(bed.mesh_placement(indexed_triangle_set(), Transform3f::Identity(), true, false), State::BelowBed);
    EXPECT_EQ(bed.mesh_placement(indexed_triangle_set(), Transform3f::Identity(), false, false), State::Outside);
}

TEST(BuildVolume, BoxPlacement)
{
    const BuildVolume bed(square, 100.);
    struct Case
    {
        Vec3d min, max;
        bool  ignore_bottom;
        State expected;
    } cases[] = {
        { { 10, 10, 0 }, { 20, 20, 10 }, false, State::Inside },
        { { 0, 0, 0 }, { 200, 200, 100 }, false, State::Inside },
        { { 190, 10, 0 }, { 210, 20, 10 }, false, State::Straddling },
        { { 10, 10, 90 }, { 20, 20, 110 }, false, State::Straddling },
        { { 300, 10, 0 }, { 310, 20, 10 }, false, State::Outside },
        // Touching a side is no overlap.
        { { 200.0001, 10, 0 }, { 210, 20, 10 }, false, State::Outside },
        { { 10, 10, -10 }, { 20, 20, 10 }, false, State::Straddling },
        { { 10, 10, -10 }, { 20, 20, 10 }, true, State::Inside },
    };
    for (const Case &c : cases)
        EXPECT_EQ(bed.box_placement(BoundingBoxf3(c.min, c.max), c.ignore_bottom), c.expected)
            << c.min.transpose() << " / " << c.max.transpose();
    EXPECT_EQ(BuildVolume(square, 0.).box_placement(BoundingBoxf3(Vec3d(10, 10, 0), Vec3d(20, 20, 1e9)), false),
              State::Inside);
}

TEST(BuildVolume, ToolpathsInside)
{
    const BuildVolume rectangle(square, 100.);
    EXPECT_TRUE(rectangle.toolpaths_inside({}, BoundingBoxf3(Vec3d(-0.0002, 0, 0), Vec3d(200.0002, 200, 100)), false));
    EXPECT_FALSE(rectangle.toolpaths_inside({}, BoundingBoxf3(Vec3d(-0.001, 0, 0), Vec3d(100, 100, 10)), false));
    EXPECT_FALSE(rectangle.toolpaths_inside({}, BoundingBoxf3(Vec3d(10, 10, -1), Vec3d(100, 100, 10)), false));
    EXPECT_TRUE(rectangle.toolpaths_inside({}, BoundingBoxf3(Vec3d(10, 10, -1), Vec3d(100, 100, 10)), true));

    const BuildVolume circle(circle72, 100.);
    EXPECT_TRUE(circle.toolpaths_inside({ Vec3f(100, 100, 1), Vec3f(199.9f, 100, 100) }, BoundingBoxf3(), false));
    EXPECT_FALSE(circle.toolpaths_inside({ Vec3f(100, 100, 1), Vec3f(200.1f, 100, 1) }, BoundingBoxf3(), false));
    EXPECT_FALSE(circle.toolpaths_inside({ Vec3f(100, 100, 100.1f) }, BoundingBoxf3(), false));
    EXPECT_TRUE(BuildVolume(circle72, 0.).toolpaths_inside({ Vec3f(100, 100, 500) }, BoundingBoxf3(), false));

    const BuildVolume convex(hexagon, 100.);
    EXPECT_TRUE(convex.toolpaths_inside({ Vec3f(100, 100, 100) }, BoundingBoxf3(), false));
    EXPECT_FALSE(convex.toolpaths_inside({ Vec3f(100, 100, 100.1f) }, BoundingBoxf3(), false));
    EXPECT_FALSE(convex.toolpaths_inside({ Vec3f(100, 100, 1), Vec3f(5, 5, 1) }, BoundingBoxf3(), false));
}

TEST(BuildVolume, KindNames)
{
    EXPECT_EQ(BuildVolume::kind_name(Kind::Invalid), "Invalid");
    EXPECT_EQ(BuildVolume::kind_name(Kind::Rectangle), "Rectangle");
    EXPECT_EQ(BuildVolume::kind_name(Kind::Circle), "Circle");
    EXPECT_EQ(BuildVolume::kind_name(Kind::Convex), "Convex");
    EXPECT_EQ(BuildVolume::kind_name(Kind::Custom), "Custom");
}
