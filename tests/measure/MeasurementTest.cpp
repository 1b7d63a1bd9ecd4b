#include "MeasureTestUtils.hpp"

#include "measure/Measurement.hpp"
#include "measure/MeshMeasurer.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace Zintra;
using namespace Zintra::Measure;

namespace {

constexpr double pi = std::numbers::pi;

MeshFeature point(const Vec3d &p) { return MeshFeature::point(p); }
MeshFeature edge(const Vec3d &a, const Vec3d &b) { return {FeatureKind::Edge, a, b}; }
MeshFeature circle(const Vec3d &c, double r, const Vec3d &n) { return {FeatureKind::Circle, c, n, std::nullopt, r}; }
MeshFeature plane(int index, const Vec3d &n, const Vec3d &o) { return {FeatureKind::Plane, n, o, std::nullopt, index + 0.0001}; }

std::string parts(const FeatureMeasurement &m)
{
    return std::string(m.angle ? "A" : "-") + (m.distance ? "D" : "-") + (m.distance_bounded ? "B" : "-") +
           (m.distance_per_axis ? "X" : "-");
}

} // namespace

TEST(Measurement, EachPairSetsItsParts)
{
    const MeshMeasurer cube(its_make_cube(10, 10, 10));
    const MeshFeature  top = cube.get_plane_features(0).back();
    const MeshFeature p = point({1, 2, 3}), e = edge({0, 0, 20}, {5, 1, 25}), c = circle({3, 3, 30}, 2, {0, 1, 0});
    const MeshFeature pl = plane(std::get<0>(top.get_plane()), std::get<1>(top.get_plane()), std::get<2>(top.get_plane()));
    struct Case { const MeshFeature &a, &b; const char *expected; };
    for (const Case &k : {Case{p, p, "--BX"}, {p, e, "-DB-"}, {e, p, "-DB-"}, {p, c, "--B-"}, {p, pl, "-D--"},
                          {e, e, "AD--"}, {e, c, "-D--"}, {e, pl, "AD--"}, {c, c, "-D--"}, {c, pl, "-D--"},
                          {pl, pl, "-D--"}})
        EXPECT_EQ(parts(get_measurement(k.a, k.b, &cube)), k.expected) << parts(get_measurement(k.a, k.b, &cube));
    // Without an engine a plane's edges are unknown.
    EXPECT_FALSE(get_measurement(e, pl).distance);
    EXPECT_FALSE(get_measurement(c, pl).distance);
}

TEST(Measurement, PointCases)
{
    const FeatureMeasurement pp = get_measurement(point({0, 0, 0}), point({3, 4, 0}));
    EXPECT_DOUBLE_EQ(pp.distance_bounded->dist, 5.);
    EXPECT_EQ(*pp.distance_per_axis, Vec3d(3, 4, 0));

    const FeatureMeasurement beyond = get_measurement(point({13, 4, 0}), edge({0, 0, 0}, {10, 0, 0}));
    EXPECT_DOUBLE_EQ(beyond.distance->dist, 4.);
    EXPECT_DOUBLE_EQ(beyond.distance_bounded->dist, 5.);
    EXPECT_EQ(beyond.distance_bounded->to, Vec3d(10, 0, 0));

    const FeatureMeasurement axis = get_measurement(point({0, 0, 3}), circle({0, 0, 0}, 2, {0, 0, 1}));
    EXPECT_DOUBLE_EQ(axis.distance_bounded->dist, 2.);
    EXPECT_EQ(axis.distance_bounded->from, Vec3d(0, 0, 0));

    const FeatureMeasurement zero = get_measurement(point({1, 1, 1}), edge({2, 2, 2}, {2, 2, 2}));
    EXPECT_TRUE(std::isfinite(zero.distance_bounded->dist));
}

TEST(Measurement, EdgeAndPlaneAngles)
{
    const FeatureMeasurement parallel = get_measurement(edge({0, 0, 0}, {10, 0, 0}), edge({2, 3, 0}, {8, 3, 0}));
    EXPECT_EQ(*parallel.angle, no_angle);
    EXPECT_DOUBLE_EQ(parallel.distance->dist, 3.);

    const FeatureMeasurement cross = get_measurement(edge({0, 0, 0}, {4, 0, 0}), edge({0, 0, 0}, {0, 6, 0}));
    EXPECT_NEAR(cross.angle->angle, pi / 2., 1e-12);
    EXPECT_TRUE(cross.angle->center.isZero(1e-12));
    EXPECT_TRUE(cross.angle->coplanar);
    EXPECT_NEAR(cross.angle->radius, 2., 1e-12);

    const FeatureMeasurement along = get_measurement(edge({0, 0, 5}, {4, 0, 7}), plane(0, {0, 0, 1}, {0, 0, 0}));
    EXPECT_NE(*along.angle, no_angle);
    const FeatureMeasurement flat = get_measurement(edge({0, 0, 5}, {4, 0, 5}), plane(0, {0, 0, 1}, {0, 0, 0}));
    EXPECT_EQ(*flat.angle, no_angle);
    EXPECT_DOUBLE_EQ(flat.distance->dist, 5.);

    const FeatureMeasurement upright = get_measurement(edge({1, 1, 0}, {1, 1, 4}), plane(0, {0, 0, 1}, {5, 1, 0}));
    EXPECT_NEAR(upright.angle->angle, pi / 2., 1e-12);

    const FeatureMeasurement corner = get_measurement(plane(0, {0, 0, 1}, {3, 0, 0}), plane(1, {1, 0, 0}, {0, 0, 3}));
    EXPECT_NEAR(corner.angle->angle, pi / 2., 1e-9);
    EXPECT_DOUBLE_EQ(corner.angle->radius, 10.);
    EXPECT_FALSE(corner.distance);

    const FeatureMeasurement apart = get_measurement(plane(0, {0, 0, 1}, {0, 0, 0}), plane(1, {0, 0, 1}, {4, 4, 2}));
    EXPECT_DOUBLE_EQ(apart.distance->dist, 2.);
    EXPECT_FALSE(apart.angle);
}

TEST(Measurement, CircleInItsPlaneHasNothing)
{
    const MeshMeasurer cube(its_make_cube(10, 10, 10));
    for (int i = 0; i < cube.get_num_of_planes(); ++i) {
        const auto [index, n, o] = cube.get_plane_features(i).back().get_plane();
        if (n.z() > 0.5) {
            const FeatureMeasurement m = get_measurement(circle({5, 5, 10}, 2, {0, 0, 1}), plane(index, n, o), &cube);
            EXPECT_EQ(parts(m), "----");
        }
    }
}
