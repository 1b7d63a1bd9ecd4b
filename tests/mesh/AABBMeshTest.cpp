#include "mesh/AABBMesh.hpp"
#include "mesh/MeshPrimitives.hpp"
#include "mesh/TriangleMesh.hpp"

#include "platform/Exception.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>

using namespace Zintra;

namespace {

const auto no_cancel = [] {};

PointMatrix3d rows(std::initializer_list<Vec3d> points)
{
    PointMatrix3d m(Eigen::Index(points.size()), 3);
    Eigen::Index r = 0;
    for (const Vec3d &p : points)
        m.row(r++) = p.transpose();
    return m;
}

} // namespace

TEST(AABBMesh, RecordsGroundAndHandlesMeshesWithoutFaces)
{
    indexed_triangle_set cube = its_make_cube(1., 2., 3.);
    its_transform(cube, Transform3d(Eigen::Translation3d(0., 0., -1.5)));
    EXPECT_DOUBLE_EQ(AABBMesh(cube).ground_z(), -1.5);
    const TriangleMesh mesh(cube);
    EXPECT_DOUBLE_EQ(AABBMesh(mesh).ground_z(), -1.5);

    const indexed_triangle_set empty;
    const AABBMesh index(empty);
    EXPECT_DOUBLE_EQ(index.ground_z(), 0.);
    int32_t face = 5;
    Vec3d closest(1., 2., 3.);
    EXPECT_DOUBLE_EQ(index.squared_distance({1., 1., 1.}, face, closest), -1.);
    EXPECT_EQ(face, 0);
    EXPECT_EQ(closest, Vec3d::Zero());
    // The tree-level entry leaves the point as the caller had it.
    closest = Vec3d(1., 2., 3.);
    EXPECT_DOUBLE_EQ(AABBTree::squared_distance_to_mesh(index, {1., 1., 1.}, face, closest), -1.);
    EXPECT_EQ(closest, Vec3d(1., 2., 3.));

    const AABBMesh::HitResult miss = index.query_ray_hit({0., 0., 5.}, {0., 0., -1.});
    EXPECT_FALSE(miss.is_hit());
    EXPECT_TRUE(index.query_ray_hits({0., 0., 5.}, {0., 0., -1.}).empty());
    EXPECT_EQ(surface_normals_at_points(rows({{0., 0., 0.}}), index, 0.01, no_cancel).rows(), 0);
}

TEST(AABBMesh, RayHitsOfACube)
{
    const indexed_triangle_set cube = its_make_cube(1., 1., 1.);
    const AABBMesh index(cube);

    const AABBMesh::HitResult miss = index.query_ray_hit({5., 5., 5.}, {0., 0., -1.});
    EXPECT_EQ(miss.face, -1);
    EXPECT_TRUE(std::isinf(miss.t));
    EXPECT_EQ(miss.source, Vec3d(5., 5., 5.));
    EXPECT_EQ(miss.direction, Vec3d(0., 0., -1.));
    EXPECT_EQ(miss.mesh, &index);

    const AABBMesh::HitResult top = index.query_ray_hit({0.7, 0.2, 3.}, {0., 0., -1.});
    ASSERT_TRUE(top.is_hit());
    EXPECT_DOUBLE_EQ(top.t, 2.);
    EXPECT_EQ(top.normal, Vec3d(0., 0., 1.));
    EXPECT_TRUE(top.position().isApprox(Vec3d(0.7, 0.2, 1.)));

    // From inside, the two-sided test finds the inside of the top.
    const AABBMesh::HitResult inside = index.query_ray_hit({0.7, 0.2, 0.5}, {0., 0., 1.});
    ASSERT_TRUE(inside.is_hit());
    EXPECT_DOUBLE_EQ(inside.t, 0.5);
    EXPECT_EQ(inside.normal, Vec3d(0., 0., 1.));

    // Straight down through the diagonal that the two top and the two bottom
    // triangles share: all four faces, top ones first.
    const std::vector<AABBMesh::HitResult> hits = index.query_ray_hits({0.25, 0.25, 2.}, {0., 0., -1.});
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_DOUBLE_EQ(hits[0].t, 1.);
    EXPECT_DOUBLE_EQ(hits[1].t, 1.);
    EXPECT_DOUBLE_EQ(hits[2].t, 2.);
    EXPECT_DOUBLE_EQ(hits[3].t, 2.);
    EXPECT_NE(hits[0].face, hits[1].face);
    for (const AABBMesh::HitResult &hit : hits)
        EXPECT_DOUBLE_EQ(std::abs(hit.normal.z()), 1.);
    const AABBMesh::HitResult first = index.query_ray_hit({0.25, 0.25, 2.}, {0., 0., -1.});
    EXPECT_DOUBLE_EQ(first.t, 1.);
    EXPECT_TRUE(first.face == hits[0].face || first.face == hits[1].face);
}

TEST(AABBMesh, CopiesAndMovesKeepAWorkingIndex)
{
    const indexed_triangle_set cube = its_make_cube(1., 1., 1.);
    const AABBMesh original(cube);
    AABBMesh copy(original);
    const AABBMesh moved(std::move(copy));
    int32_t face = -1;
    Vec3d closest;
    EXPECT_DOUBLE_EQ(moved.squared_distance({0.5, 0.5, 3.}, face, closest), 4.);
    EXPECT_EQ(closest, Vec3d(0.5, 0.5, 1.));
    EXPECT_EQ(moved.face_normal(face), Vec3d(0., 0., 1.));
    EXPECT_EQ(&moved.its(), &cube);
}

TEST(AABBMesh, EquallyNearFacesGiveTheOneTheSearchMeetsFirst)
{
    // The same triangle twice, then a farther one. The twins' boxes are equally
    // far, so the search looks at the right one first and keeps it on the tie.
    indexed_triangle_set its;
    its.vertices = {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, -1.f}, {1.f, 0.f, -1.f}, {0.f, 1.f, -1.f}};
    its.indices  = {{0, 1, 2}, {0, 1, 2}, {3, 4, 5}};
    const AABBMesh index(its);
    int32_t face = -1;
    Vec3d closest;
    EXPECT_DOUBLE_EQ(AABBTree::squared_distance_to_mesh(index, {0.2, 0.2, 2.}, face, closest), 4.);
    EXPECT_EQ(face, 1);
    EXPECT_TRUE(closest.isApprox(Vec3d(0.2, 0.2, 0.)));
}

TEST(AABBMesh, FaceNormalOfDegenerateOrUnknownFaceIsZero)
{
    indexed_triangle_set its;
    its.vertices = {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {2.f, 0.f, 0.f}, {0.f, 1.f, 0.f}};
    its.indices  = {{0, 1, 2}, {0, 1, 3}, {0, 1, 7}};
    const AABBMesh index(its);
    EXPECT_EQ(index.face_normal(0), Vec3d::Zero());
    EXPECT_EQ(index.face_normal(1), Vec3d(0., 0., 1.));
    EXPECT_EQ(index.face_normal(2), Vec3d::Zero());
    EXPECT_EQ(index.face_normal(-1), Vec3d::Zero());
    EXPECT_EQ(index.face_normal(3), Vec3d::Zero());
}

TEST(AABBMesh, PointNearSegmentLineTestsTheInfiniteLine)
{
    EXPECT_TRUE(point_near_segment_line({5., 0.01, 0.}, {0., 0., 0.}, {1., 0., 0.}, 0.1));
    EXPECT_FALSE(point_near_segment_line({0.5, 0.2, 0.}, {0., 0., 0.}, {1., 0., 0.}, 0.1));
    // A zero-length segment: the distance to its point.
    EXPECT_TRUE(point_near_segment_line({0.05, 0., 0.}, {0., 0., 0.}, {0., 0., 0.}, 0.1));
}

TEST(AABBMesh, SurfaceNormalsAverageTheFacesMeetingAtAPoint)
{
    const indexed_triangle_set cube = its_make_cube(1., 1., 1.);
    const AABBMesh index(cube);
    const double s = std::sqrt(0.5), c = 1. / std::sqrt(3.);
    const PointMatrix3d points = rows({
        {0.3, 0.6, 1.0},      // inside the top face
        {0.5, 0.5, 1.0005},   // on the top diagonal: both triangles, one normal
        {1.0, 0.5, 1.0},      // on the top/+x edge
        {1.0, 1.0, 1.0},      // on a corner
        {0.3, -0.2, 0.6},     // outside, nearest the -y side
        {0.5, 0.5, 0.0},      // bottom diagonal
    });
    const PointMatrix3d normals = surface_normals_at_points(points, index, 0.001, no_cancel);
    const Vec3d expected[] = {{0., 0., 1.}, {0., 0., 1.}, {s, 0., s}, {c, c, c}, {0., -1., 0.}, {0., 0., -1.}};
    ASSERT_EQ(normals.rows(), 6);
    for (int r = 0; r < 6; ++r)
        EXPECT_LT((normals.row(r).transpose() - expected[r]).norm(), 1e-6) << r;

    const PointMatrix3d picked = surface_normals_at_points(points, index, 0.001, no_cancel, {5, 2});
    ASSERT_EQ(picked.rows(), 2);
    EXPECT_EQ(picked.row(0), normals.row(5));
    EXPECT_EQ(picked.row(1), normals.row(2));

    EXPECT_THROW(surface_normals_at_points(points, index, 0.001, no_cancel, {6}), InvalidArgument);
}

TEST(AABBMesh, SurfaceNormalsPropagateTheCancelException)
{
    const indexed_triangle_set sphere = its_make_sphere(5., 0.2);
    const AABBMesh index(sphere);
    PointMatrix3d points(200, 3);
    for (Eigen::Index r = 0; r < points.rows(); ++r)
        points.row(r) = Vec3d(std::cos(double(r)), std::sin(double(r)), 0.).transpose() * 5.;
    std::atomic<int> calls{0};
    auto cancel = [&calls] {
        if (++calls > 50)
            throw std::runtime_error("cancelled");
    };
    EXPECT_THROW(surface_normals_at_points(points, index, 0.001, cancel), std::runtime_error);
}
