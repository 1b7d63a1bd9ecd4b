#include "MeasureTestUtils.hpp"

#include "platform/Exception.hpp"
#include "measure/MeshMeasurer.hpp"
#include "mesh/MeshPrimitives.hpp"

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <numbers>

using namespace Zintra;
using namespace Zintra::Measure;
using namespace Zintra::test;

namespace {

constexpr double pi = std::numbers::pi;

int count_kind(const std::vector<MeshFeature> &features, FeatureKind kind)
{
    return int(std::count_if(features.begin(), features.end(), [kind](const MeshFeature &f) { return f.get_kind() == kind; }));
}

// The plane whose normal is closest to the direction.
int plane_facing(const MeshMeasurer &m, const Vec3d &direction)
{
    int best = -1;
    double best_dot = -2.;
    for (int i = 0; i < m.get_num_of_planes(); ++i) {
        const auto [index, normal, origin] = m.get_plane_features(i).back().get_plane();
        if (normal.dot(direction) > best_dot) {
            best_dot = normal.dot(direction);
            best = i;
        }
    }
    return best;
}

void expect_finite(const MeshFeature &f)
{
    EXPECT_TRUE(f.get_point().allFinite());
    const auto [index, normal, origin] = f.get_plane();
    EXPECT_TRUE(normal.allFinite() && origin.allFinite());
}

} // namespace

TEST(MeshMeasurer, CubeFacesHaveFourEdgesAndAnOrigin)
{
    const MeshMeasurer m(its_make_cube(10, 10, 10));
    ASSERT_EQ(m.get_num_of_planes(), 6);
    for (int i = 0; i < 6; ++i) {
        const std::vector<MeshFeature> &f = m.get_plane_features(i);
        ASSERT_EQ(f.size(), 5u);
        EXPECT_EQ(count_kind(f, FeatureKind::Edge), 4);
        EXPECT_EQ(f.back().get_kind(), FeatureKind::Plane);
        const auto [index, normal, origin] = f.back().get_plane();
        EXPECT_EQ(index, i);
        EXPECT_EQ(m.get_plane_triangle_indices(i).size(), 2u);
        // Mean of three of the four corners: two coordinates are 10/3 or 20/3.
        for (int k = 0; k < 3; ++k) {
            const bool in_face = std::abs(normal[k]) < 0.5;
            EXPECT_TRUE(!in_face || std::abs(origin[k] - 10. / 3.) < 1e-9 || std::abs(origin[k] - 20. / 3.) < 1e-9)
                << origin.transpose();
        }
    }
    EXPECT_THROW(m.get_plane_features(6), OutOfRange);
    EXPECT_FALSE(m.get_feature(12, Vec3d::Zero()));
}

TEST(MeshMeasurer, CylinderCapsAreCirclesAndSidesAreQuads)
{
    const MeshMeasurer m(extrude_convex(regular_polygon(5., 64), 8.));
    EXPECT_EQ(m.get_num_of_planes(), 2 + 64);
    for (const Vec3d &dir : {Vec3d(0, 0, 1), Vec3d(0, 0, -1)}) {
        const std::vector<MeshFeature> &f = m.get_plane_features(plane_facing(m, dir));
        ASSERT_EQ(f.size(), 2u);
        ASSERT_EQ(f[0].get_kind(), FeatureKind::Circle);
        const auto [center, radius, normal] = f[0].get_circle();
        EXPECT_NEAR(radius, 5., 1e-3);
        EXPECT_NEAR(center.head<2>().norm(), 0., 1e-3);
    }
    const std::vector<MeshFeature> &side = m.get_plane_features(plane_facing(m, Vec3d::UnitX()));
    EXPECT_EQ(count_kind(side, FeatureKind::Edge), 4);
}

TEST(MeshMeasurer, HexagonCapsAreEdgesAroundTheirCentre)
{
    const MeshMeasurer m(extrude_convex(regular_polygon(4., 6), 2.));
    const std::vector<MeshFeature> &cap = m.get_plane_features(plane_facing(m, Vec3d::UnitZ()));
    ASSERT_EQ(cap.size(), 7u);
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(cap[i].get_kind(), FeatureKind::Edge);
        ASSERT_TRUE(cap[i].get_extra_point());
        EXPECT_TRUE(cap[i].get_extra_point()->isApprox(Vec3d(0, 0, 2), 1e-6) ||
                    cap[i].get_extra_point()->head<2>().norm() < 1e-6);
    }
}

TEST(MeshMeasurer, ArcsBecomeCirclesBesideStraightSides)
{
    // Quarter disc: the arc of 12 segments between two radii; the radii are
    // split at their middles so that collinear pieces must merge.
    std::vector<Vec2d> quarter{{0, 0}, {5, 0}};
    for (const Vec2d &p : arc_points(10., 0., pi / 2., 12))
        quarter.push_back(p);
    quarter.emplace_back(0, 5);
    const MeshMeasurer q(extrude_convex(quarter, 3.));
    const std::vector<MeshFeature> &qf = q.get_plane_features(plane_facing(q, Vec3d::UnitZ()));
    EXPECT_EQ(count_kind(qf, FeatureKind::Circle), 1);
    EXPECT_EQ(count_kind(qf, FeatureKind::Edge), 2);
    for (const MeshFeature &f : qf)
        if (f.get_kind() == FeatureKind::Edge) {
            const auto [s, e] = f.get_edge();
            EXPECT_NEAR((e - s).norm(), 10., 1e-4);
        }

    const MeshMeasurer half(extrude_convex(arc_points(6., 0., pi, 16), 1.));
    const std::vector<MeshFeature> &hf = half.get_plane_features(plane_facing(half, Vec3d::UnitZ()));
    ASSERT_EQ(hf.size(), 2u);
    EXPECT_EQ(hf[0].get_kind(), FeatureKind::Circle);
    EXPECT_NEAR(std::get<1>(hf[0].get_circle()), 6., 1e-3);
}

TEST(MeshMeasurer, OpenMeshesAndZeroAreaFacetsKeepOnlyTheirPlane)
{
    indexed_triangle_set open = its_make_cube(10, 10, 10);
    open.indices.pop_back();
    const MeshMeasurer m(open);
    int planes_with_edges = 0;
    for (int i = 0; i < m.get_num_of_planes(); ++i) {
        const std::vector<MeshFeature> &f = m.get_plane_features(i);
        planes_with_edges += f.size() > 1;
        expect_finite(f.back());
    }
    EXPECT_LT(planes_with_edges, 6);

    // A cube whose top carries a fan of zero-area facets along one edge.
    indexed_triangle_set degenerate = its_make_cube(10, 10, 10);
    degenerate.vertices.emplace_back(5.f, 0.f, 10.f);
    const int extra = int(degenerate.vertices.size()) - 1;
    degenerate.indices.emplace_back(extra, extra, extra);
    const MeshMeasurer d(degenerate);
    for (int i = 0; i < d.get_num_of_planes(); ++i)
        for (const MeshFeature &f : d.get_plane_features(i))
            expect_finite(f);
}

TEST(MeshMeasurer, HoveringPicksEdgesEndsAndThePlane)
{
    const MeshMeasurer m(its_make_cube(10, 10, 10));
    const int top = plane_facing(m, Vec3d::UnitZ());
    const int facet = m.get_plane_triangle_indices(top).front();

    const std::optional<MeshFeature> middle = m.get_feature(facet, {5, 5, 10});
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->get_kind(), FeatureKind::Plane);

    const std::optional<MeshFeature> near_edge = m.get_feature(facet, {5, 0.3, 10});
    ASSERT_TRUE(near_edge);
    EXPECT_EQ(near_edge->get_kind(), FeatureKind::Edge);

    const std::optional<MeshFeature> near_corner = m.get_feature(facet, {0.3, 0.2, 10});
    ASSERT_TRUE(near_corner);
    ASSERT_EQ(near_corner->get_kind(), FeatureKind::Point);
    EXPECT_TRUE(near_corner->get_point().isApprox(Vec3d(0, 0, 10)));
}

TEST(MeshMeasurer, SameResultsOnOneAndManyThreads)
{
    const indexed_triangle_set sphere = its_make_sphere(10., 0.2);
    std::vector<std::vector<MeshFeature>> one, many;
    const auto features = [&sphere](std::vector<std::vector<MeshFeature>> &out) {
        const MeshMeasurer m(sphere);
        for (int i = 0; i < m.get_num_of_planes(); ++i)
            out.push_back(m.get_plane_features(i));
    };
    {
        tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
        features(one);
    }
    features(many);
    EXPECT_EQ(one, many);
}
